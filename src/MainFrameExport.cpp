// The main window: text export.
#include "MainFrame.h"

#include "Gui/ExportDatabaseWizard.h"
#include "Utility/ModalGuard.h"

void MainFrame::OnExportClick(wxCommandEvent& /*event*/)
{
    // An encrypted database is exported in clear: its password is asked again.
    if (!CheckDatabasePassword())
        return;
    SaveNote();
    ModalGuard modal(isModalDialogShown);
    ExportDatabaseWizard wizard(this, ID_EXPORT_WIZARD, wxDefaultPosition);
    wizard.Run();
}
