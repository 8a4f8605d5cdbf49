// The Export command asks for the password of an encrypted database before
// its wizard: the export writes the notes in clear.
#include "DatabaseFixture.h"
#include "Gui/ExportDatabaseWizard.h"

#include <wx/textdlg.h>

class ExportPassword : public DatabaseFixture
{
protected:
    ModalAnswer<wxPasswordEntryDialog> Enter(const wxString& password)
    {
        return ModalAnswer<wxPasswordEntryDialog>([this, password](wxPasswordEntryDialog* dialog) {
            guards.push_back(frame->isModalDialogShown);
            if (password.empty())
                return static_cast<int>(wxID_CANCEL);
            dialog->SetValue(password);
            return static_cast<int>(wxID_OK);
        });
    }

    std::vector<bool> guards;
};

TEST_F(ExportPassword, TheWizardComesOnlyAfterTheRightPassword)
{
    OpenEncrypted(dataDir / "secret.db", "key");
    if (HasFatalFailure())
        return;

    // Cancelled: nothing else is shown (an unexpected dialog fails the test).
    wxTEST_DIALOG(Command(ID_EXPORT), Enter(""));
    wxTEST_DIALOG(Command(ID_EXPORT), Enter("key"),
                  ModalAnswer<ExportDatabaseWizard>([this](ExportDatabaseWizard*) {
                      guards.push_back(frame->isModalDialogShown);
                      return static_cast<int>(wxID_CANCEL);
                  }));
    EXPECT_EQ(guards, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(frame->isModalDialogShown);
}
