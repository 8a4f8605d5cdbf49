// The notes tree gives an item its label when the item is first shown, so
// that a long level loads without measuring every label; everyone who asks
// for a label gets it all the same.
#include "NotesTreeFixture.h"
#include "support/EventWait.h"

#include <memory>

TEST_F(NotesTree, LabelsAreGivenToItemsWhenTheyAreShownAndAnsweredAlways)
{
    store.db->Begin();
    for (int id = 1; id <= 2000; ++id)
        Insert(id, 0, id, wxString::Format(L"Notiz %d ü", id));
    store.db->Commit();
    frame->SetSize(300, 300);
    frame->Show();
    ASSERT_TRUE(store.FillTree(tree, 0, wxTreeItemId()));
    const wxTreeItemId first = tree->FindItemById(1), far = tree->FindItemById(1900);
    ASSERT_TRUE(WaitFor([&] { return tree->wxTreeCtrl::GetItemText(first) == L"Notiz 1 ü"; }))
        << "the first rows are shown at once";
    EXPECT_EQ(tree->wxTreeCtrl::GetItemText(far), "") << "a row far down waits for its label";
    EXPECT_EQ(tree->GetItemText(far), L"Notiz 1900 ü") << "but it is answered";

    tree->EnsureVisible(far);
    EXPECT_TRUE(WaitFor([&] { return tree->wxTreeCtrl::GetItemText(far) == L"Notiz 1900 ü"; }))
        << "shown, it holds its label";

    const wxTreeItemId other = tree->FindItemById(1000);
    tree->SetItemText(other, "renamed");
    EXPECT_EQ(tree->GetItemText(other), "renamed");
    // Labels are given as the tree is drawn: drawn once the row is in view.
    auto painted = std::make_shared<bool>(false);
    tree->Bind(wxEVT_PAINT, [painted](wxPaintEvent& event) {
        *painted = true;
        event.Skip();
    });
    tree->EnsureVisible(other);
    ASSERT_TRUE(WaitFor([&] { return *painted; })) << "the tree was not drawn";
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(tree->wxTreeCtrl::GetItemText(other), "renamed") << "a new label is not overwritten";
    wxRect rect;
    const wxTreeItemId late = tree->FindItemById(500);
    ASSERT_TRUE(tree->GetBoundingRect(late, rect, true));
    EXPECT_GT(rect.width, 20) << "a label asked for its size has it";
}
