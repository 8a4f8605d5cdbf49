// The menu bar, the tree's context menu, the toolbar, their enabling rules and
// the simple commands, on a real main window.
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MainFrame.h"
#include "Platform/ClipboardListener.h"
#include "Platform/WindowActivation.h"
#include "support/EventWait.h"
#include "support/MainFrameFixture.h"
#include "support/XWindows.h"

#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/srchctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
// One row of the bar test's table: the item's id, the exact label it must hold (the accelerator
// follows a tab), and whether it must carry a valid bitmap.
struct ItemCase
{
    int id;
    const char* label; // as the item holds it, accelerator included
    // Compared with GetBitmap().IsOk(), so false means the item must have no bitmap at all, not
    // just a hidden one.
    bool icon;
};

// The labels of a menu's items in order; separators as "-", submenus as
// their label followed by ">".
std::vector<wxString> Labels(const wxMenu& menu)
{
    std::vector<wxString> labels;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        // Separators are tested first and become "-"; a submenu gets ">" after its label, so
        // "&Database>" and a plain "&Database" item compare differently.
        if (item->IsSeparator())
            labels.push_back("-");
        else
            labels.push_back(item->GetItemLabel() + (item->IsSubMenu() ? ">" : ""));
    }
    return labels;
}

// Each helper dereferences the fixture's frame, so OpenFrame (or Restart) must have run before any
// of them is called.
class Menus : public MainFrameFixture
{
protected:
    wxMenuBar& Bar() { return *frame->GetMenuBar(); }
    wxMenuItem& Item(int id)
    {
        // wxMenuBar::FindItem also searches submenus, so ids under File > Database > Back up are
        // found as well; a missing id is reported with its number.
        wxMenuItem* item = Bar().FindItem(id);
        EXPECT_NE(item, nullptr) << id;
        return *item;
    }
    /// The enabled state of `id` as its update handler gives it now.
    bool Enabled(int id)
    {
        // Update-UI events are sent to the windows and then to the menus before the item is read.
        // Without both, IsEnabled returns whatever the last idle pass left, which may predate the
        // selection or focus the test just set.
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        Bar().UpdateMenus();
        return Item(id).IsEnabled();
    }
};
} // namespace

TEST_F(Menus, TheBarHoldsSixMenusWithEveryItemLabelKeyAndPicture)
{
    OpenFrame();
    // Every later index into the bar (0 File, 2 Notes, 3 Insert, 4 Tools) relies on this count and
    // the title order checked next.
    ASSERT_EQ(Bar().GetMenuCount(), 6u);
    const char* titles[] = {"&File", "&Edit", "&Notes", "&Insert", "&Tools", "&Help"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(Bar().GetMenuLabel(i), titles[i]);

    const ItemCase items[] = {
        {wxID_PREFERENCES, "&Options...\tF4", true},
        {ID_ALWAYS_ON_TOP, "&Always on top", false},
        {ID_MINIMIZE_TO_TRAY, "&Minimize to tray\tEsc", true},
        {wxID_EXIT, "E&xit\tAlt-x", true},
        {ID_EXPORT, "&Export...", true},
        {ID_SET_PASSWORD, "&Set Password", true},
        {ID_LOCK_DATABASE, "&Lock Database\tCtrl+L", true},
        {ID_BACKUP_NOW, "&Back up now", false},
        {ID_RESTORE, "&Restore", false},
        {ID_BACKUP_OPTIONS, "B&ackup options", true},
        {ID_OPEN_BACKUP_FOLDER, "&Open backup folder", true},
        {ID_SYNC_PUSH, "&Push\tCtrl+F4", true},
        {ID_SYNC_PULL, "P&ull\tCtrl+F5", true},
        {ID_SYNC_OPTIONS, "&Options", true},
        {wxID_PRINT, "&Print\tCtrl+P", true},
        {wxID_PAGE_SETUP, "Page &setup", false},
        {ID_GLOBAL_FIND, "&Global Find\tCtrl+G", false},
        {wxID_FIND, "&Find...\tCtrl+F", true},
        {ID_FIND_NEXT, "Find next\tF3", true},
        {wxID_REPLACE, "Rep&lace...\tCtrl+H", false},
        {ID_WORD_WRAP, "&Word wrap\tCtrl+W", false},
        {ID_NEW_NOTE, "&New...\tCtrl+N", true},
        {ID_NEW_CHILD_NOTE, "New &child note...\tCtrl+Shift+N", true},
        {ID_RENAME_NOTE, "&Rename...\tF2", true},
        {ID_DELETE_NOTE, "&Delete", true},
        {ID_MOVE_UP, "Move &up\tCtrl+Up", true},
        {ID_MOVE_DOWN, "Move &down\tCtrl+Down", true},
        {ID_SORT_NOTES, "&Sort notes...", true},
        {ID_RELOAD_NOTE, "&Reload current page", false},
        {wxID_OPEN, "&Load from file...\tCtrl+O", true},
        {wxID_SAVE, "&Save to file...\tCtrl+S", true},
        {ID_OPEN_IN_BROWSER, "Open in browser\tAlt+G", true},
        {ID_SELECTION_LENGTH, "Length of &selected text\tCtrl+F8", false},
        {ID_MAKE_LOWER, "Make &Lower", false},
        {ID_MAKE_UPPER, "Make &Upper", false},
        {wxID_ABOUT, "&About Tarnwick\tAlt+F1", true},
        {ID_CHECK_FOR_UPDATES, "Check for &updates", true},
        {wxID_HOME, "&Visit homepage", true},
        {ID_SUBSCRIBE, "Subscribe to &newsletter", true},
        {ID_SEND_FEEDBACK, "&Send feedback", true},
        {ID_FACEBOOK, "&Facebook", true},
        {ID_DONATION, "Support us by &donation", true},
    };
    // Each row looks its item up twice, so a wrong id fails both the label and the picture check
    // under the same id.
    for (const ItemCase& c : items) {
        EXPECT_EQ(Item(c.id).GetItemLabel(), c.label) << c.id;
        EXPECT_EQ(Item(c.id).GetBitmap().IsOk(), c.icon) << c.label;
    }
    // Stock items: the toolkit's label and key, our picture.
    for (const int id : {wxID_CUT, wxID_COPY, wxID_PASTE, wxID_PREVIEW}) {
        EXPECT_FALSE(Item(id).GetItemLabelText().empty()) << id;
        EXPECT_TRUE(Item(id).GetBitmap().IsOk()) << id;
    }
    EXPECT_TRUE(Item(ID_WORD_WRAP).IsCheckable());
    EXPECT_TRUE(Item(ID_ALWAYS_ON_TOP).IsCheckable());

    // The File menu's first two entries are the Database and Print submenus; only their labels are
    // compared here, and the Database submenu is opened below.
    EXPECT_EQ(Labels(*Bar().GetMenu(0)),
              (std::vector<wxString>{"&Database>", "&Print>", "-", "&Options...\tF4",
                                     "&Always on top", "-", "&Minimize to tray\tEsc",
                                     "E&xit\tAlt-x"}));
    // Position 0 of the File menu is the Database submenu, per the labels just checked; it holds
    // Switch Database, Backup and Synchronize as nested submenus.
    const wxMenu* database = Bar().GetMenu(0)->FindItemByPosition(0)->GetSubMenu();
    EXPECT_EQ(Labels(*database),
              (std::vector<wxString>{"S&witch Database>", "&Export...", "&Back up>",
                                     "&Synchronize>", "&Set Password",
                                     "&Lock Database\tCtrl+L"}));
    // The Switch Database submenu must be the same object the frame keeps as switchDatabaseMenu,
    // so what the frame fills later is what the bar shows.
    EXPECT_EQ(database->FindItemByPosition(0)->GetSubMenu(), frame->switchDatabaseMenu);
    const std::vector<wxString> notes = Labels(*Bar().GetMenu(2));
    // Only the count (12) and the separators at positions 4 and 8 are checked for Notes; the items
    // themselves are covered by the table above.
    EXPECT_EQ(notes.size(), 12u);
    EXPECT_EQ(notes[4], "-");
    EXPECT_EQ(notes[8], "-");
    EXPECT_EQ(Bar().GetMenu(3), frame->insertMenu);
}

// What GTK draws of a menu item: its picture only when the image is shown.
bool PictureShown(const wxMenuItem& item)
{
    // GtkImageMenuItem is deprecated in GTK 3; the macro pair silences the warnings for the calls
    // between them only.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget* widget = item.GetMenuItem();
    // A missing widget, or a widget that is not an image menu item, gives a null image, and the
    // item then counts as showing no picture.
    GtkWidget* image = widget && GTK_IS_IMAGE_MENU_ITEM(widget)
                           ? gtk_image_menu_item_get_image(GTK_IMAGE_MENU_ITEM(widget))
                           : nullptr;
    G_GNUC_END_IGNORE_DEPRECATIONS
    return image && gtk_widget_get_visible(image);
}

TEST_F(Menus, EveryItemWithAPictureShowsIt)
{
    OpenFrame();
    int pictures = 0;
    // std::function rather than plain auto, so that the lambda can call itself for submenus.
    std::function<void(const wxMenu&)> look = [&](const wxMenu& menu) {
        for (const wxMenuItem* item : menu.GetMenuItems()) {
            // A submenu entry is only descended into; its own bitmap, if any, is neither counted
            // nor checked.
            if (item->IsSubMenu()) {
                look(*item->GetSubMenu());
            } else if (item->GetBitmap().IsOk()) {
                ++pictures;
                EXPECT_TRUE(PictureShown(*item)) << item->GetItemLabel();
            }
        }
    };
    for (size_t i = 0; i < Bar().GetMenuCount(); ++i)
        look(*Bar().GetMenu(i));
    // A lower bound, so adding a pictured item does not break the test; the table above holds the
    // exact per-item expectations.
    EXPECT_GT(pictures, 30);

    // The tree's menu gets its pictures as it pops up: looked at while open.
    wxMenu& popup = *frame->treePopupMenu;
    wxTimer poll;
    bool opened = false;
    // PopupMenu blocks in the menu's own loop, so the timer is what runs while the menu is open;
    // it polls every 20 ms until GTK shows the menu.
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!gtk_widget_get_visible(popup.m_menu))
            return;
        // Stopped first so the walk runs once, even if the menu is still visible at the next tick.
        poll.Stop();
        opened = true;
        // The count is reset so only the popup's items are counted: 8 entries minus 1 separator
        // gives the 7 expected below.
        pictures = 0;
        look(popup);
        // Deactivating the menu ends PopupMenu's loop; without it the test would wait for a user
        // to close the menu.
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(popup.m_menu));
    });
    poll.Start(20);
    frame->PopupMenu(&popup, 10, 10); // returns once the menu has closed
    // Stopped again for the case where the menu never became visible and the timer was still
    // running.
    poll.Stop();
    EXPECT_TRUE(opened);
    EXPECT_EQ(pictures, 7);
}

TEST_F(Menus, CaptureClipboardIsOfferedWhereClipboardChangesAreReported)
{
    OpenFrame();
    // Index 4 is Tools, per the titles checked in the first test.
    const std::vector<wxString> tools = Labels(*Bar().GetMenu(4));
    // The test display has the XFixes extension.
    ASSERT_TRUE(Platform::ClipboardListener::IsAvailable());
    // "Capture clipboard" is expected only because the listener's availability was asserted just
    // above.
    EXPECT_EQ(tools, (std::vector<wxString>{"Open in browser\tAlt+G", "Capture clipboard", "-",
                                            "Length of &selected text\tCtrl+F8", "Make &Lower",
                                            "Make &Upper"}));
    EXPECT_TRUE(Item(ID_CAPTURE_CLIPBOARD).GetBitmap().IsOk());
}

TEST_F(Menus, TheTreeContextMenuHoldsTheNoteCommands)
{
    OpenFrame();
    ASSERT_TRUE(frame->treePopupMenu);
    EXPECT_EQ(Labels(*frame->treePopupMenu),
              (std::vector<wxString>{"&New...\tCtrl+N", "&New child note...\tCtrl+Shift+N",
                                     "&Rename...\tF2", "&Delete", "-", "Move &up\tCtrl+Up",
                                     "Move &down\tCtrl+Down", "&Sort notes..."}));
    // Every non-separator entry of the popup must carry a bitmap.
    for (const wxMenuItem* item : frame->treePopupMenu->GetMenuItems())
        EXPECT_TRUE(item->IsSeparator() || item->GetBitmap().IsOk()) << item->GetItemLabel();
}

TEST_F(Menus, ToolbarModeChoosesIconSizeAndPaneHeight)
{
    struct ModeCase
    {
        // The value written to /Options/ToolbarSettings before the frame opens.
        long mode;
        int iconSize;
        // The smallest pane height expected; the toolkit's best height may raise it.
        int paneHeight;
        bool shown;
    };
    // Mode 0 keeps 32-pixel icons but hides the pane, and the unknown mode 7 is expected to act
    // like mode 2.
    const ModeCase cases[] = {{1, 16, 23, true}, {2, 32, 39, true}, {0, 32, 39, false},
                              {7, 32, 39, true}};
    // The tools in their expected position order; Move down comes before Move up.
    const int ids[] = {ID_NEW_NOTE,  ID_NEW_CHILD_NOTE, ID_RENAME_NOTE,    ID_DELETE_NOTE,
                       ID_MOVE_DOWN, ID_MOVE_UP,        ID_OPEN_IN_BROWSER};
    for (const ModeCase& c : cases) {
        Settings().Write("/Options/ToolbarSettings", c.mode);
        OpenFrame();
        ASSERT_NE(frame->toolBar, nullptr);
        // The setting is kept as read, 7 included, even where the icons fall back to 32 pixels.
        EXPECT_EQ(frame->toolbarSettings, c.mode);
        ASSERT_EQ(frame->toolBar->GetToolsCount(), 7u);
        for (size_t i = 0; i < 7; ++i) {
            const wxToolBarToolBase* tool = frame->toolBar->GetToolByPos(static_cast<int>(i));
            EXPECT_EQ(tool->GetId(), ids[i]);
            EXPECT_EQ(tool->GetNormalBitmap().GetWidth(), c.iconSize) << "mode " << c.mode;
        }
        EXPECT_EQ(frame->toolBar->FindById(ID_DELETE_NOTE)->GetShortHelp(),
                  "Delete note (Ctrl+Del)");
        // The pane is looked up by the exact name the frame registered it under.
        const wxAuiPaneInfo& pane = frame->auiManager.GetPane("TpplBarPane");
        ASSERT_TRUE(pane.IsOk());
        // The height that holds the tools on Windows, or more where the
        // toolkit's buttons need more.
        EXPECT_EQ(pane.best_size.x, 10000);
        // For example, in mode 1 with a toolbar whose best height is 30, the expected height is
        // max(23, 30) = 30.
        EXPECT_EQ(pane.best_size.y,
                  std::max(c.paneHeight, frame->toolBar->GetBestSize().y)) << "mode " << c.mode;
        EXPECT_EQ(pane.IsShown(), c.shown) << "mode " << c.mode;
        EXPECT_TRUE(pane.IsToolbar());
        // Closed each round, so the next OpenFrame reads the newly written mode.
        CloseFrame();
    }
}

// Depth-first search for the first GtkToolbar at or below the wx toolbar's handle; null when none
// is found.
GtkWidget* FindToolbar(GtkWidget* widget)
{
    if (GTK_IS_TOOLBAR(widget))
        return widget;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        // The loop stops at the first match.
        for (GList* child = children; child && !found; child = child->next)
            found = FindToolbar(GTK_WIDGET(child->data));
        // Only the list is freed; the child widgets still belong to their container.
        g_list_free(children);
    }
    return found;
}

// What GTK shows of each tool's picture of `size` pixels: the part of it
// inside the toolbar (the picture sits in the middle of its image widget).
std::vector<int> VisibleIconHeights(wxToolBar& toolBar, int size)
{
    std::vector<int> heights;
    GtkWidget* found = FindToolbar(toolBar.GetHandle());
    // An empty vector then fails the comparison with seven sizes in the caller.
    if (!found)
        return heights;
    GtkToolbar* bar = GTK_TOOLBAR(found);
    const int barHeight = gtk_widget_get_allocated_height(found);
    for (int i = 0; i < gtk_toolbar_get_n_items(bar); ++i) {
        // Each toolbar item is treated as a GtkToolButton and its icon widget read.
        GtkWidget* icon = gtk_tool_button_get_icon_widget(
            GTK_TOOL_BUTTON(gtk_toolbar_get_nth_item(bar, i)));
        int top = 0; // within the toolbar
        // Only the icon's top edge is translated into toolbar coordinates; x is discarded.
        gtk_widget_translate_coordinates(icon, found, 0, 0, nullptr, &top);
        // The picture is centred in its image widget: a 36-pixel widget holding a 32-pixel picture
        // moves top down by 2.
        top += (gtk_widget_get_allocated_height(icon) - size) / 2;
        // The picture is clipped at the bar's bottom and, through max(top, 0), at its top. For
        // example, top -4, size 32 and bar height 30 give bottom 28 and 28 visible pixels.
        const int bottom = std::min(top + size, barHeight);
        heights.push_back(std::max(0, bottom - std::max(top, 0)));
    }
    return heights;
}

TEST_F(Menus, EveryToolbarModeShowsWholeIconsAfterARestart)
{
    for (const long mode : {1L, 2L}) {
        Settings().Write("/Options/ToolbarSettings", mode);
        OpenFrame();
        // Waiting for the window to be shown and then idle lets GTK finish its allocation before
        // any heights are measured.
        ASSERT_TRUE(WaitFor([&] { return XWindows::ShownAsItSays(*frame); }));
        ASSERT_TRUE(WaitUntilIdle());
        const int size = mode == 1 ? 16 : 32;
        EXPECT_EQ(VisibleIconHeights(*frame->toolBar, size), std::vector<int>(7, size))
            << "mode " << mode;
        // The toolbar must get at least the height it asks for.
        EXPECT_GE(frame->toolBar->GetSize().y, frame->toolBar->GetBestSize().y) << "mode " << mode;
        CloseFrame();
    }
}

TEST_F(Menus, NoteCommandsFollowTheTreeAndSearchResults)
{
    const int second = AddNote("second", "two");
    AddNote("third", "three");
    OpenFrame();
    // SelectNote takes a note id; 1 is the first note, and the id returned by AddNote is the
    // second.
    SelectNote(1);
    EXPECT_FALSE(Enabled(ID_MOVE_UP)) << "the first note";
    EXPECT_TRUE(Enabled(ID_MOVE_DOWN));
    SelectNote(second);
    EXPECT_TRUE(Enabled(ID_MOVE_UP));
    EXPECT_TRUE(Enabled(ID_MOVE_DOWN));
    for (const int id : {ID_NEW_NOTE, ID_NEW_CHILD_NOTE, ID_SORT_NOTES, ID_RENAME_NOTE,
                         ID_DELETE_NOTE, ID_RELOAD_NOTE, ID_CAPTURE_CLIPBOARD})
        EXPECT_TRUE(Enabled(id)) << id;

    // The flag is set directly, without a search, to check the enabling rules alone. It is reset
    // before the database is closed below.
    frame->isSearchResultsMode = true;
    for (const int id : {ID_NEW_NOTE, ID_NEW_CHILD_NOTE, ID_SORT_NOTES, ID_MOVE_UP, ID_MOVE_DOWN})
        EXPECT_FALSE(Enabled(id)) << id;
    for (const int id : {ID_RENAME_NOTE, ID_DELETE_NOTE, ID_RELOAD_NOTE, ID_CAPTURE_CLIPBOARD})
        EXPECT_TRUE(Enabled(id)) << id;
    frame->isSearchResultsMode = false;

    // With the database closed the tree is empty, so no note is selected; New note stays enabled.
    ASSERT_TRUE(frame->CloseDatabase()); // an empty tree
    for (const int id : {ID_RENAME_NOTE, ID_DELETE_NOTE, ID_RELOAD_NOTE, ID_CAPTURE_CLIPBOARD,
                         ID_MOVE_UP, ID_MOVE_DOWN})
        EXPECT_FALSE(Enabled(id)) << id << " without a selected note";
    EXPECT_TRUE(Enabled(ID_NEW_NOTE));
}

TEST_F(Menus, TextToolsAndClipboardCommandsFollowTheEditor)
{
    OpenFrame();
    const int textTools[] = {ID_OPEN_IN_BROWSER, ID_SELECTION_LENGTH, ID_MAKE_LOWER,
                             ID_MAKE_UPPER};
    // The window is activated so that the editor really receives focus; the clipboard rules below
    // depend on FindFocus.
    Platform::ActivateWindow(*frame);
    frame->textCtrl->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == frame->textCtrl; }));
    // Each selection is made just before it is looked at: a text selected in
    // another test's window on the shared display ends ours.
    frame->textCtrl->SetSelection(0, 0);
    for (const int id : textTools)
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(wxID_COPY));
    EXPECT_FALSE(Enabled(wxID_CUT));
    frame->textCtrl->SetSelection(0, 5);
    for (const int id : textTools)
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(wxID_COPY));
    EXPECT_TRUE(Enabled(wxID_CUT));

    // The selection stays, the focus goes elsewhere (the search box, or the
    // tree): no Copy.
    wxWindow* other = frame->searchCtrl ? static_cast<wxWindow*>(frame->searchCtrl)
                                        : static_cast<wxWindow*>(frame->treeCtrl);
    // The search box is used when it exists, otherwise the tree.
    other->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() != frame->textCtrl; }));
    // Re-selected after the focus change, since the selection can be lost meanwhile. Copy and
    // Paste then follow the focus, not the selection.
    frame->textCtrl->SetSelection(0, 5);
    EXPECT_FALSE(Enabled(wxID_COPY));
    EXPECT_FALSE(Enabled(wxID_PASTE));
    // Selected once more before Make Upper is checked: the text tools still follow the editor's
    // selection while the focus is elsewhere.
    frame->textCtrl->SetSelection(0, 5);
    EXPECT_TRUE(Enabled(ID_MAKE_UPPER));
}

TEST_F(Menus, WordWrapMakesANewEditorWithTheSameTextAndIsStored)
{
    OpenFrame();
    // Typed text marks the editor as modified; the checks below need that text and that state to
    // survive the swap of the editor.
    Type("typed ");
    const CMyTWTextCtrl* before = frame->textCtrl;
    // Word wrap starts checked; ProcessCommand runs the handler at once.
    ASSERT_TRUE(Item(ID_WORD_WRAP).IsChecked());
    frame->ProcessCommand(ID_WORD_WRAP);
    EXPECT_FALSE(Item(ID_WORD_WRAP).IsChecked());
    // Toggling wrap replaces the editor object, so pointers to the old one must not be kept.
    EXPECT_NE(frame->textCtrl, before);
    EXPECT_TRUE(frame->textCtrl->HasFlag(wxTE_DONTWRAP));
    EXPECT_TRUE(frame->textCtrl->GetValue().StartsWith("typed "));
    EXPECT_TRUE(frame->textCtrl->IsModified()) << "still to be stored";
    // Restart reopens the frame from stored settings and data: both the unchecked item and the
    // typed text must come back.
    Restart();
    EXPECT_FALSE(Item(ID_WORD_WRAP).IsChecked());
    EXPECT_TRUE(frame->textCtrl->HasFlag(wxTE_DONTWRAP));
    EXPECT_TRUE(StoredText(1).StartsWith("typed "));
}

TEST_F(Menus, AlwaysOnTopTogglesTheWindowStyleAndIsStored)
{
    OpenFrame();
    // The window starts without the stay-on-top style; the command toggles the style and the check
    // mark together, and the state survives a restart.
    EXPECT_FALSE(frame->HasFlag(wxSTAY_ON_TOP));
    frame->ProcessCommand(ID_ALWAYS_ON_TOP);
    EXPECT_TRUE(frame->HasFlag(wxSTAY_ON_TOP));
    EXPECT_TRUE(Item(ID_ALWAYS_ON_TOP).IsChecked());
    Restart();
    EXPECT_TRUE(frame->HasFlag(wxSTAY_ON_TOP));
    EXPECT_TRUE(Item(ID_ALWAYS_ON_TOP).IsChecked());
    frame->ProcessCommand(ID_ALWAYS_ON_TOP);
    EXPECT_FALSE(frame->HasFlag(wxSTAY_ON_TOP));
}

TEST_F(Menus, CutCopyAndPasteWorkOnTheEditor)
{
    OpenFrame();
    frame->textCtrl->ChangeValue("alpha beta");
    frame->textCtrl->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == frame->textCtrl; }));
    // Cut moves "alpha " to the clipboard and leaves "beta".
    frame->textCtrl->SetSelection(0, 6); // "alpha "
    ASSERT_TRUE(Enabled(wxID_CUT));
    frame->ProcessCommand(wxID_CUT);
    EXPECT_EQ(frame->textCtrl->GetValue(), "beta");
    frame->textCtrl->SetInsertionPointEnd();
    ASSERT_TRUE(Enabled(wxID_PASTE));
    frame->ProcessCommand(wxID_PASTE);
    // Paste is waited for because the text may arrive after the command returns; at the end of
    // "beta" it gives "betaalpha ".
    EXPECT_TRUE(WaitFor([&] { return frame->textCtrl->GetValue() == "betaalpha "; }))
        << frame->textCtrl->GetValue();
    // Copy takes "beta"; pasted at position 0 it gives "betabetaalpha ".
    frame->textCtrl->SetSelection(0, 4);
    ASSERT_TRUE(Enabled(wxID_COPY));
    frame->ProcessCommand(wxID_COPY);
    frame->textCtrl->SetInsertionPoint(0);
    frame->ProcessCommand(wxID_PASTE);
    EXPECT_TRUE(WaitFor([&] { return frame->textCtrl->GetValue() == "betabetaalpha "; }))
        << frame->textCtrl->GetValue();
}
