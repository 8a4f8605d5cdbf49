// A delete on a long level moves the later siblings up in steps after it
// returns: the level's order is right at every moment, it ends 1..n, a kill
// between steps leaves gaps only, and other writes of positions never meet a
// sibling that has yet to move. The NoteStoreFolderShift tests run twice: with
// the siblings found within the delete, and with a table too long for that,
// read by the steps.
#include "NoteRecordsFixture.h"
#include "support/EventWait.h"
#include "support/KilledChild.h"

#include <wx/filefn.h>

#include <algorithm>
#include <functional>
#include <unistd.h>

namespace
{
const int kLevel = 5000;
const int kChunk = 50;

class FolderShiftFixture : public NoteStore
{
protected:
    void SetUp() override
    {
        NoteStore::SetUp();
        MyDataProvider::folderShiftChunkRows = kChunk;
    }
    void TearDown() override
    {
        MyDataProvider::folderShiftChunkRows = savedChunk;
        MyDataProvider::siblingFindRowsInline = savedInline;
        MyDataProvider::siblingFindChunkRows = savedFindChunk;
    }
    // Tables longer than `inlineRows` are read by the steps, `chunkRows` at a time.
    void FindInSteps(int inlineRows, int chunkRows)
    {
        MyDataProvider::siblingFindRowsInline = inlineRows;
        MyDataProvider::siblingFindChunkRows = chunkRows;
    }

    // `count` notes under `pid` at 1..count, in one transaction.
    std::vector<int> AddLevel(int pid, int count, const wxString& text = "")
    {
        std::vector<int> ids;
        wxSQLite3Transaction transaction(store.db.get());
        for (int i = 1; i <= count; ++i)
            ids.push_back(Add(pid, i, "n", text));
        transaction.Commit();
        return ids;
    }

    // The level as the tree reads it: ids in position order, and positions.
    void ReadLevel(MyDataProvider& from, int pid, std::vector<int>& ids, std::vector<int>& positions)
    {
        ids.clear();
        positions.clear();
        wxSQLite3Statement st = from.db->PrepareStatement(
            "SELECT id, folderpos FROM notes3 WHERE pid=? ORDER BY folderpos ASC, id ASC;");
        st.Bind(1, pid);
        wxSQLite3ResultSet rows = st.ExecuteQuery();
        while (rows.NextRow()) {
            ids.push_back(rows.GetInt(0));
            positions.push_back(rows.GetInt(1));
        }
    }

    // Empty when the level holds `expected` in that order with positions
    // rising from 1 up, no two alike (gaps allowed unless `dense`).
    std::string LevelProblem(MyDataProvider& from, int pid, const std::vector<int>& expected,
                             bool dense)
    {
        std::vector<int> ids, positions;
        ReadLevel(from, pid, ids, positions);
        if (ids != expected)
            return "the order of the notes changed";
        for (size_t i = 0; i < positions.size(); ++i) {
            if (positions[i] < 1 || (i > 0 && positions[i] <= positions[i - 1]))
                return "positions tie or fall at " + std::to_string(i);
            if (dense && positions[i] != static_cast<int>(i) + 1)
                return "a gap at " + std::to_string(i);
        }
        return std::string();
    }

    static std::vector<int> Without(std::vector<int> ids, const std::vector<int>& gone)
    {
        for (int id : gone)
            ids.erase(std::find(ids.begin(), ids.end(), id));
        return ids;
    }

    // Lets the store's timer run, checking the level at every pass.
    void WaitForMovesChecking(int pid, const std::vector<int>& expected)
    {
        std::string problem;
        ASSERT_TRUE(WaitFor([&] {
            if (problem.empty())
                problem = LevelProblem(store, pid, expected, false);
            return !store.IsFolderShiftPending();
        }, 60000));
        EXPECT_EQ(problem, "");
        EXPECT_EQ(LevelProblem(store, pid, expected, true), "") << "1..n once the moves are done";
    }

    const int savedChunk = MyDataProvider::folderShiftChunkRows;
    const int savedInline = MyDataProvider::siblingFindRowsInline;
    const int savedFindChunk = MyDataProvider::siblingFindChunkRows;
};

enum class Find { WithinTheDelete, InSteps };

class NoteStoreFolderShift : public FolderShiftFixture, public testing::WithParamInterface<Find>
{
protected:
    void SetUp() override
    {
        FolderShiftFixture::SetUp();
        if (GetParam() == Find::InSteps)
            FindInSteps(100, 300);
    }
};

class NoteStoreSiblings : public FolderShiftFixture
{
protected:
    // A long table around short levels: `rows` notes under a note of their own.
    void AddFiller(int rows) { AddLevel(Add(0, 2), rows); }
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Finds, NoteStoreFolderShift,
                         testing::Values(Find::WithinTheDelete, Find::InSteps),
                         [](const testing::TestParamInfo<Find>& info) {
                             return info.param == Find::InSteps ? "InSteps" : "WithinTheDelete";
                         });

TEST_F(NoteStoreSiblings, AShortLevelIsDoneWithinTheDelete)
{
    const std::vector<int> level = AddLevel(firstNote, 4);
    const std::vector<int> others = AddLevel(0, 3); // top level: 1 (the first note) and these

    ASSERT_TRUE(store.DeleteNote(level[1]));
    EXPECT_FALSE(store.IsFolderShiftPending());
    EXPECT_EQ(Positions({level[0], level[2], level[3]}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Positions(others), (std::vector<int>{1, 2, 3})) << "other levels keep theirs";
}

TEST_F(NoteStoreSiblings, ALongTableLeavesEvenAShortLevelToTheSteps)
{
    FindInSteps(100, 300);
    AddFiller(1000);
    const std::vector<int> level = AddLevel(firstNote, 10);

    ASSERT_TRUE(store.DeleteNote(level[3]));
    EXPECT_FALSE(Exists(level[3]));
    ASSERT_TRUE(store.IsFolderShiftPending());
    const std::vector<int> expected = Without(level, {level[3]});
    EXPECT_EQ(Positions(expected), (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9, 10}));
    WaitForMovesChecking(firstNote, expected);
}

// Its moves would change the positions the earlier find has yet to read.
TEST_F(NoteStoreSiblings, ADeleteWhileAnotherIsStillFindingWaitsWithItsMoves)
{
    FindInSteps(100, 300);
    AddFiller(1000);
    const std::vector<int> level = AddLevel(firstNote, 10);
    ASSERT_TRUE(store.DeleteNote(level[6]));
    ASSERT_TRUE(store.IsFolderShiftPending());

    FindInSteps(1 << 30, 300); // this one finds its own siblings at once
    ASSERT_TRUE(store.DeleteNote(level[1]));
    const std::vector<int> expected = Without(level, {level[6], level[1]});
    EXPECT_EQ(Positions(expected), (std::vector<int>{1, 3, 4, 5, 6, 8, 9, 10}));
    WaitForMovesChecking(firstNote, expected);
}

// Rows naming a deleted note as parent that the caller did not list (a tree
// out of step with a damaged file) go with it, as its children always did.
TEST_F(NoteStoreSiblings, ChildrenFoundAfterTheDeleteGoWithTheNote)
{
    for (const bool childListed : {false, true}) {
        SCOPED_TRACE(childListed ? "the child listed, not the grandchild" : "nothing listed");
        TearDown();
        store.Close();
        ASSERT_TRUE(wxRemoveFile(dir / "notes.db"));
        SetUp();
        FindInSteps(100, 300);
        const int note = Add(firstNote, 1);
        const int sibling = Add(firstNote, 2);
        AddFiller(1000); // the children lie beyond what the delete reads itself
        const int child = Add(note, 1);
        const int grandchild = Add(child, 1);

        ASSERT_TRUE(childListed ? store.DeleteNoteAndBelow(note, {child})
                                : store.DeleteNote(note, false));
        EXPECT_FALSE(Exists(note));
        EXPECT_EQ(Exists(child), !childListed);
        EXPECT_TRUE(Exists(grandchild));
        WaitForMovesChecking(firstNote, {sibling});
        EXPECT_FALSE(Exists(child));
        EXPECT_FALSE(Exists(grandchild));
        EXPECT_EQ(store.deletedCount, 3u);
        EXPECT_EQ(store.db->ExecuteScalar("SELECT count(*) FROM notes3 WHERE pid<>0 AND pid NOT "
                                          "IN (SELECT id FROM notes3);"),
                  0)
            << "no orphan rows";
    }
}

TEST_P(NoteStoreFolderShift, ALongLevelIsInOrderAtEveryStepAndEndsDense)
{
    const std::vector<int> level = AddLevel(firstNote, kLevel);
    const int middle = level[kLevel / 2];

    ASSERT_TRUE(store.DeleteNote(middle));
    EXPECT_FALSE(Exists(middle));
    ASSERT_TRUE(store.IsFolderShiftPending());
    const std::vector<int> expected = Without(level, {middle});
    EXPECT_EQ(LevelProblem(store, firstNote, expected, false), "");
    EXPECT_EQ(Row(level[kLevel / 2 + 1]).folderpos, kLevel / 2 + 2)
        << "the delete left a long level to the steps";
    // Steps until the first has moved: a find under way moves nothing, and
    // the lowest moves first.
    for (int step = 0; step < 1000 && Row(level[kLevel / 2 + 1]).folderpos == kLevel / 2 + 2;
         ++step) {
        EXPECT_EQ(Row(level[kLevel - 1]).folderpos, kLevel) << "a later one moved first";
        store.FolderShiftStep();
        EXPECT_EQ(LevelProblem(store, firstNote, expected, false), "");
    }
    EXPECT_EQ(Row(level[kLevel / 2 + 1]).folderpos, kLevel / 2 + 1);
    WaitForMovesChecking(firstNote, expected);
}

TEST_P(NoteStoreFolderShift, SeveralDeletesInARowStayIndependent)
{
    const std::vector<int> level = AddLevel(firstNote, kLevel);
    // Below, inside and above the moves the first delete leaves waiting.
    const std::vector<int> gone = {level[1000], level[1000 + 3 * kChunk], level[10],
                                   level[kLevel - 1], level[4000]};
    for (int id : gone)
        ASSERT_TRUE(store.DeleteNote(id));
    const std::vector<int> expected = Without(level, gone);
    EXPECT_EQ(LevelProblem(store, firstNote, expected, false), "");
    WaitForMovesChecking(firstNote, expected);
}

TEST_P(NoteStoreFolderShift, OtherPositionWritesNeverMeetAWaitingMove)
{
    struct Case
    {
        const char* what;
        std::function<void(const std::vector<int>&)> write;
        std::function<std::vector<int>(const std::vector<int>&, int)> order; // after the write
    };
    const std::vector<Case> cases = {
        {"an insert at a place renumbers the level from its list",
         [this](const std::vector<int>& rest) {
             const int id = store.AddNoteAt(firstNote, 3, rest, "new", "", 1);
             ASSERT_GT(id, 0);
         },
         [](std::vector<int> rest, int newest) {
             rest.insert(rest.begin() + 3, newest);
             return rest;
         }},
        {"a note appended after the last position",
         [this](const std::vector<int>&) {
             Add(firstNote, store.NextFolderPos(firstNote));
             if (GetParam() == Find::WithinTheDelete) { // a find under way does not know the end
                 EXPECT_TRUE(store.IsFolderShiftPending()) << "an append needs no wait";
             }
         },
         [](std::vector<int> rest, int newest) {
             rest.push_back(newest);
             return rest;
         }},
        {"a note added at a given position",
         [this](const std::vector<int>&) { Add(firstNote, 3000); },
         [](std::vector<int> rest, int newest) { // moved first: 3000 is then taken twice
             rest.insert(rest.begin() + 3000, newest);
             return rest;
         }},
        {"a move of another note into the level",
         [this](const std::vector<int>&) {
             const int other = Add(0, 2);
             wxSQLite3Transaction transaction(store.db.get());
             ASSERT_TRUE(store.SetParent(other, firstNote));
             ASSERT_TRUE(store.SetFolderPos(other, kLevel + 1));
             transaction.Commit();
         },
         [](std::vector<int> rest, int newest) {
             rest.push_back(newest);
             return rest;
         }},
        {"a copy of a note into the level",
         [this](const std::vector<int>& rest) {
             ASSERT_GT(store.CopyItem(rest[0], firstNote, 1, wxDateTime::Now()), 0);
         },
         [](std::vector<int> rest, int newest) {
             rest.insert(rest.begin() + 1, newest); // 1 is taken twice: the older row first
             return rest;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        store.Close();
        ASSERT_TRUE(wxRemoveFile(dir / "notes.db"));
        SetUp();
        const std::vector<int> level = AddLevel(firstNote, kLevel);
        ASSERT_TRUE(store.DeleteNote(level[100]));
        ASSERT_TRUE(store.IsFolderShiftPending());
        const std::vector<int> rest = Without(level, {level[100]});

        c.write(rest);
        const int newest = store.db->ExecuteScalar("SELECT max(id) FROM notes3;");
        const std::vector<int> expected = c.order(rest, newest);
        std::string problem;
        ASSERT_TRUE(WaitFor([&] {
            if (problem.empty()) {
                std::vector<int> ids, positions;
                ReadLevel(store, firstNote, ids, positions);
                if (ids != expected)
                    problem = "the order changed";
                for (size_t i = 1; i < positions.size() && problem.empty(); ++i)
                    if (positions[i] < positions[i - 1])
                        problem = "positions fall";
            }
            return !store.IsFolderShiftPending();
        }, 60000));
        EXPECT_EQ(problem, "");
        std::vector<int> ids, positions;
        ReadLevel(store, firstNote, ids, positions);
        EXPECT_EQ(ids, expected);
    }
}

TEST_P(NoteStoreFolderShift, ClosingFinishesTheMoves)
{
    const std::vector<int> level = AddLevel(firstNote, kLevel);
    ASSERT_TRUE(store.DeleteNote(level[7]));
    ASSERT_TRUE(store.IsFolderShiftPending());
    store.Close();
    EXPECT_FALSE(store.IsFolderShiftPending());

    MyDataProvider again;
    ASSERT_TRUE(again.Open(dir / "notes.db", wxString()));
    EXPECT_EQ(LevelProblem(again, firstNote, Without(level, {level[7]}), true), "");
}

// Children are killed at growing moments while the moves run; every file
// they leave passes the integrity check and holds the level in its order,
// with gaps at most.
TEST_P(NoteStoreFolderShift, AKillBetweenStepsLeavesTheOrderWithGapsOnly)
{
    const wxString text(wxString('z', 2000));
    const std::vector<int> level = AddLevel(firstNote, 2000, text);
    const int doomed = level[500];
    store.Close();
    int partial = 0;
    for (int delayMs = 0; delayMs <= 300; delayMs += 30) {
        const wxString path = dir / wxString::Format("copy-%d.db", delayMs);
        ASSERT_TRUE(wxCopyFile(dir / "notes.db", path));
        RunKilledAfter(delayMs, [&] {
            MyDataProvider killed;
            if (killed.Open(path, wxString()) && killed.DeleteNote(doomed))
                while (killed.FolderShiftStep()) // what the timer does, paced
                    usleep(3000);
        });

        MyDataProvider left;
        ASSERT_TRUE(left.Open(path, wxString()));
        EXPECT_EQ(left.db->ExecuteQuery("PRAGMA integrity_check;").GetAsString(0), "ok");
        const bool deleted = left.db->ExecuteScalar(
                                 wxString::Format("SELECT count(*) FROM notes3 WHERE id=%d;",
                                                  doomed)) == 0;
        const std::vector<int> expected = deleted ? Without(level, {doomed}) : level;
        EXPECT_EQ(LevelProblem(left, firstNote, expected, false), "")
            << "killed after " << delayMs << " ms";
        if (deleted && !LevelProblem(left, firstNote, expected, true).empty())
            ++partial;
        left.Close();
    }
    EXPECT_GT(partial, 0) << "no kill came between two steps";
}
