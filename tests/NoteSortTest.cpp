// The Sort notes command through its dialog: every combination of target,
// key, order, folders first and recursion on a level whose names differ only
// in case, whose times tie and hold values that do not parse; the tree and the
// database agree afterwards, and the choices are remembered.
#include "Core/MyTWTextCtrl.h"
#include "Gui/SortOptionsDlg.h"
#include "support/NoteCommandsFixture.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <set>

namespace
{
// Finds the control by id among the dialog's children and casts it with wxStaticCast.
wxRadioButton& Radio(wxDialog& dialog, int id)
{
    return *wxStaticCast(dialog.FindWindow(id), wxRadioButton);
}
wxCheckBox& Box(wxDialog& dialog, int id)
{
    return *wxStaticCast(dialog.FindWindow(id), wxCheckBox);
}

// `names` in the order `pattern` gives, where "a|b" is a group whose members
// tie and may come in either order.
bool MatchesOrder(const std::vector<std::string>& names, const std::vector<std::string>& pattern)
{
    // at walks names. Each group takes as many names as it has members, and they are compared as
    // multisets, so tied members may come in any order. For example, names Beta, alpha, Alpha,
    // beta against Beta, alpha, beta|Alpha: the first two match singly, then {Alpha, beta} equals
    // {beta, Alpha}, and at ends at 4, the size, so the result is true.
    size_t at = 0;
    for (const std::string& group : pattern) {
        std::multiset<std::string> wanted, got;
        wxStringTokenizer members(group, "|");
        while (members.HasMoreTokens())
            wanted.insert(members.GetNextToken().utf8_string());
        for (size_t i = 0; i < wanted.size(); ++i, ++at) {
            // The names ran out before the group was filled.
            if (at >= names.size())
                return false;
            got.insert(names[at]);
        }
        if (got != wanted)
            return false;
    }
    // Names left over after the last group also fail the match.
    return at == names.size();
}

// Names each followed by a space, for failure messages.
std::string Joined(const std::vector<std::string>& names)
{
    std::string all;
    for (const std::string& name : names)
        all += name + " ";
    return all;
}
} // namespace

class NoteSort : public NoteCommandsFixture
{
protected:
    // Builds the Box level and the level below alpha through a second provider on the same file,
    // before any frame opens.
    void SetUp() override
    {
        NoteCommandsFixture::SetUp();
        box = AddNote("Box", "");
        struct Row
        {
            const char* name;
            const char* created;
            const char* modified;
            int pid;
        };
        // Inserted in this order; "alpha" is the only folder of the level.
        const Row rows[] = {
            {"beta", "2021-01-02 00:00:00", "2021-03-01 00:00:00", box},
            {"Alpha", "garbage", "2021-03-01 00:00:00", box},
            {"alpha", "2021-01-01 00:00:00", "2021-02-01 00:00:00", box},
            {"Beta", "2021-01-03 00:00:00", "not a time", box},
            {"y", "2021-05-01 00:00:00", "2021-06-02 00:00:00", -1},
            {"X", "2021-05-02 00:00:00", "2021-06-01 00:00:00", -1},
        };
        MyDataProvider store;
        ASSERT_TRUE(store.Open(dbPath, wxString()));
        for (const Row& row : rows) {
            // -1 stands for alpha, whose id exists only once its row has been inserted earlier in
            // this loop.
            const int pid = row.pid == -1 ? ids["alpha"] : row.pid;
            // One past the rows already under pid: 1 to 4 under Box and 1 to 2 under alpha, in
            // insertion order.
            const int position =
                store.db->ExecuteScalar(wxString::Format("SELECT count(*) FROM notes3 WHERE pid=%d;", pid)) + 1;
            const int id = store.AddNote(pid, position, row.name, "", 1);
            ids[row.name] = id;
            // AddNote stamps the current time, so both times are overwritten with the row's
            // values, bound so that the unparsable strings are stored as they are.
            wxSQLite3Statement st =
                store.db->PrepareStatement("UPDATE notes3 SET created=?, modified=? WHERE id=?;");
            st.Bind(1, row.created);
            st.Bind(2, row.modified);
            st.Bind(3, id);
            st.ExecuteUpdate();
        }
    }

    /// Puts every level back in the order the notes were made.
    void RestoreOrder()
    {
        // Rewrites the insertion positions and reloads the tree from the store, so every
        // combination starts from the same order.
        int position = 0;
        for (const char* name : {"beta", "Alpha", "alpha", "Beta"})
            Db().ExecuteUpdate(wxString::Format("UPDATE notes3 SET folderpos=%d WHERE id=%d;",
                                                ++position, ids[name]));
        Db().ExecuteUpdate(wxString::Format("UPDATE notes3 SET folderpos=1 WHERE id=%d;", ids["y"]));
        Db().ExecuteUpdate(wxString::Format("UPDATE notes3 SET folderpos=2 WHERE id=%d;", ids["X"]));
        frame->treeCtrl->ReloadFromStore(*frame->dataProvider);
    }

    // Texts of the direct children of the note's item, in tree order.
    std::vector<std::string> ChildNames(int id)
    {
        std::vector<std::string> names;
        const wxTreeItemId parent = frame->treeCtrl->FindItemById(id);
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = frame->treeCtrl->GetFirstChild(parent, cookie); child.IsOk();
             child = frame->treeCtrl->GetNextChild(parent, cookie))
            names.push_back(frame->treeCtrl->GetItemText(child).utf8_string());
        return names;
    }

    int box = 0;
    std::map<std::string, int> ids;
};

TEST_F(NoteSort, EveryCombinationOfTheDialogSortsTheTreeAndTheDatabaseAlike)
{
    using Order = std::vector<std::string>;
    // [key][descending][folders first]: the level of Box.
    const Order level[3][2][2] = {
        {{{"Alpha", "Beta", "alpha", "beta"}, {"alpha", "Alpha", "Beta", "beta"}},
         {{"beta", "alpha", "Beta", "Alpha"}, {"alpha", "beta", "Beta", "Alpha"}}},
        {{{"Alpha", "alpha", "beta", "Beta"}, {"alpha", "Alpha", "beta", "Beta"}},
         {{"Beta", "beta", "alpha", "Alpha"}, {"alpha", "Beta", "beta", "Alpha"}}},
        {{{"Beta", "alpha", "beta|Alpha"}, {"alpha", "Beta", "beta|Alpha"}},
         {{"beta|Alpha", "alpha", "Beta"}, {"alpha", "beta|Alpha", "Beta"}}},
    };
    // [key][descending]: the level below "alpha", when the sort is recursive.
    const Order below[3][2] = {
        {{"X", "y"}, {"y", "X"}},
        {{"y", "X"}, {"X", "y"}},
        {{"X", "y"}, {"y", "X"}},
    };
    // Reading the tables: key 0 orders names by character code, capitals first (Alpha, Beta,
    // alpha, beta). Key 1 orders created, where Alpha's "garbage" comes before every date. Key 2
    // orders modified, where Beta's "not a time" comes first and beta and Alpha tie on 2021-03-01.
    // Folders first lifts alpha, the only note with children, to the front in either direction.
    OpenFrame();
    // All zeros are what the dialog must show before any choice was saved; after that, each run
    // carries the previous run's choices.
    int saved[5] = {0, 0, 0, 0, 0}; // target, key, recursive, folders first, descending
    // 2 x 3 x 2 x 2 x 2 = 48 runs, each starting from the restored order.
    for (int target = 0; target < 2; ++target)
        for (int key = 0; key < 3; ++key)
            for (int descending = 0; descending < 2; ++descending)
                for (int foldersFirst = 0; foldersFirst < 2; ++foldersFirst)
                    for (int recursive = 0; recursive < 2; ++recursive) {
        SCOPED_TRACE(testing::Message() << "target " << target << " key " << key << " descending "
                                        << descending << " folders first " << foldersFirst
                                        << " recursive " << recursive);
        RestoreOrder();
        // The sub-notes of Box, or the level of a note without sub-notes.
        SelectNote(target == 1 ? box : ids["Beta"]);
        // The callback runs once the dialog shows: it first checks that the dialog offers the last
        // saved choices, then sets this run's.
        answers.Drive<CSortOptionsDlg>(
            [&](CSortOptionsDlg& dialog) {
                // Sub-notes can be chosen only for Box, which has children; Beta has none.
                EXPECT_EQ(Radio(dialog, CSortOptionsDlg::ID_SUB_NOTES).IsEnabled(), target == 1);
                // When sub-notes are chosen for Beta, the target still shows 0, whatever was
                // saved.
                EXPECT_EQ(dialog.GetTarget(), target == 1 ? saved[0] : 0);
                EXPECT_EQ(dialog.GetSortBy(), saved[1]) << "as chosen the last time";
                EXPECT_EQ(dialog.IsRecursive(), bool(saved[2]));
                EXPECT_EQ(dialog.IsFolderFirst(), bool(saved[3]));
                EXPECT_EQ(dialog.IsDescending(), bool(saved[4]));
                Radio(dialog, target == 1 ? CSortOptionsDlg::ID_SUB_NOTES
                                          : CSortOptionsDlg::ID_CURRENT_LEVEL)
                    .SetValue(true);
                // The sort key radios have consecutive ids starting at ID_BY_NAME.
                Radio(dialog, CSortOptionsDlg::ID_BY_NAME + key).SetValue(true);
                Box(dialog, CSortOptionsDlg::ID_RECURSIVE).SetValue(recursive);
                Box(dialog, CSortOptionsDlg::ID_FOLDER_FIRST).SetValue(foldersFirst);
                Box(dialog, CSortOptionsDlg::ID_DESCENDING).SetValue(descending);
            },
            wxID_OK);
        Command(ID_SORT_NOTES);
        EXPECT_TRUE(answers.EachFoundModalFlag());
        EXPECT_FALSE(frame->isModalDialogShown);

        EXPECT_TRUE(MatchesOrder(ChildNames(box), level[key][descending][foldersFirst]))
            << Joined(ChildNames(box));
        // Without recursion, the level below alpha keeps its stored order y, X.
        const Order expectedBelow = recursive ? below[key][descending] : Order{"y", "X"};
        EXPECT_EQ(ChildNames(ids["alpha"]), expectedBelow);
        // The fixture's stored and shown lines must match, so the sort reached the database.
        EXPECT_EQ(Stored(), Shown()) << "the database holds the tree's order";
        // The selection stays on the note the sort started from.
        EXPECT_EQ(SelectedNote(), target == 1 ? box : ids["Beta"]);

        // Kept in the order of saved, for the next run's dialog checks.
        const int now[5] = {target, key, recursive, foldersFirst, descending};
        std::copy(std::begin(now), std::end(now), std::begin(saved));
        EXPECT_EQ(Settings().ReadLong("/Options/SortOptions/Target", -1), target);
        EXPECT_EQ(Settings().ReadLong("/Options/SortOptions/SortBy", -1), key);
        // Each default is the opposite of the expected value, so a missing entry fails.
        EXPECT_EQ(Settings().ReadBool("/Options/SortOptions/Recursive", !recursive), bool(recursive));
        EXPECT_EQ(Settings().ReadBool("/Options/SortOptions/FolderFirst", !foldersFirst),
                  bool(foldersFirst));
        EXPECT_EQ(Settings().ReadBool("/Options/SortOptions/Descending", !descending),
                  bool(descending));
    }
    const Lines last = Shown();
    // After a restart, the tree read back from the file must show the last sorted order.
    Restart();
    EXPECT_EQ(Shown(), last);
}

TEST_F(NoteSort, ACancelledSortChangesNothing)
{
    OpenFrame();
    SelectNote(box);
    const Lines before = Shown();
    answers.Drive<CSortOptionsDlg>(
        [](CSortOptionsDlg& dialog) {
            Radio(dialog, CSortOptionsDlg::ID_SUB_NOTES).SetValue(true);
            Box(dialog, CSortOptionsDlg::ID_DESCENDING).SetValue(true);
        },
        wxID_CANCEL);
    Command(ID_SORT_NOTES);
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(Stored(), before);
    // A cancelled dialog writes none of the five settings.
    for (const char* key : {"Target", "SortBy", "Recursive", "FolderFirst", "Descending"})
        EXPECT_FALSE(Settings().HasEntry(wxString("/Options/SortOptions/") + key)) << key;
    EXPECT_FALSE(frame->isModalDialogShown);
}

// The database refuses the new order: the tree shows the stored one again.
TEST_F(NoteSort, ASortTheDatabaseRefusesLeavesTheStoredOrder)
{
    OpenFrame();
    SelectNote(box);
    // Typed text in Box must still reach the store after the sort is refused.
    Type("kept ");
    const Lines before = Stored();
    // Every folderpos update fails, so the new order cannot be written.
    Db().ExecuteUpdate("CREATE TRIGGER refuse BEFORE UPDATE OF folderpos ON notes3 "
                       "BEGIN SELECT RAISE(FAIL, 'refused'); END;");
    answers.Drive<CSortOptionsDlg>(
        [](CSortOptionsDlg& dialog) { Radio(dialog, CSortOptionsDlg::ID_SUB_NOTES).SetValue(true); },
        wxID_OK);
    Command(ID_SORT_NOTES);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Shown(), before);
    // The tree falls back to the stored order, and the selection stays on Box.
    EXPECT_EQ(SelectedNote(), box);
    EXPECT_EQ(StoredText(box), "kept ");
}

// A sort that comes while the notes after a deleted one still wait to move
// up numbers the level afresh; the waiting moves never touch it afterwards.
TEST_F(NoteSort, ASortWhileADeleteStillMovesNotesKeepsTheSortedOrder)
{
    // With one row per step, moving up the 499 notes after the deleted one takes many steps, so
    // the shift is still pending when the sort runs.
    const int savedChunk = MyDataProvider::folderShiftChunkRows;
    MyDataProvider::folderShiftChunkRows = 1;
    int longLevel = 0;
    std::vector<int> notes;
    {
        MyDataProvider store;
        ASSERT_TRUE(store.Open(dbPath, wxString()));
        longLevel = store.AddNote(0, 3, "Long", "", 1);
        // One transaction around the 600 inserts.
        wxSQLite3Transaction transaction(store.db.get());
        for (int i = 0; i < 600; ++i) // named backwards, so that the sort turns them round
            notes.push_back(store.AddNote(longLevel, i + 1, wxString::Format("n%03d", 599 - i), "", 1));
        transaction.Commit();
    }
    OpenFrame();
    SelectNote(notes[100]);
    // Deleting the 101st of 600 notes leaves 499 notes to move up by one.
    CommandAnsweringBox(ID_DELETE_NOTE, wxID_OK);
    ASSERT_TRUE(frame->dataProvider->IsFolderShiftPending());

    SelectNote(longLevel);
    answers.Drive<CSortOptionsDlg>(
        [](CSortOptionsDlg& dialog) { Radio(dialog, CSortOptionsDlg::ID_SUB_NOTES).SetValue(true); },
        wxID_OK);
    ASSERT_TRUE(frame->dataProvider->IsFolderShiftPending()) << "still waiting at the sort";
    Command(ID_SORT_NOTES);
    const std::vector<std::string> sorted = ChildNames(longLevel);
    // 599 notes remain, n000 to n599 without the deleted n499, in ascending name order.
    ASSERT_EQ(sorted.size(), 599u);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    EXPECT_EQ(Stored(), Shown());
    // Waits up to 30 seconds for the pending moves to finish.
    ASSERT_TRUE(WaitFor([&] { return !frame->dataProvider->IsFolderShiftPending(); }, 30000));
    EXPECT_EQ(Stored(), Shown()) << "1..n in the sorted order, also after the moves' time";
    // Puts the shared step size back for later tests.
    MyDataProvider::folderShiftChunkRows = savedChunk;
}
