// The main window: text export.
#include "MainFrame.h"

#include "Gui/ExportDatabaseWizard.h"
#include "Utility/ModalGuard.h"

void MainFrame::OnExportClick(wxCommandEvent& /*event*/)
{
    // The export reads the stored notes: the text on show must be among
    // them, or nothing is exported (the store said why).
    if (!SaveNote())
        return;
    // An encrypted database is exported in clear: its password is asked again.
    if (!CheckDatabasePassword())
        return;
    ModalGuard modal(isModalDialogShown);
    ExportDatabaseWizard wizard(this, ID_EXPORT_WIZARD, wxDefaultPosition);
    wizard.Run();
}
