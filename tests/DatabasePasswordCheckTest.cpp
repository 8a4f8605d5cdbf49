// The password re-check before an export of an encrypted database.
#include "DatabaseFixture.h"
#include "support/DialogScript.h"
#include "support/LogCapture.h"

#include <wx/filefn.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

// The encrypted database is made in the fixture's dataDir and opened through the password prompt
// with "key", so each test starts with the frame unlocked.
class DatabasePasswordCheck : public DatabaseFixture
{
protected:
    void OpenEncrypted() { DatabaseFixture::OpenEncrypted(secret, "key"); }

    const wxString secret = dataDir / "secret.db";
};

TEST_F(DatabasePasswordCheck, PlainDatabaseIsNotAskedFor)
{
    OpenFrame();
    bool ok = false;
    // A plain database passes the check with no question; with nothing scripted, any dialog would
    // show up in Count().
    DialogScript dialogs; // no answer: any question fails the test
    ok = frame->CheckDatabasePassword();
    EXPECT_TRUE(ok);
    EXPECT_EQ(dialogs.Count(), 0u);
}

TEST_F(DatabasePasswordCheck, WrongPasswordIsRefusedUntilTheRightOneOrCancel)
{
    OpenEncrypted();
    bool ok = false;
    {
        DialogScript dialogs;
        // A wrong guess is refused with a message and the prompt comes again. Here that makes
        // three dialogs: prompt, message and prompt, all modal and the prompts titled with the
        // app's display name. The modal-dialog guard is clear again afterwards.
        dialogs.Enter("guess").Message(wxID_OK).Enter("key");
        ok = frame->CheckDatabasePassword();
        const wxString name = wxTheApp->GetAppDisplayName();
        ASSERT_EQ(dialogs.Count(), 3u);
        EXPECT_EQ(dialogs.Shown(0).title, name);
        EXPECT_EQ(dialogs.Shown(1).message, "Incorrect password!");
        EXPECT_EQ(dialogs.Shown(2).title, name);
        for (const DialogScript::Seen& seen : dialogs.AllShown())
            EXPECT_TRUE(seen.modalFlag) << seen.title << seen.message;
    }
    EXPECT_TRUE(ok);
    EXPECT_FALSE(frame->isModalDialogShown);

    {
        DialogScript dialogs;
        // An empty entry at the second prompt ends the check as a cancel: the result is false and
        // the guard is still cleared.
        dialogs.Enter("guess").Message(wxID_OK).Enter("");
        ok = frame->CheckDatabasePassword();
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(frame->isModalDialogShown);
}

TEST_F(DatabasePasswordCheck, TestingAPasswordNeverCreatesAFile)
{
    OpenEncrypted();
    // The file goes while the program has it open.
    const wxString moved = dataDir / "moved.db";
    // The open database is moved away, so checking the password by opening the path must not make
    // a new empty file there. The failure is logged as "Can't open database".
    ASSERT_TRUE(wxRenameFile(secret, moved));
    bool ok = true;
    {
        LogCapture log;
        // The missing file is reported as such, not as a wrong password.
        DialogScript dialogs;
        dialogs.Enter("any");
        ok = frame->CheckDatabasePassword();
        EXPECT_TRUE(log.AllErrors().Contains("Can't open database")) << log.AllErrors();
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(wxFileExists(secret));
}

TEST_F(DatabasePasswordCheck, ForcedQuitDuringTheCheckAsksNoMore)
{
    OpenEncrypted();
    bool ok = true;
    {
        DialogScript dialogs;
        // The end of the session comes while the wrong-password message is open; the check gives
        // up without another prompt and the frame closes itself.
        dialogs.Enter("guess").Answer<wxMessageDialog>([](wxMessageDialog&) {
            // The session ends while "Incorrect password!" waits.
            wxCloseEvent end(wxEVT_QUERY_END_SESSION);
            wxGetApp().OnQueryEndSession(end);
            return static_cast<int>(wxID_CANCEL);
        });
        ok = frame->CheckDatabasePassword();
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(WaitFor([] { return theMainFrame == nullptr; }));
    // The window is gone, so the fixture's pointer is cleared with it.
    frame = nullptr;
}
