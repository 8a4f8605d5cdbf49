/*
 * Checks the store's single-note methods: adding, saving, loading, renaming, copying, moving and
 * deleting a note, each checked against the row read back through the fixture. Texts are passed as
 * bound values, and times are stored as local time in one fixed format, which the local helpers
 * parse to compare with now. Each failure is checked through the fixture's error log, where a
 * message starts with the method's template and the SQLite result code. A missing id, the hidden
 * root 0 and a closed database must leave the preset outputs and the stored rows as they were.
 */
#include "NoteRecordsFixture.h"

#include <wx/datetime.h>

namespace
{
// The store's fixed time format, as the saved "2009-02-01 03:04:05" below shows.
const char* const kTimeFormat = "%Y-%m-%d %H:%M:%S";

// Starts from a default wxDateTime, which is invalid, and ignores ParseFormat's result, so callers
// decide by IsValid.
wxDateTime Parsed(const wxString& text)
{
    wxDateTime time;
    time.ParseFormat(text, kTimeFormat);
    return time;
}

// True only when the text parses and lies within 5 seconds of now in either direction, so a time
// written moments earlier passes.
bool IsAboutNow(const wxString& stored)
{
    const wxDateTime time = Parsed(stored);
    return time.IsValid() && (wxDateTime::Now() - time).GetSeconds().Abs() <= 5;
}
} // namespace

TEST_F(NoteStore, AddStoresBoundTextsAndLocalTimes)
{
    // Quotes, a semicolon and a comment marker: the name can only come back unchanged, with the
    // table still present, if it was bound and not spliced into the SQL.
    const wxString name = "O'Brien\"; DROP TABLE notes3; --";
    const int id = store.AddNote(firstNote, 3, name, "line 1\nline 2\n", 1);
    ASSERT_GT(id, firstNote);
    const NoteRow row = Row(id);
    EXPECT_EQ(U8(row.name), U8(name));
    EXPECT_EQ(U8(row.note), "line 1\nline 2\n");
    EXPECT_EQ(row.pid, firstNote);
    EXPECT_EQ(row.folderpos, 3);
    EXPECT_EQ(row.type, 1);
    // Both times come from the same insert, so they must be equal.
    EXPECT_EQ(row.created, row.modified);
    EXPECT_TRUE(IsAboutNow(row.created)) << U8(row.created) << " is not local time now";
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(NoteStore, SaveKeepsLineFeedsCaretAndCreationTime)
{
    const int id = Add(0, 2, "name", "old");
    const wxString created = Row(id).created;
    // A fixed modified time lets the stored text be compared exactly.
    const wxDateTime modified(1, wxDateTime::Feb, 2009, 3, 4, 5);
    // Cyrillic text checks UTF-8, and the empty line checks that \n is neither doubled nor turned
    // into \r\n.
    const wxString text = wxString::FromUTF8("первая\nsecond\n\nfourth");

    ASSERT_TRUE(store.SaveNote(id, text, 9, modified));
    const NoteRow row = Row(id);
    EXPECT_EQ(U8(row.note), U8(text)) << "line feeds stay single";
    EXPECT_EQ(row.note.Find('\r'), wxNOT_FOUND);
    EXPECT_EQ(row.pos, 9);
    EXPECT_EQ(U8(row.modified), "2009-02-01 03:04:05") << "local time in the fixed format";
    EXPECT_EQ(row.created, created);

    // Preset values show that LoadNote overwrites both outputs when it succeeds.
    wxString loaded = "preset";
    int pos = -1;
    ASSERT_TRUE(store.LoadNote(id, loaded, pos));
    EXPECT_EQ(U8(loaded), U8(text));
    EXPECT_EQ(pos, 9);
}

TEST_F(NoteStore, RenameSetsNameAndModificationTimeOnly)
{
    const int id = Add(0, 2, "before", "text");
    // An old modified time is saved first so that the rename's fresh time can be told apart from
    // it.
    ASSERT_TRUE(store.SaveNote(id, "text", 2, wxDateTime(1, wxDateTime::Jan, 2001, 1, 1, 1)));
    const wxString created = Row(id).created;

    ASSERT_TRUE(store.SetNoteName(id, wxString::FromUTF8("после")));
    const NoteRow row = Row(id);
    EXPECT_EQ(U8(row.name), "после");
    EXPECT_TRUE(IsAboutNow(row.modified)) << U8(row.modified);
    EXPECT_EQ(row.created, created);
    EXPECT_EQ(U8(row.note), "text");
    EXPECT_EQ(row.pos, 2);
}

TEST_F(NoteStore, WritesToAMissingNoteFailAndSayWhy)
{
    // No row has this id; the message must name it.
    const int missing = 4711;
    EXPECT_FALSE(store.SaveNote(missing, "text", 0, wxDateTime::Now()));
    ASSERT_EQ(log.errors.size(), 1u);
    // 12 is SQLite's SQLITE_NOTFOUND code, reported here for an update that matched no row.
    EXPECT_TRUE(log.errors[0].StartsWith("Can't save Note.\n Error (12): ")) << U8(log.errors[0]);
    EXPECT_NE(log.errors[0].Find("4711"), wxNOT_FOUND);

    EXPECT_FALSE(store.SetNoteName(missing, "name"));
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_TRUE(log.errors[1].StartsWith("Can't Rename Note.\n Error (12): ")) << U8(log.errors[1]);

    // Moving a missing note also fails, and no row is created by any of these writes.
    EXPECT_FALSE(store.SetFolderPos(missing, 1));
    EXPECT_FALSE(store.SetParent(missing, 0));
    EXPECT_EQ(Count(), 1);
}

TEST_F(NoteStore, LoadOfAMissingNoteLeavesTheOutputs)
{
    wxString note = "preset";
    int pos = 42;
    // A missing note on load is no error: false is returned, both outputs stay preset and nothing
    // is logged.
    EXPECT_FALSE(store.LoadNote(4711, note, pos));
    EXPECT_EQ(U8(note), "preset");
    EXPECT_EQ(pos, 42);
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(NoteStore, CopyKeepsContentAndTakesNewPlaceAndTimes)
{
    const int src = Add(0, 2, "source", "body\ntext");
    ASSERT_TRUE(store.SaveNote(src, "body\ntext", 5, wxDateTime(1, wxDateTime::Jan, 2001, 1, 1, 1)));
    // Raw SQL marks the source trashed and of type 7, so the copy must carry both columns over.
    store.db->ExecuteUpdate(wxString::Format("UPDATE notes3 SET trash=1, type=7 WHERE id=%d;", src));
    // The source has a child, which the copy must not get.
    Add(src, 1, "child of the source");
    const wxDateTime now(3, wxDateTime::Apr, 2016, 9, 5, 7);

    // The copy takes name, note, pos, trash and type from the source, and pid, folderpos and both
    // times from the arguments.
    const int copy = store.CopyItem(src, firstNote, 4, now);
    ASSERT_GT(copy, src);
    const NoteRow row = Row(copy);
    EXPECT_EQ(U8(row.name), "source");
    EXPECT_EQ(U8(row.note), "body\ntext");
    EXPECT_EQ(row.pos, 5);
    EXPECT_EQ(row.trash, 1);
    EXPECT_EQ(row.type, 7);
    EXPECT_EQ(row.pid, firstNote);
    EXPECT_EQ(row.folderpos, 4);
    EXPECT_EQ(U8(row.created), "2016-04-03 09:05:07");
    EXPECT_EQ(U8(row.modified), "2016-04-03 09:05:07");
    EXPECT_EQ(store.db->ExecuteScalar(wxString::Format("SELECT count(*) FROM notes3 WHERE pid=%d;", copy)), 0)
        << "children are not copied";
}

TEST_F(NoteStore, CopyOfAMissingSourceFails)
{
    Add(0, 2); // the last insert, which a failed copy must not report as its own
    const int before = Count();
    EXPECT_EQ(store.CopyItem(4711, 0, 1, wxDateTime::Now()), -1);
    // Nothing was inserted for the missing source.
    EXPECT_EQ(Count(), before);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(log.errors[0].StartsWith("Can't copy item.\n Error (12): ")) << U8(log.errors[0]);
}

TEST_F(NoteStore, TheHiddenRootIsNeverANote)
{
    wxString note = "preset";
    int pos = 7;
    // Id 0 is the root of the tree, not a row; every call below must refuse it.
    EXPECT_FALSE(store.LoadNote(0, note, pos));
    EXPECT_FALSE(store.SaveNote(0, "x", 0, wxDateTime::Now()));
    EXPECT_FALSE(store.SetNoteName(0, "x"));
    EXPECT_EQ(store.CopyItem(0, 0, 1, wxDateTime::Now()), -1);
    EXPECT_FALSE(store.DeleteNote(0));
    EXPECT_EQ(U8(note), "preset");
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(Count(), 1) << "DeleteNote(0) must not delete every note";
    // The refused delete counts nothing.
    EXPECT_EQ(store.deletedCount, 0u);
}

TEST_F(NoteStore, PositionAndParentUpdates)
{
    const int a = Add(0, 2);
    const int b = Add(0, 3);
    EXPECT_TRUE(store.SetFolderPos(a, 9));
    // SetParent changes pid only; b keeps its folderpos 3.
    EXPECT_TRUE(store.SetParent(b, a));
    EXPECT_EQ(Row(a).folderpos, 9);
    EXPECT_EQ(Row(b).pid, a);
    EXPECT_EQ(Row(b).folderpos, 3);
}

TEST_F(NoteStore, NothingHappensWithoutAnOpenDatabase)
{
    const int id = Add(0, 2, "kept", "kept");
    // A provider that was never opened and one that was opened and then closed must behave alike.
    for (bool everOpened : {true, false}) {
        MyDataProvider closed;
        if (everOpened) {
            ASSERT_TRUE(closed.Open(dir / "other.db", wxString()));
            closed.Close();
        }
        wxString note = "preset";
        int pos = 3;
        // On a closed store the inserting methods return 0 and the others return false, with the
        // outputs left preset and nothing logged.
        EXPECT_EQ(closed.AddNote(0, 1, "x", "y", 1), 0);
        EXPECT_EQ(closed.CopyItem(id, 0, 1, wxDateTime::Now()), 0);
        EXPECT_FALSE(closed.DeleteNote(id));
        EXPECT_FALSE(closed.SaveNote(id, "x", 0, wxDateTime::Now()));
        EXPECT_FALSE(closed.SetNoteName(id, "x"));
        EXPECT_FALSE(closed.LoadNote(id, note, pos));
        // SetFolderPos throws wxSQLite3Exception here instead of returning false.
        EXPECT_THROW(closed.SetFolderPos(id, 1), wxSQLite3Exception);
        // Rollback must not throw on a closed store either.
        closed.Rollback();
        EXPECT_EQ(U8(note), "preset");
        EXPECT_EQ(pos, 3);
    }
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(NoteStore, DatabaseFailuresAreReportedWithTheirTemplates)
{
    const int id = Add(0, 2, "kept", "kept");
    store.db->ExecuteUpdate("PRAGMA query_only=1;"); // every write fails with SQLITE_READONLY
    // -1 marks a failure on an open store, unlike the 0 returned by a closed one.
    EXPECT_EQ(store.AddNote(0, 1, "x", "y", 1), -1);
    EXPECT_EQ(store.CopyItem(id, 0, 1, wxDateTime::Now()), -1);
    EXPECT_FALSE(store.DeleteNote(id));
    EXPECT_FALSE(store.SaveNote(id, "x", 0, wxDateTime::Now()));
    EXPECT_FALSE(store.SetNoteName(id, "x"));
    // Listed in the order of the five calls above.
    const char* const templates[] = {"Can't insert new Note.", "Can't copy item.",
                                     "Can't delete Note.", "Can't save Note.",
                                     "Can't Rename Note."};
    ASSERT_EQ(log.errors.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(log.errors[i].StartsWith(wxString(templates[i]) + "\n Error (8): "))
            << U8(log.errors[i]);
    // Once writes are allowed again, the kept text and the count of 2 show that no failed write
    // took effect.
    store.db->ExecuteUpdate("PRAGMA query_only=0;");
    EXPECT_EQ(U8(Row(id).note), "kept");
    EXPECT_EQ(Count(), 2);

    // With the table renamed, the load's query fails; 1 is SQLite's generic SQLITE_ERROR code.
    store.db->ExecuteUpdate("ALTER TABLE notes3 RENAME TO elsewhere;");
    wxString note = "preset";
    int pos = 1;
    EXPECT_FALSE(store.LoadNote(id, note, pos));
    ASSERT_EQ(log.errors.size(), 6u);
    EXPECT_TRUE(log.errors[5].StartsWith("Can't load Note.\n Error (1): ")) << U8(log.errors[5]);
    EXPECT_EQ(U8(note), "preset");
}

TEST_F(NoteStore, RollbackEndsAnOpenTransactionOnly)
{
    store.Rollback(); // none open: nothing happens
    // A note added inside an explicit transaction, which Rollback must undo before returning the
    // connection to autocommit.
    store.db->Begin();
    const int id = Add(0, 2);
    store.Rollback();
    EXPECT_TRUE(store.db->GetAutoCommit());
    EXPECT_FALSE(Exists(id));
}
