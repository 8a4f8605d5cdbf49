// The main window: text export.
#include "MainFrame.h"

#include "Gui/ExportDatabaseWizard.h"
#include "ModalDialogGuard.h"

void MainFrame::OnExportClick(wxCommandEvent& /*event*/)
{
    // An encrypted database is exported in clear: its password is asked again.
    if (!CheckDatabasePassword())
        return;
    SaveNote();
    ModalDialogGuard modal(isModalDialogShown);
    ExportDatabaseWizard wizard(this, ID_EXPORT_WIZARD, wxDefaultPosition);
    wizard.Run();
}
