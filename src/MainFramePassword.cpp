// The main window: setting the database password.
#include "MainFrame.h"

#include "Core/KeptTextFile.h"
#include "Gui/SetPasswordDlg.h"
#include "Utility/ModalGuard.h"

#include <vector>

void MainFrame::OnSetPasswordClick(wxCommandEvent& event)
{
    // Texts kept under the present password are read while it opens them.
    const std::vector<KeptTextFile::Content> kept = ReadKeptTexts();
    int answer = wxID_CANCEL;
    {
        const ModalGuard modal(isModalDialogShown);
        SetPasswordDlg dialog(this, ID_MAIN_FRAME, "Tarnwick", wxDefaultPosition,
                              wxSize(400, 300),
                              wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER |
                                  wxTAB_TRAVERSAL);
        answer = dialog.ShowModal();
    }
    // Whatever the answer: a change that failed only at its last check has
    // given the database the new password all the same.
    KeepTextsUnderNewPassword(kept);
    // The database is opened anew: with a password it now asks for it.
    if (answer == wxID_OK)
        OnLockDatabaseClick(event);
}
