// The main window as a first run opens it, with nothing remembered, and as a
// later start in another language opens it at the remembered size: every
// control is whole.
#include "Core/MyTWTreeCtrl.h"
#include "MainFrame.h"
#include "support/BuiltCatalogs.h"
#include "support/EventWait.h"
#include "support/MainFrameFixture.h"
#include "support/WholeControls.h"
#include "support/XWindows.h"

#include <wx/checkbox.h>

#include <string>
#include <vector>

namespace
{
std::string Lines(const std::vector<wxString>& lines)
{
    std::string text;
    for (const wxString& line : lines)
        text += std::string(line.utf8_str()) + "\n";
    return text;
}
} // namespace

class FirstRunLayout : public MainFrameFixture
{
};

TEST_F(FirstRunLayout, EveryControlOfTheWindowIsWhole)
{
    AddNote("second", "a short name after the long one");
    MainFrame& f = OpenFrame();
    ASSERT_TRUE(WaitFor([&] { return XWindows::ShownAsItSays(f); }));
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_TRUE(f.auiManager.GetPane("SearchPanel").IsShown());
    // The window manager may first frame the window at the size it was
    // created with and only then at the size the start asked for.
    EXPECT_TRUE(WaitFor([&] { return CutControls(f).empty(); })) << Lines(CutControls(f));

    // The names in the tree, the first as long as a first run makes it.
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = f.treeCtrl->GetFirstChild(f.treeCtrl->GetRootItem(), cookie);
    ASSERT_TRUE(first.IsOk());
    EXPECT_TRUE(f.treeCtrl->GetItemText(first).StartsWith("New Note "));
    int names = 0;
    for (wxTreeItemId item = first; item.IsOk(); item = f.treeCtrl->GetNextSibling(item)) {
        ++names;
        wxRect name;
        ASSERT_TRUE(f.treeCtrl->GetBoundingRect(item, name, true));
        EXPECT_LE(name.GetRight(), f.treeCtrl->GetClientSize().x) << f.treeCtrl->GetItemText(item);
    }
    EXPECT_EQ(names, 2);
}

// Russian labels are longer than the English ones the window was sized for
// at the first start: the search row takes the room it needs in the
// remembered width, and the boxes ticked in English can still be unticked.
TEST_F(FirstRunLayout, AStartInALongerLanguageShowsEveryControl)
{
    Settings().Write("/Options/SearchMatchCase", true);
    Settings().Write("/Options/SearchFilterTree", true);
    OpenFrame();
    ASSERT_TRUE(WaitUntilIdle());
    const int englishWidth = frame->GetSize().x;
    CloseFrame();

    BuiltCatalogs russian("ru");
    ASSERT_TRUE(russian.Loaded());
    MainFrame& f = OpenFrame();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(f.GetSize().x, englishWidth) << "the remembered width is not the one to test";
    ASSERT_TRUE(f.auiManager.GetPane("SearchPanel").IsShown());
    ASSERT_NE(f.filterTreeCheckBox->GetLabel(), "Filter tree") << "not in Russian";
    EXPECT_TRUE(WaitFor([&] { return CutControls(f).empty(); })) << Lines(CutControls(f));
    // Inside the window as the screen shows it, not only inside its parent.
    const wxRect window = f.GetScreenRect();
    for (const wxCheckBox* box : {f.matchCaseCheckBox, f.filterTreeCheckBox}) {
        EXPECT_TRUE(window.Contains(box->GetScreenRect())) << box->GetLabel();
        EXPECT_TRUE(box->GetValue());
    }
}

// A window the user made as small as it goes opens so again, and even then
// every control is whole: in Russian the search row takes several lines at
// that width, and the window is never too low for them and some editor.
TEST_F(FirstRunLayout, AWindowAtItsSmallestShowsEveryControl)
{
    BuiltCatalogs russian("ru");
    ASSERT_TRUE(russian.Loaded());
    OpenFrame();
    ASSERT_TRUE(frame->auiManager.GetPane("SearchPanel").IsShown());
    frame->SetSize(frame->GetMinSize());
    ASSERT_TRUE(WaitFor([&] { return frame->GetSize() == frame->GetMinSize(); }));
    ASSERT_TRUE(WaitUntilIdle());
    MainFrame& f = Restart();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(WaitFor([&] { return CutControls(f).empty(); })) << Lines(CutControls(f));
    EXPECT_GE(f.textCtrl->GetSize().GetHeight(), 2 * f.textCtrl->GetCharHeight());
}
