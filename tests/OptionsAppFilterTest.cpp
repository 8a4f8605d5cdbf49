// The Applications filter page of the options: the stored list of programs
// in whose foreground the hot key does nothing, added from the running
// programs or as files, deleted, and stored at OK.
#include "Gui/AddApplicationButton.h"
#include "MainFrame.h"
#include "Options/OPApplicationFilter.h"
#include "Options/OptionsDlg.h"
#include "support/EventWait.h"
#include "support/OptionsDialogFixture.h"
#include "support/PopupMenus.h"
#include "support/Sleepers.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/listctrl.h>

namespace
{
const char* const kKey = "/Options/HotKeyAppsFilter";

// Joins row labels with commas. The cases show a label is the file name alone: "/usr/games/game"
// gives "game".
wxString Rows(const COPApplicationFilter& page)
{
    wxArrayString labels;
    for (long row = 0; row < page.listCtrl->GetItemCount(); ++row)
        labels.push_back(page.listCtrl->GetItemText(row));
    return wxJoin(labels, ',');
}

// What the add button sends once the user picked a program.
void PickProgram(COPApplicationFilter& page, const wxString& path)
{
    wxWindow* button = page.FindWindow(COPApplicationFilter::ID_ADD);
    // Queued on the heap: QueueEvent takes ownership, and WaitUntilIdle lets the page handle it
    // before the test goes on.
    auto* picked = new wxCommandEvent(wxEVT_ADD_APPLICATION, button->GetId());
    picked->SetEventObject(button);
    picked->SetString(path);
    button->GetEventHandler()->QueueEvent(picked);
    EXPECT_TRUE(WaitUntilIdle()) << "the pick of " << path << " was not handled";
}

void Select(COPApplicationFilter& page, std::initializer_list<long> rows)
{
    // All rows are cleared first, so only the listed rows end up selected.
    for (long row = 0; row < page.listCtrl->GetItemCount(); ++row)
        page.listCtrl->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    for (long row : rows)
        page.listCtrl->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

bool DeleteEnabled(COPApplicationFilter& page)
{
    // Runs the update-UI handlers now, so the button's enabled state follows the current
    // selection.
    page.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return page.FindWindow(COPApplicationFilter::ID_DELETE)->IsEnabled();
}
} // namespace

class ApplicationsFilterPage : public OptionsDialogFixture
{
protected:
    static COPApplicationFilter& Page(COptionsDlg& dialog)
    {
        ShowPage(dialog, "Applications filter");
        return *dialog.pApplicationFilter;
    }
};

TEST_F(ApplicationsFilterPage, StoredListIsShownInOrderAndWrittenBackUnchanged)
{
    struct Case
    {
        const char* stored;
        const char* rows;
        const char* written;
    };
    const Case cases[] = {
        {"/usr/games/game*/opt/Tools/tool*", "game,tool", "/usr/games/game*/opt/Tools/tool*"},
        {"", "", ""},
        {"/a/game*/b/game*", "game,game", "/a/game*/b/game*"},
        {"**/x/prog**", "prog", "/x/prog*"},
    };
    for (const Case& c : cases) {
        Settings().Write(kKey, c.stored);
        ASSERT_TRUE(ChangeOptions([&](COptionsDlg& dialog) {
            EXPECT_EQ(Rows(Page(dialog)), c.rows) << c.stored;
        }));
        // Read from the settings file after OK, so this is what was actually stored.
        EXPECT_EQ(SettingsFile()->Read(kKey, "(none)"), c.written) << c.stored;
    }
}

TEST_F(ApplicationsFilterPage, ProgramsAreToldApartByTheirExactPath)
{
    Settings().Write(kKey, "/usr/games/game*");
    // Two message boxes are answered with OK in turn: one for the duplicate "/usr/games/game", one
    // for the path containing '*'.
    dialogs.Message(wxID_OK).Message(wxID_OK);
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        COPApplicationFilter& page = Page(dialog);
        PickProgram(page, "/usr/games/game");
        PickProgram(page, "/home/u/Games/GAME");
        PickProgram(page, "/usr/games/Game");
        PickProgram(page, "/opt/odd*name/tool");
        // Paths differing only in case or directory are distinct programs, even when their names
        // look alike.
        EXPECT_EQ(Rows(page), "game,GAME,Game");
    }));
    ASSERT_EQ(dialogs.Count(), 2u);
    EXPECT_EQ(dialogs.Shown(0).message, "This application already in the list.");
    EXPECT_EQ(dialogs.Shown(0).title, wxTheApp->GetAppDisplayName());
    EXPECT_TRUE(dialogs.Shown(1).message.Contains("*")) << dialogs.Shown(1).message;
    EXPECT_EQ(SettingsFile()->Read(kKey, ""),
              "/usr/games/game*/home/u/Games/GAME*/usr/games/Game*");
    // Checked by name, against the window's list, right after the dialog closes.
    EXPECT_TRUE(frame->IsAppFiltered("game")) << "the window uses the new list at once";
}

TEST_F(ApplicationsFilterPage, DeleteRemovesTheSelectedRowsAndSelectsTheFirst)
{
    Settings().Write(kKey, "/p/one*/p/two*/p/three*/p/four*");
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        COPApplicationFilter& page = Page(dialog);
        Select(page, {});
        EXPECT_FALSE(DeleteEnabled(page));
        // Rows 1 and 2 are "two" and "three".
        Select(page, {1, 2});
        ASSERT_TRUE(DeleteEnabled(page));
        Press(page.FindWindow(COPApplicationFilter::ID_DELETE));
        EXPECT_EQ(Rows(page), "one,four");
        // Exactly one row is selected afterwards: row 0.
        EXPECT_EQ(page.listCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
        EXPECT_EQ(page.listCtrl->GetNextItem(0, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), -1);
        Select(page, {0, 1});
        Press(page.FindWindow(COPApplicationFilter::ID_DELETE));
        EXPECT_EQ(Rows(page), "");
        EXPECT_FALSE(DeleteEnabled(page)) << "nothing left to delete";
    }));
    EXPECT_EQ(SettingsFile()->Read(kKey, "(none)"), "");
    EXPECT_FALSE(frame->IsAppFiltered("one")) << "the window's list is empty at once";
}

TEST_F(ApplicationsFilterPage, CancelAfterChangesLeavesTheListAsItWas)
{
    Settings().Write(kKey, "/p/one*/p/two*");
    // Flushed so the file holds the list before the dialog opens; Cancel must leave it as it is.
    Settings().Flush();
    ASSERT_TRUE(RunOptions(wxID_PREFERENCES, [](COptionsDlg& dialog) {
        COPApplicationFilter& page = Page(dialog);
        PickProgram(page, "/p/three");
        Select(page, {0});
        Press(page.FindWindow(COPApplicationFilter::ID_DELETE));
        EXPECT_EQ(Rows(page), "two,three");
    }, wxID_CANCEL));
    EXPECT_EQ(SettingsFile()->Read(kKey, ""), "/p/one*/p/two*");
}

TEST_F(ApplicationsFilterPage, EveryRowHasAnIcon)
{
    // A path that does not exist must still get a valid icon.
    Settings().Write(kKey, "/no/such/program*/bin/true*");
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        COPApplicationFilter& page = Page(dialog);
        wxImageList* icons = page.listCtrl->GetImageList(wxIMAGE_LIST_SMALL);
        ASSERT_TRUE(icons);
        for (long row = 0; row < page.listCtrl->GetItemCount(); ++row) {
            wxListItem item;
            item.SetId(row);
            item.SetMask(wxLIST_MASK_IMAGE);
            ASSERT_TRUE(page.listCtrl->GetItem(item));
            EXPECT_GE(item.GetImage(), 0);
            EXPECT_LT(item.GetImage(), icons->GetImageCount());
            EXPECT_TRUE(icons->GetBitmap(item.GetImage()).IsOk());
        }
    }));
}

TEST_F(ApplicationsFilterPage, AddNewOffersTheRunningProgramsAndListsTheChosenOne)
{
    Sleepers sleepers({"Some-Game"});
    ASSERT_TRUE(sleepers.Started());
    ASSERT_TRUE(sleepers.GiveWindows());
    const wxString game = sleepers.Path("Some-Game");
    ASSERT_TRUE(ChangeOptions([&](COptionsDlg& dialog) {
        COPApplicationFilter& page = Page(dialog);
        auto* add = dynamic_cast<CAddApplicationButton*>(page.FindWindow(COPApplicationFilter::ID_ADD));
        ASSERT_TRUE(add);
        // Picks the running-programs menu entry whose help text is the sleeper's full path.
        EXPECT_TRUE(ClickAndChoose(*add, [&](wxMenu& menu) { Activate(ItemWithHelp(menu, game)); }));
        EXPECT_EQ(Rows(page), Sleepers::Name("Some-Game"));
    }));
    // The chosen program is stored by its full path plus the '*' separator.
    EXPECT_EQ(SettingsFile()->Read(kKey, ""), game + "*");
}
