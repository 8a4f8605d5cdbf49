/*
 * Tests note deletion in MyDataProvider on a fresh store from the NoteStore fixture. Each test
 * builds a small tree with Add, deletes through DeleteNote or DeleteNoteAndBelow, and then reads
 * the raw rows back. A delete must take the whole branch and close the gap in the positions of its
 * own level only. It must also count the removed rows in deletedCount and compact the file once
 * that count reaches eleven. A failed delete must roll back, while a failed compaction must keep
 * the delete.
 */
#include "NoteRecordsFixture.h"

#include <set>

namespace
{
// A note large enough that deleting it frees whole pages.
const wxString kBigText(wxString('x', 9000));

// SQLite's count of unused pages in the file: above zero after big notes are deleted without
// compaction, zero right after a compaction.
int FreePages(MyDataProvider& store) { return store.db->ExecuteScalar("PRAGMA freelist_count;"); }
} // namespace

TEST_F(NoteStore, DeleteKeepsSiblingPositionsCompact)
{
    // The fixture's first note holds position 1 on the top level, so new top-level notes start at
    // 2.
    const int parent = Add(0, 2);
    const std::vector<int> siblings = {Add(parent, 1), Add(parent, 2), Add(parent, 3), Add(parent, 4)};
    const std::vector<int> others = {Add(firstNote, 1), Add(firstNote, 2), Add(firstNote, 3)};

    // Deleting the second of positions 1..4 leaves 1, 3, 4, which the shift must turn into 1, 2,
    // 3.
    ASSERT_TRUE(store.DeleteNote(siblings[1]));
    EXPECT_FALSE(Exists(siblings[1]));
    EXPECT_EQ(Positions({siblings[0], siblings[2], siblings[3]}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Positions(others), (std::vector<int>{1, 2, 3})) << "other levels keep theirs";
    EXPECT_EQ(Row(parent).folderpos, 2);
    EXPECT_EQ(store.deletedCount, 1u);
}

TEST_F(NoteStore, DeleteRemovesTheWholeBranch)
{
    const int top = Add(0, 2);
    const int child = Add(top, 1);
    const int grandchild = Add(child, 1);
    const int second = Add(top, 2);
    const int deep = Add(grandchild, 1);
    const int sibling = Add(0, 3);
    const int nephew = Add(sibling, 1);

    ASSERT_TRUE(store.DeleteNote(top));
    for (int id : {top, child, grandchild, second, deep})
        EXPECT_FALSE(Exists(id)) << id;
    for (int id : {firstNote, sibling, nephew})
        EXPECT_TRUE(Exists(id)) << id;
    // top, child, grandchild, second and deep: every row of the branch counts, not only the one
    // asked for.
    EXPECT_EQ(store.deletedCount, 5u);
    // A row whose parent id names no existing row would be left behind by a delete that missed
    // part of the branch; pid 0 is the top level.
    EXPECT_EQ(store.db->ExecuteScalar("SELECT count(*) FROM notes3 WHERE pid<>0 AND pid NOT IN "
                                      "(SELECT id FROM notes3);"),
              0)
        << "no orphan rows";
    // The top-level sibling at 3 moves into the deleted note's place at 2.
    EXPECT_EQ(Row(sibling).folderpos, 2);
}

// The window lists the branch it shows; what it does not list is found.
TEST_F(NoteStore, DeleteOfAListedBranchTakesItAndWhatTheListMissed)
{
    const int top = Add(0, 2);
    const int child = Add(top, 1);
    const int grandchild = Add(child, 1);
    const int unlisted = Add(child, 2);
    const int deep = Add(unlisted, 1);
    const int sibling = Add(0, 3);
    const int nephew = Add(sibling, 1);

    // The list holds child and grandchild only, so unlisted and deep must be found by the store
    // itself.
    ASSERT_TRUE(store.DeleteNoteAndBelow(top, {child, grandchild}));
    for (int id : {top, child, grandchild, unlisted, deep})
        EXPECT_FALSE(Exists(id)) << id;
    for (int id : {firstNote, sibling, nephew})
        EXPECT_TRUE(Exists(id)) << id;
    EXPECT_EQ(store.deletedCount, 5u);
    EXPECT_EQ(Row(sibling).folderpos, 2);
    EXPECT_FALSE(store.IsFolderShiftPending());
}

TEST_F(NoteStore, DeleteOfAMissingNoteCountsOneAndSucceeds)
{
    const int other = Add(0, 2);
    // No row has the id 4711: the delete still counts one row, and the other note keeps position
    // 2.
    EXPECT_TRUE(store.DeleteNote(4711));
    EXPECT_EQ(store.deletedCount, 1u);
    EXPECT_EQ(Row(other).folderpos, 2);
    EXPECT_EQ(Count(), 2);
}

TEST_F(NoteStore, DeleteSurvivesParentCycles)
{
    // A damaged file: two rows that are each other's parent, below a note.
    const int top = Add(0, 2);
    const int a = Add(top, 1);
    const int b = Add(a, 1);
    // These two updates detach a and b from top and make each the other's parent, so a walk down
    // the branch would loop without a guard.
    store.db->ExecuteUpdate(wxString::Format("UPDATE notes3 SET pid=%d WHERE id=%d;", b, a));
    store.db->ExecuteUpdate(wxString::Format("UPDATE notes3 SET pid=%d WHERE id=%d;", a, b));
    const int c = Add(b, 2);
    EXPECT_TRUE(store.DeleteNote(a));
    EXPECT_FALSE(Exists(a));
    EXPECT_FALSE(Exists(b));
    EXPECT_FALSE(Exists(c));
    EXPECT_TRUE(Exists(top));
    EXPECT_EQ(store.deletedCount, 3u);
}

TEST_F(NoteStore, CompactsRightAfterTheEleventhDeletedRow)
{
    std::vector<int> notes;
    // Each note carries 9000 characters, so its deletion leaves free pages that compaction can
    // reclaim.
    for (int i = 0; i < 12; ++i)
        notes.push_back(Add(0, i + 2, "n", kBigText));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(store.DeleteNote(notes[i]));
    // Ten deleted rows are not yet enough to compact.
    EXPECT_EQ(store.deletedCount, 10u);
    EXPECT_GT(FreePages(store), 0) << "not compacted yet";

    ASSERT_TRUE(store.DeleteNote(notes[10]));
    // The eleventh row compacts the file and resets the count to zero.
    EXPECT_EQ(store.deletedCount, 0u);
    EXPECT_EQ(FreePages(store), 0) << "compacted after the eleventh";

    ASSERT_TRUE(store.DeleteNote(notes[11]));
    // The next delete starts counting again from one.
    EXPECT_EQ(store.deletedCount, 1u);
}

TEST_F(NoteStore, ABranchOfElevenRowsCompactsAtOnce)
{
    const int top = Add(0, 2, "top", kBigText);
    int parent = top;
    // top plus ten descendants: one delete removes eleven rows and so compacts in the same call;
    // the fixture's first note is the one row left.
    for (int i = 0; i < 10; ++i)
        parent = Add(parent, 1, "n", kBigText);
    ASSERT_TRUE(store.DeleteNote(top));
    EXPECT_EQ(store.deletedCount, 0u);
    EXPECT_EQ(FreePages(store), 0);
    EXPECT_EQ(Count(), 1);
}

TEST_F(NoteStore, FailedCompactionDoesNotUndoTheDelete)
{
    // A file from before incremental compaction: its first compaction is a
    // full VACUUM, which a statement in progress makes fail.
    const wxString older = dir / "older.db";
    {
        // auto_vacuum can only be set before the first table exists, so the mode is fixed here by
        // creating a table while it is off.
        wxSQLite3Database raw;
        raw.Open(older);
        raw.ExecuteUpdate("PRAGMA auto_vacuum = NONE;");
        raw.ExecuteUpdate("CREATE TABLE other(x);");
    }
    ASSERT_TRUE(store.Open(older, wxString()));
    // Opening the file did not change its vacuum mode.
    ASSERT_EQ(store.db->ExecuteScalar("PRAGMA auto_vacuum;"), 0);
    std::vector<int> notes;
    for (int i = 0; i < 11; ++i)
        notes.push_back(Add(0, i + 2, "n", kBigText));
    // Preset so that the next single delete brings the count to eleven and attempts compaction.
    store.deletedCount = 10;
    {
        // A statement in progress on the connection makes VACUUM fail.
        wxSQLite3ResultSet reading = store.db->ExecuteQuery("SELECT id FROM notes3;");
        // The SELECT stays in progress until reading goes out of scope at the closing brace.
        ASSERT_TRUE(reading.NextRow());
        EXPECT_TRUE(store.DeleteNote(notes[0]));
    }
    EXPECT_FALSE(Exists(notes[0]));
    EXPECT_EQ(store.deletedCount, 11u) << "the next delete tries again";
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(log.errors[0].StartsWith("Can't compact the database.\n Error (1): "))
        << U8(log.errors[0]);

    // With reading destroyed, compaction succeeds on this attempt, and no second error is logged.
    EXPECT_TRUE(store.DeleteNote(notes[1]));
    EXPECT_EQ(store.deletedCount, 0u);
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(NoteStore, FailedDeleteChangesNothing)
{
    const int parent = Add(0, 2);
    const int a = Add(parent, 1);
    const int b = Add(parent, 2);
    const int c = Add(b, 1);
    // Deleting the children works, deleting the parent's own row does not:
    // the whole delete, position shift included, must roll back.
    store.db->ExecuteUpdate(wxString::Format(
        "CREATE TRIGGER keep BEFORE DELETE ON notes3 WHEN old.id=%d BEGIN "
        "SELECT RAISE(ABORT, 'kept'); END;",
        b));
    // The trigger aborts only at b's own row, after its child c could already have been deleted.
    EXPECT_FALSE(store.DeleteNote(b));
    for (int id : {parent, a, b, c})
        EXPECT_TRUE(Exists(id)) << id;
    EXPECT_EQ(Positions({a, b}), (std::vector<int>{1, 2}));
    // A rolled-back delete adds nothing to the count.
    EXPECT_EQ(store.deletedCount, 0u);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(log.errors[0].StartsWith("Can't delete Note.\n")) << U8(log.errors[0]);
}

// Positions that are no integers (a damaged or foreign file) are shifted as
// SQLite compares them, and ordinary ones by the same rule.
TEST_F(NoteStore, DeleteShiftsOddPositionsAsSQLiteComparesThem)
{
    const int a = Add(0, 2), b = Add(0, 3), c = Add(0, 4), d = Add(0, 5);
    // Positions are now a=2, b=3, c=3.5 and d=5.
    store.db->ExecuteUpdate(wxString::Format("UPDATE notes3 SET folderpos=3.5 WHERE id=%d;", c));
    ASSERT_TRUE(store.DeleteNote(b));
    // Every position above the deleted 3 drops by one: 3.5 becomes 2.5 and 5 becomes 4, while a at
    // 2 stays.
    EXPECT_EQ(store.db->ExecuteQuery(wxString::Format(
                  "SELECT folderpos FROM notes3 WHERE id=%d;", c)).GetDouble(0), 2.5);
    EXPECT_EQ(Positions({a, d}), (std::vector<int>{2, 4}));
}
