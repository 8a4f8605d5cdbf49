// Compaction after deletions: files free their pages in short steps, older
// files are converted by their first compaction, and a crash at any moment
// of a compaction leaves a good file.
#include "Core/MyDataProvider.h"
#include "support/EventWait.h"
#include "support/KilledChild.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/window.h>


namespace
{
const wxString kBigText(wxString('y', 200000)); // about 50 pages

long long FileSize(const wxString& path) { return wxFileName::GetSize(path).GetValue(); }

int Pragma(MyDataProvider& store, const char* name)
{
    return store.db->ExecuteScalar(wxString::Format("PRAGMA %s;", name));
}

// A note file as made before incremental compaction: auto_vacuum NONE.
void MakeOlderFile(const wxString& path)
{
    wxSQLite3Database raw;
    raw.Open(path);
    raw.ExecuteUpdate("PRAGMA auto_vacuum = NONE;");
    raw.ExecuteUpdate("CREATE TABLE other(x);");
}

class NoteStoreCompaction : public testing::Test
{
protected:
    void TearDown() override
    {
        MyDataProvider::compactionImmediateBytes = savedImmediate;
        MyDataProvider::compactionIdleMs = savedIdle;
    }

    // `count` big notes under one parent; returns the parent.
    int AddBranch(MyDataProvider& store, int count)
    {
        const int parent = store.AddNote(0, 2, "parent", "", 1);
        for (int i = 0; i < count; ++i)
            EXPECT_GT(store.AddNote(parent, i + 1, "child", kBigText, 1), 0);
        return parent;
    }

    TempDir dir{"compaction"};
    const long long savedImmediate = MyDataProvider::compactionImmediateBytes;
    const long savedIdle = MyDataProvider::compactionIdleMs;
};
} // namespace

TEST_F(NoteStoreCompaction, NewFilesFreeTheirPagesIncrementally)
{
    MyDataProvider store;
    ASSERT_TRUE(store.Open(dir / "new.db", wxString()));
    EXPECT_EQ(Pragma(store, "auto_vacuum"), 2);
}

TEST_F(NoteStoreCompaction, ABigDeleteShrinksTheFileInStepsAfterItReturns)
{
    const wxString path = dir / "notes.db";
    MyDataProvider store;
    ASSERT_TRUE(store.Open(path, wxString()));
    const int parent = AddBranch(store, 200); // about 10,000 pages
    const long long full = FileSize(path);
    store.deletedCount = 0;

    ASSERT_TRUE(store.DeleteNote(parent));
    EXPECT_TRUE(store.IsCompactionPending()) << "the rest is freed after the delete returned";
    EXPECT_GT(Pragma(store, "freelist_count"), 0);
    EXPECT_NE(store.deletedCount, 0u) << "reset only when the last page is freed";

    ASSERT_TRUE(WaitFor([&] { return !store.IsCompactionPending(); }, 30000));
    EXPECT_EQ(Pragma(store, "freelist_count"), 0);
    EXPECT_EQ(store.deletedCount, 0u);
    EXPECT_LT(FileSize(path), full / 50);
    EXPECT_EQ(store.db->ExecuteScalar("SELECT count(*) FROM notes3;"), 1);
}

TEST_F(NoteStoreCompaction, AnOlderSmallFileIsConvertedByItsFirstCompaction)
{
    const wxString path = dir / "older.db";
    MakeOlderFile(path);
    MyDataProvider store;
    ASSERT_TRUE(store.Open(path, wxString()));
    store.deletedCount = 0;
    const int parent = AddBranch(store, 10); // eleven rows with the parent
    const long long full = FileSize(path);
    ASSERT_EQ(Pragma(store, "auto_vacuum"), 0);

    ASSERT_TRUE(store.DeleteNote(parent));
    EXPECT_FALSE(store.IsCompactionPending());
    EXPECT_EQ(store.deletedCount, 0u);
    EXPECT_EQ(Pragma(store, "auto_vacuum"), 2) << "converted by the VACUUM";
    EXPECT_LT(FileSize(path), full / 10);
}

TEST_F(NoteStoreCompaction, AnOlderLargeFileWaitsUntilTheUserIsAway)
{
    MyDataProvider::compactionImmediateBytes = 0; // every older file counts as large
    MyDataProvider::compactionIdleMs = 700;
    const wxString path = dir / "older.db";
    MakeOlderFile(path);
    MyDataProvider store;
    ASSERT_TRUE(store.Open(path, wxString()));
    store.deletedCount = 0;
    const int parent = AddBranch(store, 10);
    const long long full = FileSize(path);

    ASSERT_TRUE(store.DeleteNote(parent));
    EXPECT_TRUE(store.IsCompactionPending());
    EXPECT_EQ(FileSize(path), full) << "nothing rewritten during the delete";

    // Keys pressed every 150 ms for about two seconds keep it waiting.
    wxWindow* window = wxTheApp->GetTopWindow();
    wxWindow target(window, wxID_ANY);
    for (int i = 0; i < 12; ++i) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.SetEventObject(&target);
        target.GetEventHandler()->ProcessEvent(key);
        Settle(150);
        ASSERT_TRUE(store.IsCompactionPending()) << "ran while the user was typing";
    }
    ASSERT_TRUE(WaitFor([&] { return !store.IsCompactionPending(); }, 10000));
    EXPECT_EQ(store.deletedCount, 0u);
    EXPECT_EQ(Pragma(store, "auto_vacuum"), 2);
    EXPECT_LT(FileSize(path), full / 10);
}

// Children are killed at growing moments of a compaction; every file they
// leave opens, passes the integrity check and holds exactly the notes that
// were not deleted, their texts whole.
TEST_F(NoteStoreCompaction, AKillAtAnyMomentOfACompactionLeavesAGoodFile)
{
    for (const bool older : {false, true}) {
        const wxString original = dir / (older ? "older-original.db" : "original.db");
        if (older)
            MakeOlderFile(original);
        int kept = 0;
        {
            MyDataProvider store;
            ASSERT_TRUE(store.Open(original, wxString()));
            const int doomed = AddBranch(store, 150);
            kept = AddBranch(store, 20);
            store.deletedCount = 0;
            ASSERT_TRUE(store.DeleteNote(doomed)); // the compaction starts...
            store.Close();                        // ...and is cut short here
        }
        for (int delayMs = 0; delayMs <= 200; delayMs += 40) {
            const wxString path = dir / wxString::Format("copy-%d-%d.db", older, delayMs);
            ASSERT_TRUE(wxCopyFile(original, path));
            RunKilledAfter(delayMs, [&] {
                MyDataProvider store;
                if (store.Open(path, wxString())) {
                    store.deletedCount = 11;
                    store.DeleteNote(1000000); // a missing note: the rule runs
                    if (older)
                        store.Compact();
                    while (Pragma(store, "freelist_count") > 0) // what the timer would do
                        store.db->ExecuteQuery("PRAGMA incremental_vacuum(20);").NextRow();
                }
            });

            MyDataProvider store;
            ASSERT_TRUE(store.Open(path, wxString()));
            EXPECT_EQ(store.db->ExecuteQuery("PRAGMA integrity_check;").GetAsString(0), "ok")
                << "killed after " << delayMs << " ms";
            EXPECT_EQ(store.db->ExecuteScalar("SELECT count(*) FROM notes3;"), 1 + 1 + 20);
            wxSQLite3Statement whole = store.db->PrepareStatement(
                "SELECT count(*) FROM notes3 WHERE pid=? AND note=?;");
            whole.Bind(1, kept);
            whole.Bind(2, kBigText);
            EXPECT_EQ(whole.ExecuteScalar(), 20);
        }
    }
}
