// A save that fails when the program ends, with a password on the database:
// the text is kept encrypted with the database's key, the note's name goes
// nowhere in the clear, and the text is offered back once the password is
// given, not before. It follows the database to a new password (or to none),
// and a kept file the database's key does not open is named to the user.
#include "Core/MyTWTextCtrl.h"
#include "DatabaseFixture.h"
#include "Gui/SetPasswordDlg.h"
#include "support/SetPasswordAnswer.h"
#include "support/DialogScript.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <sys/stat.h>

namespace
{
const char* const kPassword = "a long way home";
const char* const kTitle = "Mallory plans";
const char* const kTyped = "the words of the plan ";

// From now on (`refuse`) or no longer, every change of a stored note of the
// encrypted database at `path` fails as on a full disk.
void RefuseEncryptedSaves(const wxString& path, bool refuse)
{
    MyDataProvider store;
    ASSERT_TRUE(store.Open(path, kPassword));
    store.db->ExecuteUpdate(refuse ? "CREATE TRIGGER refuse BEFORE UPDATE ON notes3 BEGIN "
                                     "SELECT RAISE(ABORT, 'database or disk is full'); END;"
                                   : "DROP TRIGGER refuse;");
}
} // namespace

class KeptTextEncrypted : public DatabaseFixture
{
protected:
    wxArrayString Files(const wxString& pattern)
    {
        wxArrayString files;
        wxDir::GetAllFiles(dataDir.Path(), &files, pattern, wxDIR_FILES);
        return files;
    }
    /// Makes the encrypted database, types into its note `kTitle` while its
    /// saves fail and quits: the one kept file.
    wxString KeepTypedText()
    {
        const int note = MakeEncrypted(secret, kPassword, kTitle);
        EXPECT_GT(note, 0);
        wxGetApp().dbPath = secret;
        CreateFrame();
        TypePassword(kPassword);
        EXPECT_TRUE(Click(Prompt(), wxID_OK));
        EXPECT_TRUE(WaitUntilIdle());
        SelectNote(note);
        RefuseEncryptedSaves(secret, true);
        Type(kTyped);
        frame->Quit(true);
        EXPECT_TRUE(WaitFor([] { return theMainFrame == nullptr; }));
        frame = nullptr;
        RefuseEncryptedSaves(secret, false);
        const wxArrayString kept = Files("secret - unsaved text - *.encrypted");
        EXPECT_EQ(kept.size(), 1u);
        return kept.empty() ? wxString() : kept[0];
    }
    /// Starts the program and gives `password` at its prompt (a database
    /// without one opens at once).
    void StartWith(const wxString& password)
    {
        CreateFrame();
        if (password.empty())
            return;
        TypePassword(password);
        ASSERT_TRUE(Click(Prompt(), wxID_OK));
    }
    const wxString secret = dataDir / "secret.db";
};

TEST_F(KeptTextEncrypted, IsKeptEncryptedWithoutTheNoteNameAndOfferedBackAfterThePassword)
{
    const int note = MakeEncrypted(secret, kPassword, kTitle);
    ASSERT_GT(note, 0);
    wxGetApp().dbPath = secret;
    CreateFrame();
    TypePassword(kPassword);
    ASSERT_TRUE(Click(Prompt(), wxID_OK));
    ASSERT_TRUE(WaitUntilIdle());
    SelectNote(note);
    RefuseEncryptedSaves(secret, true);
    Type(kTyped);
    frame->Quit(true);
    ASSERT_TRUE(WaitFor([] { return theMainFrame == nullptr; }));
    frame = nullptr;

    const wxArrayString kept = Files("secret - unsaved text - *.encrypted");
    ASSERT_EQ(kept.size(), 1u) << "kept in one file beside the database";
    EXPECT_TRUE(Files("*.txt").empty()) << Files("*.txt")[0];
    EXPECT_TRUE(Files("*Mallory*").empty()) << "the note's name is in a file name";
    const wxString bytes = Bytes(kept[0]);
    EXPECT_FALSE(bytes.Contains("words of the plan")) << "the text is in the clear";
    EXPECT_FALSE(bytes.Contains("Mallory")) << "the note's name is in the clear";
    struct stat info;
    ASSERT_EQ(stat(kept[0].fn_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    Settings().Flush();
    EXPECT_FALSE(Bytes(dataDir / "tarnwick3.cfg").Contains("Mallory"))
        << "the note's name is in the settings";

    RefuseEncryptedSaves(secret, false);
    DialogScript boxes; // a box over the password prompt would fail here
    CreateFrame();
    ASSERT_TRUE(frame->IsPasswordPromptPending());
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().message;

    boxes.Message(wxID_YES); // "Add as a new note"
    TypePassword(kPassword);
    ASSERT_TRUE(Click(Prompt(), wxID_OK));
    ASSERT_TRUE(WaitFor([&] { return boxes.Count() > 0; }));
    EXPECT_TRUE(boxes.Shown(0).message.Contains(kTitle)) << boxes.Shown(0).message;
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(frame->textCtrl->GetValue().StartsWith(kTyped)) << frame->textCtrl->GetValue();
    EXPECT_NE(SelectedNote(), note) << "a new note holds the text";
    MyDataProvider store;
    ASSERT_TRUE(store.Open(secret, kPassword));
    wxString stored;
    int pos = 0;
    ASSERT_TRUE(store.LoadNote(SelectedNote(), stored, pos));
    EXPECT_TRUE(stored.StartsWith(kTyped)) << stored;
    EXPECT_FALSE(wxFileExists(kept[0])) << "the text is in the database now";
}

TEST_F(KeptTextEncrypted, PutOffIsOfferedAgainAtTheNextStart)
{
    const wxString kept = KeepTypedText();
    ASSERT_FALSE(kept.empty());

    for (int start = 0; start < 2; ++start) {
        DialogScript boxes;
        boxes.Message(wxID_NO); // "Later"
        StartWith(kPassword);
        ASSERT_TRUE(WaitFor([&] { return boxes.Count() > 0; })) << "start " << start;
        ASSERT_TRUE(WaitUntilIdle());
        EXPECT_EQ(boxes.Count(), 1u);
        CloseFrame();
        EXPECT_TRUE(wxFileExists(kept));
    }
}

// The password changed behind the program's back (another copy of the
// program, a restored backup), or taken away: the kept file is not opened
// by the database's key, and the user learns where it is, once, whichever
// state the database is in now.
TEST_F(KeptTextEncrypted, AFileTheDatabasesKeyDoesNotOpenIsNamedOnce)
{
    for (const char* other : {"another one", ""}) {
        SCOPED_TRACE(wxString::Format("the database's password now: '%s'", other));
        const wxString kept = KeepTypedText();
        ASSERT_FALSE(kept.empty());
        {
            MyDataProvider store;
            ASSERT_TRUE(store.Open(secret, kPassword));
            store.db->ReKey(other);
        }
        for (int start = 0; start < 2; ++start) {
            DialogScript boxes;
            if (start == 0)
                boxes.Message(wxID_OK);
            StartWith(other);
            ASSERT_TRUE(WaitUntilIdle());
            ASSERT_TRUE(frame->dataProvider->IsOpen());
            if (start == 0) {
                ASSERT_EQ(boxes.Count(), 1u) << "the kept file was passed over";
                EXPECT_TRUE(boxes.Shown(0).message.Contains(kept)) << boxes.Shown(0).message;
                EXPECT_FALSE(boxes.Shown(0).message.Contains(kTitle)) << boxes.Shown(0).message;
            } else {
                EXPECT_EQ(boxes.Count(), 0u) << "named again";
            }
            CloseFrame();
            EXPECT_TRUE(wxFileExists(kept)) << "the only copy of the text went";
        }
        ASSERT_TRUE(wxRemoveFile(kept));
        ASSERT_TRUE(wxRemoveFile(secret));
    }
}

// Put off, then the password is changed or removed with the program's own
// command: the text follows the database and is offered again, under the
// new password at the next start, or at once as a plain database's kept
// text when there is no password any more.
TEST_F(KeptTextEncrypted, PutOffTextFollowsAChangedOrRemovedPassword)
{
    for (const char* next : {"a new way home", ""}) {
        SCOPED_TRACE(wxString::Format("the new password: '%s'", next));
        const wxString kept = KeepTypedText();
        ASSERT_FALSE(kept.empty());
        {
            DialogScript boxes;
            boxes.Message(wxID_NO); // "Later"
            StartWith(kPassword);
            ASSERT_TRUE(WaitFor([&] { return boxes.Count() > 0; }));
            ASSERT_TRUE(WaitUntilIdle());
            AnswerSetPassword(boxes, kPassword, next);
            if (!*next)
                boxes.Message(wxID_OK); // the text, decrypted, is named at once
            Command(ID_SET_PASSWORD);
            ASSERT_TRUE(WaitUntilIdle());
            EXPECT_EQ(boxes.Pending(), 0u) << "nothing was said";
            if (!*next) {
                ASSERT_EQ(boxes.Count(), 3u); // Later, Set password, the plain text's name
                const wxArrayString plain = Files("secret - unsaved text - *.txt");
                ASSERT_EQ(plain.size(), 1u);
                EXPECT_TRUE(boxes.Shown(2).message.Contains(plain[0])) << boxes.Shown(2).message;
                EXPECT_TRUE(Bytes(plain[0]).StartsWith(kTyped)) << Bytes(plain[0]);
                struct stat info;
                ASSERT_EQ(stat(plain[0].fn_str(), &info), 0);
                EXPECT_EQ(info.st_mode & 0777, 0600u);
                EXPECT_FALSE(wxFileExists(kept)) << "the encrypted copy stayed";
                CloseFrame();
                ASSERT_TRUE(wxRemoveFile(plain[0]));
                ASSERT_TRUE(wxRemoveFile(secret));
                continue;
            }
            CloseFrame();
        }
        EXPECT_FALSE(Bytes(kept).Contains("words of the plan"));
        DialogScript boxes;
        boxes.Message(wxID_YES); // "Add as a new note"
        StartWith(next);
        ASSERT_TRUE(WaitFor([&] { return boxes.Count() > 0; })) << "not offered";
        EXPECT_TRUE(boxes.Shown(0).message.Contains(kTitle)) << boxes.Shown(0).message;
        ASSERT_TRUE(WaitUntilIdle());
        EXPECT_TRUE(frame->textCtrl->GetValue().StartsWith(kTyped)) << frame->textCtrl->GetValue();
        EXPECT_FALSE(wxFileExists(kept));
        CloseFrame();
        ASSERT_TRUE(wxRemoveFile(secret));
    }
}
