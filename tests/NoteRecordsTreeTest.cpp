/*
 * Checks ResetFolderPosFromTreeToDataBase, which writes the order of a tree item's children into
 * their stored folderpos. The fixture puts a real CMyTWTreeCtrl in a frame and appends items by
 * hand beside rows made by the store helper, so the tree order and the stored positions can
 * disagree on purpose. Cases cover one level, every level, an item without a record, a failing
 * update that must roll back the whole call with one logged message, and a leaf that must write
 * nothing. The Simple form lets the exception through and logs nothing.
 */
#include "Core/MyTWTreeCtrl.h"
#include "NoteRecordsFixture.h"

#include <wx/frame.h>

#include <map>

namespace
{
// A real notes tree in a frame, filled by hand with items for given notes.
class NoteStoreTree : public NoteStore
{
protected:
    // The store comes first, then the frame and the tree; the root item carries 0, the hidden
    // root's id.
    void SetUp() override
    {
        NoteStore::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "tree");
        tree = new CMyTWTreeCtrl(frame, wxID_ANY);
        root = tree->AddRootItem("Notes", 0);
    }
    // Destroying the frame also destroys the tree it owns.
    void TearDown() override { frame->Destroy(); }

    // A note at database position `folderpos` and its item, appended in tree order.
    wxTreeItemId AddItem(const wxTreeItemId& parent, int folderpos)
    {
        // The parent item's record id becomes the new row's pid, so the tree and the database
        // share one hierarchy.
        const int pid = tree->GetItemDataID(parent);
        const int id = Add(pid, folderpos);
        // Items are appended last, so the tree order is the order of calls, whatever folderpos
        // says.
        ids[id] = tree->AppendNoteItem("n", id, wxDateTime::Now(), wxDateTime::Now(), parent);
        return ids[id];
    }
    int Id(const wxTreeItemId& item) { return tree->GetItemDataID(item); }
    std::vector<int> PositionsOf(const std::vector<wxTreeItemId>& items)
    {
        std::vector<int> idsOf;
        for (const wxTreeItemId& item : items)
            idsOf.push_back(Id(item));
        return Positions(idsOf);
    }

    wxFrame* frame = nullptr;
    CMyTWTreeCtrl* tree = nullptr;
    wxTreeItemId root;
    // Tree item of each note id added by AddItem.
    std::map<int, wxTreeItemId> ids;
};

TEST_F(NoteStoreTree, RenumberingWritesTheTreeOrder)
{
    const wxTreeItemId parent = AddItem(root, 2);
    const std::vector<wxTreeItemId> level = {AddItem(parent, 7), AddItem(parent, 3),
                                             AddItem(parent, 7)};
    const wxTreeItemId below = AddItem(level[0], 5);
    // Tree order 7, 3, 7 becomes 1, 2, 3.
    store.ResetFolderPosFromTreeToDataBase(tree, parent, false);
    EXPECT_EQ(PositionsOf(level), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(PositionsOf({below, parent}), (std::vector<int>{5, 2})) << "not recursive";
    // No transaction is left open after the call.
    EXPECT_TRUE(store.db->GetAutoCommit());
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(NoteStoreTree, RecursiveRenumberingReachesEveryLevel)
{
    const wxTreeItemId a = AddItem(root, 9);
    const wxTreeItemId b = AddItem(root, 9);
    const std::vector<wxTreeItemId> underA = {AddItem(a, 4), AddItem(a, 4)};
    const std::vector<wxTreeItemId> deep = {AddItem(underA[1], 0), AddItem(underA[1], 8)};
    const wxTreeItemId underB = AddItem(b, 6);
    // Each level starts again at 1, deep levels included, where 0 and 8 become 1 and 2.
    store.ResetFolderPosFromTreeToDataBase(tree, root, true);
    EXPECT_EQ(PositionsOf({a, b}), (std::vector<int>{1, 2}));
    EXPECT_EQ(PositionsOf(underA), (std::vector<int>{1, 2}));
    EXPECT_EQ(PositionsOf(deep), (std::vector<int>{1, 2}));
    EXPECT_EQ(PositionsOf({underB}), (std::vector<int>{1}));
}

TEST_F(NoteStoreTree, ItemWithoutRecordStopsTheLevel)
{
    const wxTreeItemId parent = AddItem(root, 2);
    const wxTreeItemId first = AddItem(parent, 5);
    // A tree item that has no note record.
    tree->AppendItem(parent, "no record");
    const wxTreeItemId after = AddItem(parent, 9);
    store.ResetFolderPosFromTreeToDataBase(tree, parent, false);
    // Renumbering stops at that item: first becomes 1, while after keeps 9.
    EXPECT_EQ(PositionsOf({first, after}), (std::vector<int>{1, 9}));
}

TEST_F(NoteStoreTree, FailedRenumberingIsLoggedAndRolledBack)
{
    const wxTreeItemId parent = AddItem(root, 2);
    const std::vector<wxTreeItemId> level = {AddItem(parent, 7), AddItem(parent, 3),
                                             AddItem(parent, 5)};
    // The last update fails after the first two have been made.
    store.db->ExecuteUpdate(wxString::Format(
        "CREATE TRIGGER stuck BEFORE UPDATE ON notes3 WHEN old.id=%d BEGIN "
        "SELECT RAISE(ABORT, 'stuck'); END;",
        Id(level[2])));
    // Updates of 7 to 1 and 3 to 2 succeed before the trigger aborts the third, and the rollback
    // restores them; 19 is the constraint code that RAISE gives.
    store.ResetFolderPosFromTreeToDataBase(tree, parent, false);
    EXPECT_EQ(PositionsOf(level), (std::vector<int>{7, 3, 5}));
    EXPECT_TRUE(store.db->GetAutoCommit());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(log.errors[0].StartsWith("ResetFolderPosFromTreeToDataBase does not work.\n Error (19): "))
        << U8(log.errors[0]);

    // The transaction-free form leaves failure and transaction to its caller.
    EXPECT_THROW(store.ResetFolderPosFromTreeToDataBaseSimple(tree, parent, false),
                 wxSQLite3Exception);
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(NoteStoreTree, ChildlessItemIsLeftAlone)
{
    const wxTreeItemId leaf = AddItem(root, 4);
    store.db->ExecuteUpdate("PRAGMA query_only=1;"); // any write would be reported
    // A leaf has no children, so nothing is written and the read-only database reports nothing.
    store.ResetFolderPosFromTreeToDataBase(tree, leaf, false);
    store.db->ExecuteUpdate("PRAGMA query_only=0;");
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(PositionsOf({leaf}), (std::vector<int>{4}));
}
} // namespace
