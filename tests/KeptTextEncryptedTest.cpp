// A save that fails when the program ends, with a password on the database:
// the text is kept encrypted with the database's key, the note's name goes
// nowhere in the clear, and the text is offered back once the password is
// given, not before.
#include "Core/MyTWTextCtrl.h"
#include "DatabaseFixture.h"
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

TEST_F(KeptTextEncrypted, PutOffIsOfferedAgainAtTheNextStartAndAnotherPasswordSkipsIt)
{
    ASSERT_GT(MakeEncrypted(secret, kPassword, kTitle), 0);
    wxGetApp().dbPath = secret;
    CreateFrame();
    TypePassword(kPassword);
    ASSERT_TRUE(Click(Prompt(), wxID_OK));
    ASSERT_TRUE(WaitUntilIdle());
    RefuseEncryptedSaves(secret, true);
    Type(kTyped);
    frame->Quit(true);
    ASSERT_TRUE(WaitFor([] { return theMainFrame == nullptr; }));
    frame = nullptr;
    RefuseEncryptedSaves(secret, false);
    const wxArrayString kept = Files("secret - unsaved text - *.encrypted");
    ASSERT_EQ(kept.size(), 1u);

    for (int start = 0; start < 2; ++start) {
        DialogScript boxes;
        boxes.Message(wxID_NO); // "Later"
        CreateFrame();
        TypePassword(kPassword);
        ASSERT_TRUE(Click(Prompt(), wxID_OK));
        ASSERT_TRUE(WaitFor([&] { return boxes.Count() > 0; })) << "start " << start;
        ASSERT_TRUE(WaitUntilIdle());
        EXPECT_EQ(boxes.Count(), 1u);
        CloseFrame();
        EXPECT_TRUE(wxFileExists(kept[0]));
    }

    // The database under another password: the kept file is not its own.
    {
        MyDataProvider store;
        ASSERT_TRUE(store.Open(secret, kPassword));
        store.db->ReKey("another one");
    }
    DialogScript boxes;
    CreateFrame();
    TypePassword("another one");
    ASSERT_TRUE(Click(Prompt(), wxID_OK));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().message;
    EXPECT_TRUE(wxFileExists(kept[0]));
}
