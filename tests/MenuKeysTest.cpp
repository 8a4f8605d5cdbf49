// Every accelerator of the menus reaches its command from the tree and from
// the editor, as GTK hands typed keys to the focused control first, although
// both use some of them themselves; the key of a disabled command does
// nothing there.
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MainFrame.h"
#include "support/EventWait.h"
#include "support/MainFrameFixture.h"
#include "support/KeyInjection.h"
#include "support/WindowFocus.h"
#include "support/XWindows.h"

#include <gtk/gtk.h>
#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/srchctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <map>

namespace
{
// Ctrl+L (Lock Database) is left out: the item is enabled for an encrypted
// database only.
struct KeyCase
{
    const char* keys; // as xdotool names them
    int command;
    const char* name;
};

const KeyCase kKeys[] = {
    {"F4", wxID_PREFERENCES, "F4"},
    {"alt+x", wxID_EXIT, "Alt+X"},
    {"Escape", ID_MINIMIZE_TO_TRAY, "Esc"},
    {"ctrl+F4", ID_SYNC_PUSH, "Ctrl+F4"},
    {"ctrl+F5", ID_SYNC_PULL, "Ctrl+F5"},
    {"ctrl+p", wxID_PRINT, "Ctrl+P"},
    {"ctrl+g", ID_GLOBAL_FIND, "Ctrl+G"},
    {"ctrl+f", wxID_FIND, "Ctrl+F"},
    {"F3", ID_FIND_NEXT, "F3"},
    {"ctrl+w", ID_WORD_WRAP, "Ctrl+W"},
    {"ctrl+n", ID_NEW_NOTE, "Ctrl+N"},
    {"ctrl+shift+n", ID_NEW_CHILD_NOTE, "Ctrl+Shift+N"},
    {"F2", ID_RENAME_NOTE, "F2"},
    {"ctrl+Up", ID_MOVE_UP, "Ctrl+Up"},
    {"ctrl+Down", ID_MOVE_DOWN, "Ctrl+Down"},
    {"ctrl+o", wxID_OPEN, "Ctrl+O"},
    {"ctrl+s", wxID_SAVE, "Ctrl+S"},
    {"alt+g", ID_OPEN_IN_BROWSER, "Alt+G"},
    {"ctrl+F8", ID_SELECTION_LENGTH, "Ctrl+F8"},
    {"alt+F1", wxID_ABOUT, "Alt+F1"},
};

class MenuKeys : public MainFrameFixture
{
protected:
    /// Opens the frame on the middle one of three notes, with a selection in
    /// the editor, and counts the commands instead of running them.
    void Open()
    {
        AddNote("second", "two");
        AddNote("third", "three");
        OpenFrame();
        SelectNote(2);
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { ++commands[event.GetId()]; });
    }

    /// Makes `pane` the control the frame hands its keys to; with
    /// `active`, also in the active window (the editor's clipboard commands
    /// want the keyboard focus itself).
    bool FocusOn(wxWindow* pane, bool active = false)
    {
        if (active)
            return FocusForTyping(*pane);
        pane->SetFocus();
        return WaitFor([&] { return IsFocusOfItsWindow(*pane); });
    }

    void Press(const char* keys) { PressKeysIn(*frame, keys); }

    /// Presses the key into `pane`; true when its command arrives.
    bool Reaches(wxWindow* pane, const KeyCase& c, bool active = false)
    {
        const int before = commands[c.command];
        frame->textCtrl->SetSelection(0, 3); // the text tools need a selection
        if (!FocusOn(pane, active))
            return false;
        Press(c.keys);
        return WaitFor([&] { return commands[c.command] > before; }, 3000);
    }

    /// Opens the menu `index` of the menu bar with a click of the mouse on
    /// its title; the menu's GTK widget, null when it did not open.
    GtkWidget* ClickMenuTitle(size_t index)
    {
        wxMenuBar* bar = frame->GetMenuBar();
        GtkWidget* title = nullptr;
        // The bar shows once the frame is laid out.
        if (!WaitFor([&] {
                GList* titles = gtk_container_get_children(GTK_CONTAINER(bar->GetHandle()));
                title = GTK_WIDGET(g_list_nth_data(titles, static_cast<guint>(index)));
                g_list_free(titles);
                return title && gtk_widget_get_mapped(title) &&
                       gtk_widget_get_allocated_width(title) > 1;
            }))
            return nullptr;
        GtkAllocation place;
        gtk_widget_get_allocation(title, &place);
        int x = 0, y = 0;
        gdk_window_get_origin(gtk_widget_get_window(title), &x, &y);
        wxUIActionSimulator mouse;
        mouse.MouseMove(x + place.x + place.width / 2, y + place.y + place.height / 2);
        mouse.MouseClick();
        GtkWidget* menu = bar->GetMenu(index)->m_menu;
        return WaitFor([&] { return gtk_widget_get_mapped(menu); }) ? menu : nullptr;
    }

    std::map<int, int> commands;
};

struct DisabledKeyCase
{
    const char* keys;
    int command;
    int note; // selected, so that the command is disabled
    const char* name;
};

struct OpenMenuCase
{
    size_t menu; // on the menu bar
    int key;
    bool closesMenu;
    int command; // the frame's command for the key
    const char* name;
};

const OpenMenuCase kOpenMenuKeys[] = {
    {0, WXK_ESCAPE, true, ID_MINIMIZE_TO_TRAY, "Esc in File"},
    {4, WXK_ESCAPE, true, ID_MINIMIZE_TO_TRAY, "Esc in Tools"},
    {4, WXK_F2, false, ID_RENAME_NOTE, "F2 in Tools"},
};
} // namespace

TEST_F(MenuKeys, EveryAcceleratorWorksInTheTreeAndInTheEditor)
{
    Open();
    for (const bool inEditor : {false, true}) {
        for (const KeyCase& c : kKeys) {
            // Looked up for each key: Ctrl+W makes a new editor.
            wxWindow* pane = inEditor ? static_cast<wxWindow*>(frame->textCtrl)
                                      : static_cast<wxWindow*>(frame->treeCtrl);
            EXPECT_TRUE(Reaches(pane, c)) << c.name << " in " << pane->GetName();
        }
    }
    EXPECT_EQ(SelectedNote(), 2) << "the tree did not move its cursor itself";
}

TEST_F(MenuKeys, ClipboardKeysReachTheEditorCommandsOnlyFromTheEditor)
{
    Open();
    const KeyCase copy = {"ctrl+c", wxID_COPY, "Ctrl+C"};
    EXPECT_TRUE(Reaches(frame->textCtrl, copy, true));
    ASSERT_TRUE(FocusOn(frame->treeCtrl, true));
    const int before = commands[wxID_COPY];
    Press("ctrl+c");
    ASSERT_TRUE(WaitUntilIdle()) << "the key was not handled to its end";
    EXPECT_EQ(commands[wxID_COPY], before) << "Copy is for the editor only";
}

// The key of a disabled command does nothing in the tree and the editor; only
// the clipboard keys stay every text field's own.
TEST_F(MenuKeys, ADisabledCommandsKeyDoesNothingButTheClipboardKeysStayTheFields)
{
    Open();
    const DisabledKeyCase cases[] = {
        {"ctrl+Up", ID_MOVE_UP, 1, "Ctrl+Up on the first note"},
        {"ctrl+Down", ID_MOVE_DOWN, 3, "Ctrl+Down on the last note"},
        {"alt+g", ID_OPEN_IN_BROWSER, 2, "Alt+G without a selection"},
        {"ctrl+F8", ID_SELECTION_LENGTH, 2, "Ctrl+F8 without a selection"},
        {"ctrl+l", ID_LOCK_DATABASE, 2, "Ctrl+L on a database without a password"},
    };
    for (const bool inEditor : {false, true}) {
        for (const DisabledKeyCase& c : cases) {
            SelectNote(c.note);
            wxWindow* pane = inEditor ? static_cast<wxWindow*>(frame->textCtrl)
                                      : static_cast<wxWindow*>(frame->treeCtrl);
            frame->textCtrl->SetSelection(1, 1);
            const wxString text = frame->textCtrl->GetValue();
            ASSERT_TRUE(FocusOn(pane)) << c.name;
            Press(c.keys);
            ASSERT_TRUE(WaitUntilIdle()) << c.name;
            EXPECT_EQ(commands[c.command], 0) << c.name;
            EXPECT_EQ(SelectedNote(), c.note) << c.name << " in " << pane->GetName();
            EXPECT_EQ(frame->textCtrl->GetInsertionPoint(), 1) << c.name << " in " << pane->GetName();
            EXPECT_EQ(frame->textCtrl->GetValue(), text) << c.name << " in " << pane->GetName();
            EXPECT_TRUE(IsFocusOfItsWindow(*pane)) << c.name << " in " << pane->GetName();
        }
    }

    // Paste is disabled outside the editor: the search box pastes itself.
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject("pasted"));
        wxTheClipboard->Close();
    }
    ASSERT_TRUE(FocusOn(frame->searchCtrl, true));
    Press("ctrl+v");
    EXPECT_TRUE(WaitFor([&] { return frame->searchCtrl->GetValue() == "pasted"; }))
        << "the search box holds \"" << frame->searchCtrl->GetValue() << "\"";
    EXPECT_EQ(commands[wxID_PASTE], 0);
}

TEST_F(MenuKeys, ShiftF10OpensTheTreeContextMenu)
{
    Open();
    ASSERT_TRUE(frame->treePopupMenu);
    GtkWidget* menu = frame->treePopupMenu->m_menu;
    for (const char* keys : {"shift+F10"}) {
        ASSERT_TRUE(FocusOn(frame->treeCtrl)) << keys;
        // The menu runs its own loop inside the key press: close it from there.
        bool opened = false;
        wxTimer poll;
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!gtk_widget_get_visible(menu))
                return;
            opened = true;
            gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        });
        poll.Start(20);
        Press(keys);
        if (!opened)
            (void)WaitFor([&] { return opened; }, 3000);
        poll.Stop();
        EXPECT_TRUE(opened) << keys;
        EXPECT_TRUE(WaitFor([&] { return !gtk_widget_get_visible(menu); })) << keys;
        EXPECT_EQ(frame->treeCtrl->GetItemDataID(), 2) << keys << ": the same note stays selected";
    }
}

TEST_F(MenuKeys, AMenuOpenedByAClickHasTheKeysToItself)
{
    Open();
    for (const OpenMenuCase& c : kOpenMenuKeys) {
        GtkWidget* menu = ClickMenuTitle(c.menu);
        ASSERT_TRUE(menu) << c.name << ": the menu did not open";
        wxUIActionSimulator keys;
        keys.Char(c.key);
        ASSERT_TRUE(XWindows::ReachedThisProgram(*frame)) << c.name << ": the key was not read";
        ASSERT_TRUE(WaitUntilIdle()) << c.name;
        if (c.closesMenu)
            EXPECT_TRUE(WaitFor([&] { return !gtk_widget_get_mapped(menu); })) << c.name;
        else
            EXPECT_TRUE(gtk_widget_get_mapped(menu)) << c.name << ": the menu closed";
        EXPECT_EQ(commands[c.command], 0) << c.name << ": the frame ran its command";
        EXPECT_TRUE(frame->IsShown() && !frame->IsIconized()) << c.name << ": the window went";
        if (gtk_widget_get_mapped(menu))
            gtk_menu_shell_cancel(GTK_MENU_SHELL(menu));
        ASSERT_TRUE(WaitFor([&] { return !gtk_widget_get_mapped(menu); })) << c.name;
    }
    // Closed, the menus leave the keys to the window again.
    ASSERT_TRUE(FocusOn(frame->treeCtrl));
    Press("F2");
    EXPECT_TRUE(WaitFor([&] { return commands[ID_RENAME_NOTE] == 1; }));
}
