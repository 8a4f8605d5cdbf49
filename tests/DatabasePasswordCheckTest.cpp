// The password re-check before an export of an encrypted database.
#include "DatabaseFixture.h"
#include "support/LogCapture.h"

#include <wx/filefn.h>
#include <wx/textdlg.h>

class DatabasePasswordCheck : public DatabaseFixture
{
protected:
    /// Answers the password question with `password`, or cancels it when
    /// `password` is empty; notes the modal-dialog guard.
    ModalAnswer<wxPasswordEntryDialog> Enter(const wxString& password)
    {
        return ModalAnswer<wxPasswordEntryDialog>([this, password](wxPasswordEntryDialog* dialog) {
            guards.push_back(frame->isModalDialogShown);
            messages.push_back(dialog->GetTitle());
            if (password.empty())
                return static_cast<int>(wxID_CANCEL);
            dialog->SetValue(password);
            return static_cast<int>(wxID_OK);
        });
    }
    ModalAnswer<wxMessageDialog> Told()
    {
        return ModalAnswer<wxMessageDialog>([this](wxMessageDialog* dialog) {
            guards.push_back(frame->isModalDialogShown);
            messages.push_back(dialog->GetMessage());
            return static_cast<int>(wxID_OK);
        });
    }
    void OpenEncrypted() { DatabaseFixture::OpenEncrypted(secret, "key"); }

    const wxString secret = dataDir / "secret.db";
    std::vector<bool> guards;
    std::vector<wxString> messages;
};

TEST_F(DatabasePasswordCheck, PlainDatabaseIsNotAskedFor)
{
    OpenFrame();
    bool ok = false;
    wxTEST_DIALOG(ok = frame->CheckDatabasePassword(), Enter("").Optional());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(messages.empty());
}

TEST_F(DatabasePasswordCheck, WrongPasswordIsRefusedUntilTheRightOneOrCancel)
{
    OpenEncrypted();
    bool ok = false;
    wxTEST_DIALOG(ok = frame->CheckDatabasePassword(), Enter("guess"), Told(), Enter("key"));
    EXPECT_TRUE(ok);
    const wxString name = wxTheApp->GetAppDisplayName();
    EXPECT_EQ(messages, (std::vector<wxString>{name, "Incorrect password!", name}));
    EXPECT_EQ(guards, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(frame->isModalDialogShown);

    wxTEST_DIALOG(ok = frame->CheckDatabasePassword(), Enter("guess"), Told(), Enter(""));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(frame->isModalDialogShown);
}

TEST_F(DatabasePasswordCheck, TestingAPasswordNeverCreatesAFile)
{
    OpenEncrypted();
    // The file goes while the program has it open.
    const wxString moved = dataDir / "moved.db";
    ASSERT_TRUE(wxRenameFile(secret, moved));
    bool ok = true;
    {
        LogCapture log;
        wxTEST_DIALOG(ok = frame->CheckDatabasePassword(), Enter("any"), Told(), Enter(""));
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(wxFileExists(secret));
}

TEST_F(DatabasePasswordCheck, ForcedQuitDuringTheCheckAsksNoMore)
{
    OpenEncrypted();
    bool ok = true;
    wxTEST_DIALOG(ok = frame->CheckDatabasePassword(), Enter("guess"),
                  ModalAnswer<wxMessageDialog>([](wxMessageDialog*) {
                      // The session ends while "Incorrect password!" waits.
                      wxCloseEvent end(wxEVT_QUERY_END_SESSION);
                      wxGetApp().OnQueryEndSession(end);
                      return static_cast<int>(wxID_CANCEL);
                  }));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(WaitFor([] { return theMainFrame == nullptr; }));
    frame = nullptr;
}
