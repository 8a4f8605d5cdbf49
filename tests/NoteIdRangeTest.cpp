// Row ids beyond the int the program names notes by, as a file written by
// another program may hold them: no read cuts one to an int (which would
// name another note), and no insert hands one out.
#include "NoteRecordsFixture.h"
#include "NotesTreeFixture.h"

#include <wx/ffile.h>

#include <climits>
#include <functional>
#include <unordered_set>

namespace
{
// 2^32 + 2: cut to an int, note 2's id.
const char* const kBigId = "4294967298";

// Note 2 ("Two") beside note 1, and another program's rows: "Big" under note
// 1 with an id past int, and "Child" under Big, whose parent cut to an int
// would read as note 2.
void AddForeignRows(wxSQLite3Database& db)
{
    db.ExecuteUpdate(wxString::Format(
        "INSERT INTO notes3(id,pid,folderpos,name,note) VALUES(%s,1,1,'Big','textBig');", kBigId));
    db.ExecuteUpdate(wxString::Format(
        "INSERT INTO notes3(id,pid,folderpos,name,note) VALUES(3,%s,1,'Child','textChild');",
        kBigId));
}
} // namespace

TEST_F(NoteStore, AnInsertWhoseIdWouldNotFitFailsAndLeavesNoRow)
{
    const int two = Add(0, 2, "Two", "text2");
    ASSERT_EQ(two, 2);
    const NoteRow twoBefore = Row(two);
    const std::pair<const char*, std::function<int()>> inserts[] = {
        {"AddNote", [&] { return store.AddNote(0, 3, "new", "new text", 1); }},
        {"AddNoteAt", [&] { return store.AddNoteAt(0, 0, {1, two}, "new", "new text", 1); }},
        {"CopyItem", [&] { return store.CopyItem(1, 0, 3, wxDateTime::Now()); }},
    };
    for (const auto& [name, insert] : inserts) {
        // The next id AUTOINCREMENT gives is 2^32 + 2.
        store.db->ExecuteUpdate("UPDATE sqlite_sequence SET seq=4294967297 WHERE name='notes3';");
        log.errors.clear();
        EXPECT_EQ(insert(), -1) << name;
        EXPECT_EQ(Count(), 2) << name;
        EXPECT_EQ(Positions({1, two}), (std::vector<int>{1, 2})) << name;
        EXPECT_EQ(U8(Row(two).note), U8(twoBefore.note)) << name;
        EXPECT_EQ(U8(Row(two).modified), U8(twoBefore.modified)) << name;
        EXPECT_EQ(store.db->ExecuteQuery("SELECT seq FROM sqlite_sequence WHERE name='notes3';")
                      .GetInt64(0)
                      .ToString(),
                  "4294967297")
            << name << ": the sequence is left as it was";
        ASSERT_EQ(log.errors.size(), 1u) << name;
        EXPECT_TRUE(log.errors[0].Contains("the new note would get the id 4294967298"))
            << name << ": " << U8(log.errors[0]);
    }

    // The last id that fits is given out as ever; the one after it is not.
    store.db->ExecuteUpdate("UPDATE sqlite_sequence SET seq=2147483646 WHERE name='notes3';");
    EXPECT_EQ(store.AddNote(0, 3, "last", "", 1), INT_MAX);
    EXPECT_EQ(store.AddNote(0, 4, "beyond", "", 1), -1);
    EXPECT_EQ(Count(), 3);
}

TEST_F(NoteStore, ReadsOfTheWholeTableHoldIdsWhole)
{
    const int two = Add(0, 2, "Two", "text2");
    AddForeignRows(*store.db);

    EXPECT_EQ(store.CountDescendants(two), 0);
    EXPECT_EQ(store.CountDescendants(1), 2);

    std::unordered_set<int> ids;
    ASSERT_TRUE(store.FindNotesWithText("textbig", false, ids));
    EXPECT_TRUE(ids.empty()) << "a note the program cannot name is no other note's hit";
    ASSERT_TRUE(store.FindNotesWithText("textchild", false, ids));
    EXPECT_EQ(ids, (std::unordered_set<int>{3}));

    const wxString exported = dir / "export.txt";
    EXPECT_EQ(store.ExportDBtoSingleTXTFile(exported), 4);
    wxString text;
    ASSERT_TRUE(wxFFile(exported, "rb").ReadAll(&text, wxConvUTF8));
    EXPECT_TRUE(text.Contains("/Big/Child\r\n\r\ntextChild")) << U8(text);

    // Its branch read from the table: note 2 alone.
    ASSERT_TRUE(store.DeleteNote(two, true));
    EXPECT_FALSE(Exists(two));
    EXPECT_TRUE(Exists(3)) << "Big's child is no child of note 2";
    EXPECT_EQ(Count(), 3);
    EXPECT_TRUE(log.errors.empty()) << U8(log.errors.front());
}

// The siblings a delete moves up are named by int: under a parent beyond
// int that would be another level's notes, so the delete is refused.
TEST_F(NoteStore, ADeleteThatWouldMoveNotesItCannotNameIsRefused)
{
    const int two = Add(0, 2, "Two");
    const int a = Add(two, 1, "a"), b = Add(two, 2, "b"), c = Add(two, 3, "c");
    store.db->ExecuteUpdate(wxString::Format(
        "INSERT INTO notes3(id,pid,folderpos,name) VALUES"
        "(%s,0,3,'Big'),(10,%s,1,'x'),(11,%s,2,'y');",
        kBigId, kBigId, kBigId));
    EXPECT_FALSE(store.DeleteNote(10));
    EXPECT_TRUE(Exists(10));
    EXPECT_EQ(Positions({a, b, c, 11}), (std::vector<int>{1, 2, 3, 2}));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(log.errors[0].Contains("note id 4294967298")) << U8(log.errors[0]);
}

namespace
{
struct ForeignRows
{
    const char* name;
    const char* sql;
    bool beyondRange;
    std::vector<std::string> shown;
};

void PrintTo(const ForeignRows& rows, std::ostream* out) { *out << rows.name; }
} // namespace

class NoteIdRangeFill : public NotesTree, public testing::WithParamInterface<ForeignRows>
{
};

// A note the program cannot name is left out of the tree with the notes
// below it (shown, it could only be another note), and the store refuses
// every write from then on.
TEST_P(NoteIdRangeFill, LeavesOutNotesItCannotNameAndRefusesWrites)
{
    Insert(1, 0, 1, "One", "text1");
    Insert(2, 0, 2, "Two", "text2");
    store.db->ExecuteUpdate(GetParam().sql);

    ASSERT_TRUE(store.FillTree(tree, 0, wxTreeItemId()));
    EXPECT_EQ(Dump(), GetParam().shown);
    EXPECT_EQ(store.HoldsIdsBeyondRange(), GetParam().beyondRange);
    EXPECT_EQ(store.IsReadOnly(), GetParam().beyondRange);

    tree->DeleteAllItems();
    ASSERT_TRUE(store.FillTreeForSearch(tree, "textbig", false, 0, wxTreeItemId()));
    EXPECT_EQ(Dump(true), std::vector<std::string>{}) << "no other note stands for Big";

    const size_t errors = log.Errors().size();
    EXPECT_EQ(store.SaveNote(2, "changed", 0, wxDateTime::Now()), !GetParam().beyondRange);
    EXPECT_EQ(log.Errors().size() == errors, !GetParam().beyondRange);

    // A new opening starts afresh.
    ASSERT_TRUE(store.Open(dir / "other.db", wxString()));
    EXPECT_FALSE(store.HoldsIdsBeyondRange());
    EXPECT_FALSE(store.IsReadOnly());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NoteIdRangeFill,
    testing::Values(
        ForeignRows{"IdBeyondRange",
                    "INSERT INTO notes3(id,pid,folderpos,name,note) VALUES"
                    "(4294967298,0,3,'Big','textBig'),(3,4294967298,1,'Child','textChild');",
                    true,
                    {"1 One", "2 Two"}},
        ForeignRows{"NegativeIdBeyondRange",
                    "INSERT INTO notes3(id,pid,folderpos,name,note) VALUES"
                    "(-4294967294,0,3,'Big','textBig'),(3,-4294967294,1,'Child','textChild');",
                    true,
                    {"1 One", "2 Two"}},
        // A parent no row has, but cut to an int note 2.
        ForeignRows{"ParentBeyondRange",
                    "INSERT INTO notes3(id,pid,folderpos,name,note) VALUES"
                    "(3,4294967298,1,'Child','textChild');",
                    true,
                    {"1 One", "2 Two"}},
        ForeignRows{"LargestIdThatFits",
                    "INSERT INTO notes3(id,pid,folderpos,name,note) VALUES"
                    "(2147483647,0,3,'Last','textLast'),(3,2147483647,1,'Child','textChild');",
                    false,
                    {"1 One", "2 Two", "2147483647 Last", "  3 Child"}}),
    [](const testing::TestParamInfo<ForeignRows>& info) { return std::string(info.param.name); });
