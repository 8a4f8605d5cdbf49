// The main window: the options dialog, also opened on its Backup or
// Synchronize page.
#include "MainFrame.h"

#include "Options/OptionsDlg.h"
#include "Utility/ModalGuard.h"

#include <wx/config.h>

namespace
{
// The page name is stored under /Options/OptionsPage, and the dialog is then opened through the
// same handler as the menu command, so the two ways in differ only in that stored name.
void OpenOptionsOnPage(MainFrame& frame, const wxString& page)
{
    wxConfigBase::Get()->Write("/Options/OptionsPage", page);
    wxCommandEvent event(wxEVT_MENU, wxID_PREFERENCES);
    frame.OnOptionsClick(event);
}
} // namespace

// The note on show is stored before the dialog opens, and the frame counts as showing a dialog
// until ShowModal returns.
void MainFrame::OnOptionsClick(wxCommandEvent& /*event*/)
{
    SaveNote();
    ModalGuard modal(isModalDialogShown);
    COptionsDlg dialog(this, 10000, _("Options"), wxDefaultPosition, wxSize(600, 446),
                       wxCAPTION | wxTAB_TRAVERSAL | wxCLOSE_BOX | wxSYSTEM_MENU |
                           wxRESIZE_BORDER);
    dialog.ShowModal();
}

void MainFrame::OnBackupOptionsClick(wxCommandEvent& /*event*/)
{
    // The page name is passed through translation, as it is shown.
    OpenOptionsOnPage(*this, _("Backup"));
}

void MainFrame::OnSyncOptionsClick(wxCommandEvent& /*event*/)
{
    OpenOptionsOnPage(*this, _("Synchronize"));
}
