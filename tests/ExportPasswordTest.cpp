// The Export command asks for the password of an encrypted database before
// its wizard: the export writes the notes in clear.
#include "Core/CipherDatabase.h"
#include "DatabaseFixture.h"
#include "Gui/ExportDatabaseWizard.h"
#include "support/DialogScript.h"
#include "support/LogCapture.h"
#include "support/ShortBusyTime.h"

#include <wx/textdlg.h>

class ExportPassword : public DatabaseFixture
{
};

TEST_F(ExportPassword, TheWizardComesOnlyAfterTheRightPassword)
{
    OpenEncrypted(dataDir / "secret.db", "key");
    if (HasFatalFailure())
        return;

    // Cancelled: nothing else is shown (an unexpected dialog fails the test).
    DialogScript dialogs;
    dialogs.Enter("");
    Command(ID_EXPORT);
    EXPECT_EQ(dialogs.Pending(), 0u);
    dialogs.Enter("key").Answer<ExportDatabaseWizard>(
        [](ExportDatabaseWizard&) { return static_cast<int>(wxID_CANCEL); });
    Command(ID_EXPORT);
    ASSERT_EQ(dialogs.Count(), 3u);
    for (const DialogScript::Seen& seen : dialogs.AllShown())
        EXPECT_TRUE(seen.modalFlag) << seen.kind;
    EXPECT_FALSE(frame->isModalDialogShown);
}

// Another program holds the file locked while the password is checked: the
// lock is what the user is told, not a wrong password, and no export starts.
TEST_F(ExportPassword, ALockedFileIsNotAWrongPassword)
{
    const ShortBusyTime shortBusyTime;
    OpenEncrypted(dataDir / "secret.db", "key");
    if (HasFatalFailure())
        return;
    CipherDatabase holder;
    holder.Open(dataDir / "secret.db", "key");
    holder.ExecuteUpdate("BEGIN EXCLUSIVE;");
    {
        LogCapture log;
        DialogScript dialogs; // the password only: "Incorrect password!" fails the test
        dialogs.Enter("key");
        Command(ID_EXPORT);
        EXPECT_TRUE(log.AllErrors().Contains("database is locked")) << log.AllErrors();
    }
    holder.ExecuteUpdate("ROLLBACK;");
}
