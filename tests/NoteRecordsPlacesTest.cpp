// Where the store puts a new note, and what it counts for the delete command.
#include "NoteRecordsFixture.h"

TEST_F(NoteStore, TheNextPositionIsAfterEveryStoredSibling)
{
    const int parent = Add(0, 2, "parent");
    EXPECT_EQ(store.NextFolderPos(parent), 1) << "no children yet";
    Add(parent, 3);
    Add(parent, 7);
    Add(parent, 7);
    EXPECT_EQ(store.NextFolderPos(parent), 8);
    store.db->ExecuteUpdate(wxString::Format(
        "INSERT INTO notes3 (pid, folderpos, name) VALUES (%d, 'text', 'odd');", parent));
    EXPECT_EQ(store.NextFolderPos(parent), 8) << "a position that is no number is not counted";
    EXPECT_EQ(store.NextFolderPos(0), 3);
}

TEST_F(NoteStore, AnInsertAtAPlaceStoresTheWholeLevelInOrder)
{
    const int parent = Add(0, 2, "parent");
    const int a = Add(parent, 3), b = Add(parent, 7), c = Add(parent, 7);
    const int added = store.AddNoteAt(parent, 1, {a, b, c}, "new", "text", 1);
    ASSERT_GT(added, 0);
    EXPECT_EQ(Positions({a, added, b, c}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Row(added).pid, parent);
    EXPECT_EQ(Row(added).type, 1);
    EXPECT_EQ(U8(Row(added).name), "new");
    const int last = store.AddNoteAt(parent, 99, {a, added, b, c}, "last", "", 1);
    EXPECT_EQ(Row(last).folderpos, 5) << "a place past the end is the end";
}

TEST_F(NoteStore, AnInsertAtAPlaceIsUndoneWhenItsLevelCannotBeStored)
{
    const int a = Add(0, 2), b = Add(0, 3);
    const int before = Count();
    store.db->ExecuteUpdate("CREATE TRIGGER refuse BEFORE UPDATE OF folderpos ON notes3 "
                            "BEGIN SELECT RAISE(FAIL, 'refused'); END;");
    EXPECT_EQ(store.AddNoteAt(0, 0, {firstNote, a, b}, "new", "", 1), -1);
    EXPECT_EQ(Count(), before) << "no note left at a provisional place";
    EXPECT_EQ(Positions({firstNote, a, b}), (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(log.errors[0].StartsWith("Can't insert new Note.\n Error (19): ")) << U8(log.errors[0]);
}

TEST_F(NoteStore, CountsAreThoseOfTheStoredBranchAndLevel)
{
    const int a = Add(0, 2), a1 = Add(a, 1), a2 = Add(a, 2);
    Add(a1, 1);
    Add(a2, 1);
    EXPECT_EQ(store.CountDescendants(a), 4);
    EXPECT_EQ(store.CountDescendants(a2), 1);
    EXPECT_EQ(store.CountDescendants(firstNote), 0);
    EXPECT_EQ(store.CountChildren(0), 2);
    EXPECT_EQ(store.CountChildren(a), 2);
    ASSERT_TRUE(store.DeleteNote(a));
    EXPECT_EQ(store.CountChildren(0), 1);

    MyDataProvider closed;
    EXPECT_EQ(closed.CountDescendants(1), 0);
    EXPECT_EQ(closed.CountChildren(0), 0);
    EXPECT_EQ(closed.NextFolderPos(0), 0);
    EXPECT_EQ(closed.AddNoteAt(0, 0, {}, "x", "", 1), 0);
}
