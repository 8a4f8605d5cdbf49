/*
 * Exercises the notes tree control. Walks items in pre-order with and without wrap, reads and
 * writes per-item records (ids, positions, times), finds items by id, and lists branch ids for a
 * delete. Places items by index, keeps sibling answers right on a long level through every kind of
 * change, and sorts by name, by time and with folders first. Stores a sorted order back to the
 * store and answers navigation keys while another window keeps the focus. TreeItems builds levels
 * by hand under a hidden root, WalkTree adds a fixed small tree, and the NotesTree tests fill the
 * tree from the store.
 */
#include "NotesTreeFixture.h"

#include <wx/textctrl.h>

#include <algorithm>
#include <map>
#include <set>

namespace
{
using Lines = std::vector<std::string>;

// A tree built by hand: each label's item, under the hidden root.
class TreeItems : public NotesTree
{
protected:
    void SetUp() override
    {
        NotesTree::SetUp();
        // Every Add without a parent lands under this root.
        root = tree->AddRootItem("Notes", 0);
    }
    wxTreeItemId Add(const wxString& label, const wxTreeItemId& parent = wxTreeItemId(),
                     const wxDateTime& modified = wxDateTime::Now())
    {
        // ++lastId numbers the items 1, 2, … in the order they are added, and the created and
        // modified times both get `modified`.
        const wxTreeItemId item = tree->AppendNoteItem(label, ++lastId, modified, modified,
                                                       parent.IsOk() ? parent : root);
        // A repeated label overwrites its entry, so items holds the last item added under that
        // label.
        items[label] = item;
        return item;
    }
    std::vector<wxString> Labels(const wxTreeItemId& parent) const
    {
        std::vector<wxString> labels;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
             child = tree->GetNextChild(parent, cookie))
            labels.push_back(tree->GetItemText(child));
        return labels;
    }
    // The labels met by repeated GetNextItem or GetPrevItem from `from`.
    std::vector<wxString> Walk(wxTreeItemId from, bool forward, bool wrap, size_t most = 20)
    {
        std::vector<wxString> labels;
        // The walk ends after `most` labels or at the first invalid item, whichever comes first;
        // starting from an invalid item begins at the first item forward or the last one backward.
        for (wxTreeItemId at = from; labels.size() < most;) {
            at = forward ? tree->GetNextItem(at, wrap) : tree->GetPrevItem(at, wrap);
            if (!at.IsOk())
                break;
            labels.push_back(tree->GetItemText(at));
        }
        return labels;
    }

    wxTreeItemId root;
    std::map<wxString, wxTreeItemId> items;
    int lastId = 0;
};

// A: A1 (A1a), A2; B; C (C1), with A and C collapsed.
class WalkTree : public TreeItems
{
protected:
    void SetUp() override
    {
        TreeItems::SetUp();
        const wxTreeItemId a = Add("A"), a1 = Add("A1", a);
        Add("A1a", a1);
        Add("A2", a);
        Add("B");
        Add("C1", Add("C"));
    }
};
} // namespace

TEST_F(WalkTree, NextItemWalksEveryItemInPreOrder)
{
    // Collapsed A and C are still descended into, because the walk ignores expansion.
    EXPECT_EQ(Walk(wxTreeItemId(), true, false),
              (std::vector<wxString>{"A", "A1", "A1a", "A2", "B", "C", "C1"}));
    // With wrap, the step after the last item C1 returns to the first item A.
    EXPECT_EQ(Walk(items["C1"], true, true, 2), (std::vector<wxString>{"A", "A1"}));
    EXPECT_FALSE(tree->GetNextItem(items["C1"], false).IsOk());
}

TEST_F(WalkTree, PrevItemWalksBackAndNeverReturnsTheRoot)
{
    EXPECT_EQ(Walk(wxTreeItemId(), false, false),
              (std::vector<wxString>{"C1", "C", "B", "A2", "A1a", "A1", "A"}));
    EXPECT_FALSE(tree->GetPrevItem(items["A"], false).IsOk());
    // Backward from the first item, wrap lands on the last item instead of the root.
    EXPECT_EQ(tree->GetItemText(tree->GetPrevItem(items["A"], true)), "C1");
}

TEST_F(WalkTree, RecordFunctions)
{
    EXPECT_EQ(tree->GetFolderPos(items["A"]), 1);
    EXPECT_EQ(tree->GetFolderPos(items["A2"]), 2);
    EXPECT_EQ(tree->GetFolderPos(items["C"]), 3);
    // An invalid item yields 1000, as asserted here.
    EXPECT_EQ(tree->GetFolderPos(wxTreeItemId()), 1000);

    tree->UnselectAll();
    // With no selection the id is 0, the same as the root's.
    EXPECT_EQ(tree->GetItemDataID(), 0) << "no selection";
    EXPECT_EQ(tree->GetItemDataID(root), 0);
    tree->SelectItem(items["B"]);
    EXPECT_EQ(tree->GetItemDataID(), tree->GetItemDataID(items["B"]));

    // Id 0 is the root's, yet the search skips it.
    EXPECT_FALSE(tree->FindItemById(0).IsOk()) << "the hidden root is never found";
    const int a1a = tree->GetItemDataID(items["A1a"]);
    EXPECT_EQ(tree->FindItemById(a1a), items["A1a"]);
    EXPECT_EQ(tree->FindItemById(a1a, items["A"]), items["A1a"]);
    // Only the subtree below the start item is searched.
    EXPECT_FALSE(tree->FindItemById(a1a, items["C"]).IsOk());
    EXPECT_FALSE(tree->FindItemById(tree->GetItemDataID(items["A"]), items["A"]).IsOk())
        << "the start item itself is not compared";

    tree->SetItemDataID(items["B"], 4711);
    EXPECT_EQ(tree->FindItemById(4711), items["B"]);
    const wxDateTime created(1, wxDateTime::Feb, 2001), modified(3, wxDateTime::Mar, 2003);
    // A null pointer leaves that time alone, so the second call keeps the created time set by the
    // first.
    tree->SetItemDataTime(items["B"], &created, nullptr);
    tree->SetItemDataTime(items["B"], nullptr, &modified);
    EXPECT_EQ(tree->GetNoteData(items["B"])->created, created);
    EXPECT_EQ(tree->GetNoteData(items["B"])->modified, modified);
    EXPECT_EQ(tree->GetNoteData(root)->created.GetTicks(), 0);
}

// What a delete takes with the note: every item below it, collapsed or not,
// each after its parent.
TEST_F(WalkTree, BranchIdsListEveryItemBelowParentsFirst)
{
    auto id = [this](const char* label) { return tree->GetItemDataID(items[label]); };
    const std::vector<int> below = tree->GetBranchIds(items["A"]);
    EXPECT_EQ(std::set<int>(below.begin(), below.end()),
              (std::set<int>{id("A1"), id("A1a"), id("A2")}));
    EXPECT_EQ(below.size(), 3u);
    EXPECT_LT(std::find(below.begin(), below.end(), id("A1")) - below.begin(),
              std::find(below.begin(), below.end(), id("A1a")) - below.begin());
    EXPECT_EQ(tree->GetBranchIds(items["C"]), (std::vector<int>{id("C1")}));
    EXPECT_TRUE(tree->GetBranchIds(items["B"]).empty());
    // The root's branch is every item in the tree, 7 in all.
    EXPECT_EQ(tree->GetBranchIds(root).size(), 7u);
}

TEST_F(TreeItems, AppendNoteItemPlacesByIndex)
{
    Add("b");
    Add("c");
    const wxDateTime now = wxDateTime::Now();
    tree->AppendNoteItem("a", 10, now, now, root, 0);
    tree->AppendNoteItem("end", 11, now, now, root, 99);
    // The index counts the items present at the call: after "a" the level is a, b, c, so index 2
    // goes before c; 99 is past the end and appends.
    tree->AppendNoteItem("b2", 12, now, now, root, 2);
    EXPECT_EQ(Labels(root), (std::vector<wxString>{"a", "b", "b2", "c", "end"}));
}

// Long levels answer sibling questions from an index; it must follow every
// change of the level.
TEST_F(TreeItems, SiblingsOfALongLevelFollowEveryChange)
{
    // 100 siblings make the level long enough to be answered from the index.
    for (int i = 0; i < 100; ++i)
        Add(wxString::Format("n%03d", i));
    // The cookie walk is the reference: each item's neighbours and 1-based position must match it.
    auto check = [&](const char* when) {
        std::vector<wxTreeItemId> level;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(root, cookie); c.IsOk();
             c = tree->GetNextChild(root, cookie))
            level.push_back(c);
        for (size_t i = 0; i < level.size(); ++i) {
            const wxTreeItemId next = i + 1 < level.size() ? level[i + 1] : wxTreeItemId();
            const wxTreeItemId prev = i > 0 ? level[i - 1] : wxTreeItemId();
            ASSERT_EQ(tree->GetNextSibling(level[i]), next) << when << " " << i;
            ASSERT_EQ(tree->GetPrevSibling(level[i]), prev) << when << " " << i;
            ASSERT_EQ(tree->GetFolderPos(level[i]), static_cast<int>(i) + 1) << when;
        }
    };
    check("appended");
    const wxDateTime now = wxDateTime::Now();
    tree->AppendNoteItem("inserted", 500, now, now, root, 50);
    check("after an insert");
    // InsertItem with a previous item puts the new one right after n010.
    tree->InsertItem(root, items["n010"], "after n010");
    check("after an insert after");
    tree->Delete(items["n020"]);
    check("after a delete");
    tree->SortItems(root, false, CMyTWTreeCtrl::SortByName, true, false);
    check("after a sort");
    // Refilling after emptying the level checks that no entry of the old items survives.
    tree->DeleteChildren(root);
    for (int i = 0; i < 40; ++i)
        Add(wxString::Format("m%03d", i));
    check("after refilling");
}

// ---------------------------------------------------------------------------
// Sorting

TEST_F(TreeItems, NameSortIsOrdinalByUtf16CodeUnits)
{
    const wxString labels[] = {"b", "B", "ab", "a", "Z", L"\xFF21", L"\x00E9",
                               wxString::FromUTF8("\xF0\x9F\x98\x80"), "a b", ""};
    for (const wxString& label : labels)
        Add(label);
    tree->SortItems(root, false, CMyTWTreeCtrl::SortByName, false, false);
    // U+1F600 is written with surrogates (D83D DE00): after U+00E9, before U+FF21.
    const std::vector<wxString> ascending = {"", "B", "Z", "a", "a b", "ab", "b", L"\x00E9",
                                             wxString::FromUTF8("\xF0\x9F\x98\x80"),
                                             L"\xFF21"};
    // Ordinal by code unit: uppercase comes before lowercase ('B' before 'a'), "" comes first, and
    // "a b" precedes "ab" because a space is lower than 'b'.
    EXPECT_EQ(Labels(root), ascending);
    tree->SortItems(root, false, CMyTWTreeCtrl::SortByName, true, false);
    // No two labels tie, so descending is the exact reverse.
    EXPECT_EQ(Labels(root), std::vector<wxString>(ascending.rbegin(), ascending.rend()));
}

TEST_F(TreeItems, FoldersFirstKeepsTheChosenOrderInBothGroups)
{
    for (const char* label : {"d", "C", "b", "A"})
        Add(label);
    // Giving d and b a child makes them folders.
    Add("child", items["d"]);
    Add("child", items["b"]);
    tree->SortItems(root, false, CMyTWTreeCtrl::SortByName, false, true);
    // Folders b, d come first, then A, C, each group in ordinal order; descending reverses within
    // each group, but the folders stay first.
    EXPECT_EQ(Labels(root), (std::vector<wxString>{"b", "d", "A", "C"}));
    tree->SortItems(root, false, CMyTWTreeCtrl::SortByName, true, true);
    EXPECT_EQ(Labels(root), (std::vector<wxString>{"d", "b", "C", "A"}));
    // SortItems keeps its last arguments in these fields.
    EXPECT_TRUE(tree->sortFoldersFirst && tree->sortDescending && !tree->sortRecursive);

    tree->SortItems(root, false, 7, false, true); // an unknown key: all equal but folders
    const std::vector<wxString> order = Labels(root);
    // With an unknown key, all items tie apart from the folder grouping, so only the first two are
    // checked, as a set.
    EXPECT_EQ(std::set<wxString>(order.begin(), order.begin() + 2), (std::set<wxString>{"b", "d"}));
}

TEST_F(TreeItems, TimeSortPutsAnInvalidTimeFirst)
{
    Add("late", root, wxDateTime(1, wxDateTime::Jan, 2024));
    Add("invalid", root, wxDateTime());
    Add("early", root, wxDateTime(1, wxDateTime::Jan, 2001));
    tree->SortItems(root, false, CMyTWTreeCtrl::SortByModified, false, false);
    // An invalid time sorts before any valid time in ascending order and last in descending order.
    EXPECT_EQ(Labels(root), (std::vector<wxString>{"invalid", "early", "late"}));
    tree->SortItems(root, false, CMyTWTreeCtrl::SortByModified, true, false);
    EXPECT_EQ(Labels(root), (std::vector<wxString>{"late", "early", "invalid"}));
    // Add set created equal to modified, so moving late's created to 1999 makes it the earliest
    // valid one: invalid, late, early.
    tree->GetNoteData(items["late"])->created = wxDateTime(1, wxDateTime::Jan, 1999);
    tree->SortItems(root, false, CMyTWTreeCtrl::SortByCreated, false, false);
    EXPECT_EQ(Labels(root).front(), "invalid");
    EXPECT_EQ(Labels(root)[1], "late");
}

// Sorting, then storing the order: every sorted level is numbered 1..n and
// levels the sort did not touch keep their positions.
TEST_F(NotesTree, RecursiveSortRenumbersEverySortedLevel)
{
    // Arguments as the checks below confirm: id, parent id, position, name.
    Insert(1, 0, 4, "top b");
    Insert(2, 0, 9, "top a");
    Insert(3, 1, 5, "y");
    Insert(4, 1, 8, "x");
    Insert(5, 3, 7, "q");
    Insert(6, 3, 2, "p");
    Insert(7, 2, 6, "only child");
    ASSERT_TRUE(store.FillTree(tree, 0, wxTreeItemId()));
    const wxTreeItemId topB = tree->FindItemById(1);

    // Sorting recursively from top b sorts its level (x before y) and the level below y (p before
    // q).
    tree->SortItems(topB, true, CMyTWTreeCtrl::SortByName, false, false);
    // The third argument true makes the store renumber top b's level and the levels below it, each
    // 1..n.
    store.ResetFolderPosFromTreeToDataBase(tree, topB, true);
    EXPECT_EQ(Dump(), (Lines{"1 top b", "  4 x", "  3 y", "    6 p", "    5 q", "2 top a",
                             "  7 only child"}));
    EXPECT_EQ((std::vector<int>{Position(4), Position(3), Position(6), Position(5)}),
              (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ((std::vector<int>{Position(1), Position(2), Position(7)}),
              (std::vector<int>{4, 9, 6}))
        << "levels outside the sort keep their positions";

    tree->SortItems(tree->GetRootItem(), false, CMyTWTreeCtrl::SortByName, false, false);
    // With false, only the root level is renumbered: top a becomes 1 and top b 2, while only child
    // keeps 6.
    store.ResetFolderPosFromTreeToDataBase(tree, tree->GetRootItem(), false);
    EXPECT_EQ((std::vector<int>{Position(1), Position(2), Position(7)}),
              (std::vector<int>{2, 1, 6}));
    EXPECT_TRUE(log.Errors().empty()) << log.AllErrors();
}

// ---------------------------------------------------------------------------
// Navigation keys on behalf of another window

TEST_F(WalkTree, NavigationKeysMoveTheSelectionAndLeaveTheFocus)
{
    // The editor holds the focus while the tree gets keys on its behalf.
    auto* editor = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, 300), wxSize(100, 50));
    tree->SetSize(0, 0, 200, 300);
    frame->Show();
    editor->SetFocus();
    // Lets the show and focus events run before the focused window is recorded.
    wxYield();
    wxWindow* focus = wxWindow::FindFocus();

    const int down = 0x28, up = 0x26, right = 0x27, left = 0x25, pageDown = 0x22;
    tree->SelectItem(items["A"]);
    // A is collapsed, so its children are skipped.
    tree->EmulateKeyPress(down);
    EXPECT_EQ(tree->GetSelection(), items["B"]) << "the collapsed A is stepped over";
    tree->EmulateKeyPress(up);
    EXPECT_EQ(tree->GetSelection(), items["A"]);
    // The first right expands A; the second moves into its first child. Left mirrors this: first
    // to the parent, then collapse.
    tree->EmulateKeyPress(right);
    EXPECT_TRUE(tree->IsExpanded(items["A"]));
    EXPECT_EQ(tree->GetSelection(), items["A"]);
    tree->EmulateKeyPress(right);
    EXPECT_EQ(tree->GetSelection(), items["A1"]);
    tree->EmulateKeyPress(left);
    EXPECT_EQ(tree->GetSelection(), items["A"]);
    tree->EmulateKeyPress(left);
    EXPECT_FALSE(tree->IsExpanded(items["A"]));
    tree->EmulateKeyPress(WXK_DOWN); // the toolkit's key code works the same
    EXPECT_EQ(tree->GetSelection(), items["B"]);
    tree->EmulateKeyPress(pageDown);
    // C1 is hidden under the collapsed C, so the page stops at C.
    EXPECT_EQ(tree->GetSelection(), items["C"]) << "a page stops at the last shown item";
    EXPECT_EQ(wxWindow::FindFocus(), focus);
}
