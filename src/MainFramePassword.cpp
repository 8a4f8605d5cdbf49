// The main window: setting the database password.
#include "MainFrame.h"

#include "Gui/SetPasswordDlg.h"
#include "Utility/ModalGuard.h"

void MainFrame::OnSetPasswordClick(wxCommandEvent& event)
{
    int answer = wxID_CANCEL;
    {
        const ModalGuard modal(isModalDialogShown);
        SetPasswordDlg dialog(this, ID_MAIN_FRAME, "Tarnwick", wxDefaultPosition,
                              wxSize(400, 300),
                              wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER |
                                  wxTAB_TRAVERSAL);
        answer = dialog.ShowModal();
    }
    // The database is opened anew: with a password it now asks for it.
    if (answer == wxID_OK)
        OnLockDatabaseClick(event);
}
