// The menu bar, the context menu of the notes tree, the toolbar, and the
// simple commands that need nothing beyond the editor and the frame.
#include "MainFrame.h"

#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MyApp.h"
#include "Platform/ClipboardListener.h"
#include "Platform/MenuBarShield.h"
#include "Platform/ModalLoops.h"
#include "Utility/begutils.h"

#include <wx/accel.h>
#include <wx/config.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace
{
wxImage ResourceImage(const wxString& name)
{
    return BegUtils::GetImageFromZipResource(wxGetApp().resourceFile, "icons/" + name + ".png",
                                             wxBITMAP_TYPE_PNG);
}

// The picture of a menu item or tool; none when the archive lacks it.
wxBitmap Icon(const wxString& name)
{
    const wxImage image = ResourceImage(name);
    return image.IsOk() ? wxBitmap(image) : wxNullBitmap;
}

// An item; `icon` empty for one without a picture.
wxMenuItem* Item(wxMenu* menu, int id, const wxString& label, const wxString& icon = wxString(),
                 wxItemKind kind = wxITEM_NORMAL)
{
    return BegUtils::AppendMenuItem(menu, id, label, wxEmptyString,
                                    icon.empty() ? wxNullBitmap : Icon(icon), wxNullBitmap, kind);
}

wxMenu* Submenu(wxMenu* menu, const wxString& label, wxMenu* submenu)
{
    BegUtils::AppendMenuItem(menu, wxID_ANY, label, wxEmptyString, wxNullBitmap, wxNullBitmap,
                             wxITEM_NORMAL, submenu);
    return submenu;
}

// The note commands, in the Notes menu and the tree's context menu alike;
// only the label of New child note differs between them.
void AppendNoteCommands(wxMenu* menu, const wxString& newChildLabel)
{
    Item(menu, ID_NEW_NOTE, _("&New") + "...\tCtrl+N", "new");
    Item(menu, ID_NEW_CHILD_NOTE, newChildLabel + "...\tCtrl+Shift+N", "new_sub");
    Item(menu, ID_RENAME_NOTE, _("&Rename") + "...\tF2", "rename");
    Item(menu, ID_DELETE_NOTE, _("&Delete"), "delete");
    menu->AppendSeparator();
    Item(menu, ID_MOVE_UP, _("Move &up") + "\tCtrl+Up", "up");
    Item(menu, ID_MOVE_DOWN, _("Move &down") + "\tCtrl+Down", "down");
    Item(menu, ID_SORT_NOTES, _("&Sort notes") + "...", "sort_descending");
}

wxMenu* BackUpMenu()
{
    auto* menu = new wxMenu;
    Item(menu, ID_BACKUP_NOW, _("&Back up now"));
    Item(menu, ID_RESTORE, _("&Restore"));
    Item(menu, ID_BACKUP_OPTIONS, _("B&ackup options"), "options");
    Item(menu, ID_OPEN_BACKUP_FOLDER, _("&Open backup folder"), "folder_open");
    return menu;
}

wxMenu* SynchronizeMenu()
{
    auto* menu = new wxMenu;
    Item(menu, ID_SYNC_PUSH, _("&Push") + "\tCtrl+F4", "push");
    Item(menu, ID_SYNC_PULL, _("P&ull") + "\tCtrl+F5", "pull");
    Item(menu, ID_SYNC_OPTIONS, _("&Options"), "options");
    return menu;
}

wxMenu* PrintMenu()
{
    auto* menu = new wxMenu;
    Item(menu, wxID_PRINT, _("&Print") + "\tCtrl+P", "print");
    Item(menu, wxID_PREVIEW, wxEmptyString, "printpreview");
    Item(menu, wxID_PAGE_SETUP, _("Page &setup"));
    return menu;
}

wxMenu* EditMenu()
{
    auto* menu = new wxMenu;
    Item(menu, wxID_CUT, wxEmptyString, "cut_clipboard");
    Item(menu, wxID_COPY, wxEmptyString, "copy_clipboard");
    Item(menu, wxID_PASTE, wxEmptyString, "paste_clipboard");
    menu->AppendSeparator();
    Item(menu, ID_GLOBAL_FIND, "&" + _("Global Find") + "\tCtrl+G");
    // Labels of our own where the toolkit's catalogs lack its stock ones;
    // the keys are the stock keys.
    Item(menu, wxID_FIND, _("&Find") + "...\tCtrl+F", "find");
    Item(menu, ID_FIND_NEXT, _("Find next") + "\tF3", "find_next");
    Item(menu, wxID_REPLACE, _("Rep&lace") + "...\tCtrl+H");
    menu->AppendSeparator();
    Item(menu, ID_WORD_WRAP, _("&Word wrap") + "\tCtrl+W", wxString(), wxITEM_CHECK)->Check(true);
    return menu;
}

wxMenu* NotesMenu()
{
    auto* menu = new wxMenu;
    AppendNoteCommands(menu, _("New &child note"));
    menu->AppendSeparator();
    Item(menu, ID_RELOAD_NOTE, _("&Reload current page"));
    Item(menu, wxID_OPEN, _("&Load from file") + "...\tCtrl+O", "loadfromfile");
    Item(menu, wxID_SAVE, _("&Save to file") + "...\tCtrl+S", "save");
    return menu;
}

wxMenu* ToolsMenu()
{
    auto* menu = new wxMenu;
    Item(menu, ID_OPEN_IN_BROWSER, _("Open in browser") + "\tAlt+G", "world_go");
    // Capturing needs word of every change of the clipboard.
    if (Platform::ClipboardListener::IsAvailable())
        Item(menu, ID_CAPTURE_CLIPBOARD, _("Capture clipboard"), "copy_clipboard");
    menu->AppendSeparator();
    Item(menu, ID_SELECTION_LENGTH, _("Length of &selected text") + "\tCtrl+F8");
    Item(menu, ID_MAKE_LOWER, _("Make &Lower"));
    Item(menu, ID_MAKE_UPPER, _("Make &Upper"));
    return menu;
}

wxMenu* HelpMenu()
{
    auto* menu = new wxMenu;
    Item(menu, wxID_ABOUT, _("&About Tarnwick") + "\tAlt+F1", "information");
    Item(menu, ID_CHECK_FOR_UPDATES, _("Check for &updates"), "updates");
    menu->AppendSeparator();
    Item(menu, wxID_HOME, _("&Visit homepage"), "home");
    Item(menu, ID_SUBSCRIBE, _("Subscribe to &newsletter"), "feed");
    Item(menu, ID_SEND_FEEDBACK, _("&Send feedback"), "mail");
    Item(menu, ID_FACEBOOK, "&Facebook", "facebook");
    Item(menu, ID_DONATION, _("Support us by &donation"), "donation");
    return menu;
}

bool SameKey(const wxAcceleratorEntry& accel, const wxKeyEvent& key)
{
    const int mask = wxMOD_ALT | wxMOD_CONTROL | wxMOD_SHIFT | wxMOD_META;
    const int flags = accel.GetFlags() & (wxACCEL_ALT | wxACCEL_CTRL | wxACCEL_SHIFT);
    return accel.GetKeyCode() == key.GetKeyCode() && flags == (key.GetModifiers() & mask);
}

// The id of the item in `menu` (or its submenus) whose accelerator is `key`.
int FindAccelerator(const wxMenu& menu, const wxKeyEvent& key)
{
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (const wxMenu* submenu = item->GetSubMenu()) {
            if (const int id = FindAccelerator(*submenu, key); id != wxID_NONE)
                return id;
            continue;
        }
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (accel && SameKey(*accel, key))
            return item->GetId();
    }
    return wxID_NONE;
}

// Sees the frame's events before the frame, its panes and their controls do.
//
// Keys: the tree and the editor use some of the menus' keys themselves
// (Ctrl+Up moves the tree's cursor, the editor's caret), and GTK gives a key
// to the focused control before the menus. The filter runs the command of an
// enabled item with that accelerator first, and keeps the key of a disabled
// one from the control. While a menu is open, its keys
// are its own: a menu opened with a click has the pointer only, and GTK hands
// the keys to the focused control under it, whose window must not see them
// (Esc would hide the window, F2 rename a note). Left unhandled here, GTK
// passes them on to the menu.
//
// Sizes: while the window manager settles the frame's decorations, GTK lays
// the frame out once at a size of a pixel or two; the toolbar cannot be that
// small, and GTK warns. The pane manager is not told of such a size.
class FrameEventFilter : public wxEventFilter
{
public:
    explicit FrameEventFilter(MainFrame& owner) : frame(owner) { wxEvtHandler::AddFilter(this); }
    ~FrameEventFilter() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        if (IsKeyEvent(event.GetEventType()) && Platform::IsMenuOpen())
            return Event_Ignore;
        if (event.GetEventType() == wxEVT_KEY_DOWN)
            return FilterKey(static_cast<wxKeyEvent&>(event));
        if (event.GetEventType() == wxEVT_SIZE && event.GetEventObject() == &frame)
            return FilterSize();
        return Event_Skip;
    }

private:
    static constexpr int kSmallest = 16;

    static bool IsKeyEvent(wxEventType type)
    {
        return type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN || type == wxEVT_CHAR ||
               type == wxEVT_KEY_UP;
    }

    // Cut, Copy and Paste are disabled outside the editor, and their keys are
    // every text field's own (the search box's): a disabled one is left to the
    // control. Any other key of a disabled command does nothing at all: the
    // tree would take Ctrl+Up for Up and select, and a second press move,
    // another note.
    static bool IsEditingKey(int id)
    {
        return id == wxID_CUT || id == wxID_COPY || id == wxID_PASTE;
    }

    int FilterSize()
    {
        const wxSize client = frame.GetClientSize();
        return client.x < kSmallest || client.y < kSmallest ? Event_Ignore : Event_Skip;
    }

    int FilterKey(wxKeyEvent& key)
    {
        auto* window = dynamic_cast<wxWindow*>(key.GetEventObject());
        wxMenuBar* bar = frame.GetMenuBar();
        if (!window || !bar || wxGetTopLevelParent(window) != &frame)
            return Event_Skip;
        int id = wxID_NONE;
        for (size_t i = 0; i < bar->GetMenuCount() && id == wxID_NONE; ++i)
            id = FindAccelerator(*bar->GetMenu(i), key);
        wxMenuItem* item = id == wxID_NONE ? nullptr : bar->FindItem(id);
        if (!item)
            return Event_Skip;
        // The item's state as its update handler has it now.
        wxUpdateUIEvent update(id);
        update.SetEventObject(&frame);
        if (frame.ProcessWindowEvent(update) && update.GetSetEnabled())
            item->Enable(update.GetEnabled());
        if (!item->IsEnabled())
            return IsEditingKey(id) ? Event_Skip : Event_Processed;
        frame.ProcessCommand(item);
        return Event_Processed;
    }

    MainFrame& frame;
};
} // namespace

void MainFrame::CreateMenuAndToolbar()
{
    auto* menuBar = new wxMenuBar;
    auto* fileMenu = new wxMenu;
    wxMenu* databaseMenu = Submenu(fileMenu, "&" + _("Database"), new wxMenu);
    switchDatabaseMenu = Submenu(databaseMenu, _("S&witch Database"), new wxMenu);
    FillRecentDatabasesMenu();
    Item(databaseMenu, ID_EXPORT, _("&Export..."), "export_database");
    Submenu(databaseMenu, "&" + _("Back up"), BackUpMenu());
    Submenu(databaseMenu, "&" + _("Synchronize"), SynchronizeMenu());
    Item(databaseMenu, ID_SET_PASSWORD, _("&Set Password"), "password");
    Item(databaseMenu, ID_LOCK_DATABASE, _("&Lock Database") + "\tCtrl+L", "lock");
    Submenu(fileMenu, _("&Print"), PrintMenu());
    fileMenu->AppendSeparator();
    Item(fileMenu, wxID_PREFERENCES, _("&Options") + "...\tF4", "options");
    Item(fileMenu, ID_ALWAYS_ON_TOP, _("&Always on top"), wxString(), wxITEM_CHECK);
    fileMenu->AppendSeparator();
    Item(fileMenu, ID_MINIMIZE_TO_TRAY, _("&Minimize to tray") + "\tEsc", "hide");
    Item(fileMenu, wxID_EXIT, _("E&xit") + "\tAlt-x", "exit");
    menuBar->Append(fileMenu, _("&File"));
    menuBar->Append(EditMenu(), _("&Edit"));
    menuBar->Append(NotesMenu(), _("&Notes"));
    insertMenu = new wxMenu;
    FillInsertMenu(insertMenu);
    menuBar->Append(insertMenu, _("&Insert"));
    menuBar->Append(ToolsMenu(), _("&Tools"));
    menuBar->Append(HelpMenu(), _("&Help"));
    SetMenuBar(menuBar);
    Platform::ShowMenuBarOnceLaidOut(*this);

    treePopupMenu = std::make_unique<wxMenu>();
    AppendNoteCommands(treePopupMenu.get(), _("&New child note"));

    CreateToolbar();
    eventFilter = std::make_unique<FrameEventFilter>(*this);
    // A quit at the end of the session cancels a drag under way; it has to
    // know of drags from the start.
    Platform::TrackDrags();
}

void MainFrame::CreateToolbar()
{
    if (wxConfigBase* config = wxConfigBase::Get(false))
        toolbarSettings = static_cast<int>(config->ReadLong("/Options/ToolbarSettings", 2));
    const bool small = toolbarSettings == 1;
    const wxString suffix = small ? "" : "_32";
    toolBar = new wxToolBar(this, ID_TOOLBAR, wxDefaultPosition, wxDefaultSize,
                            wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER, "toolbar");
    toolBar->SetToolBitmapSize(small ? wxSize(16, 16) : wxSize(32, 32));
    const struct
    {
        int id;
        const char* icon;
        wxString tooltip;
    } tools[] = {
        {ID_NEW_NOTE, "new", _("Add new note") + " (Ctrl+N)"},
        {ID_NEW_CHILD_NOTE, "new_sub", _("Add new child note") + " (Ctrl+Shift+N)"},
        {ID_RENAME_NOTE, "rename", _("Rename note") + " (F2)"},
        {ID_DELETE_NOTE, "delete", _("Delete note") + " (Ctrl+Del)"},
        {ID_MOVE_DOWN, "down", _("Move down") + " (Ctrl+arrow)"},
        {ID_MOVE_UP, "up", _("Move up") + " (Ctrl+arrow)"},
        {ID_OPEN_IN_BROWSER, "world_go", _("Open in browser") + " (Alt+G)"},
    };
    for (const auto& tool : tools) {
        toolBar->AddTool(tool.id, wxEmptyString, Icon(tool.icon + suffix), wxNullBitmap,
                         wxITEM_NORMAL, tool.tooltip, wxEmptyString);
    }
    toolBar->Realize();
    // 23 and 39 pixels hold the tools on Windows; GTK's tool buttons are
    // taller, and a pane cut to those heights shows slivers of the icons.
    const int height = std::max(small ? 23 : 39, toolBar->GetBestSize().GetHeight());
    auiManager.AddPane(toolBar, wxAuiPaneInfo()
                                    .Name("TpplBarPane")
                                    .ToolbarPane()
                                    .Top()
                                    .Layer(10)
                                    .Resizable(true)
                                    .BestSize(10000, height)
                                    .MinSize(10000, height)
                                    .TopDockable(true)
                                    .BottomDockable(false)
                                    .LeftDockable(false)
                                    .RightDockable(false)
                                    .CaptionVisible(false)
                                    .CloseButton(false)
                                    .DestroyOnClose(false)
                                    .Floatable(false)
                                    .Gripper(false)
                                    .Movable(false)
                                    .PaneBorder(false));
}

void MainFrame::OnCutClick(wxCommandEvent& /*event*/)
{
    if (textCtrl)
        textCtrl->Cut();
}

void MainFrame::OnCopyClick(wxCommandEvent& /*event*/)
{
    if (textCtrl)
        textCtrl->Copy();
}

void MainFrame::OnPasteClick(wxCommandEvent& /*event*/)
{
    if (textCtrl)
        textCtrl->Paste();
}

bool MainFrame::EditorHasFocus() const { return textCtrl && FindFocus() == textCtrl; }

void MainFrame::OnCutUpdateUI(wxUpdateUIEvent& event)
{
    event.Enable(EditorHasFocus() && textCtrl->CanCut());
}

void MainFrame::OnCopyUpdateUI(wxUpdateUIEvent& event)
{
    event.Enable(EditorHasFocus() && textCtrl->CanCopy());
}

void MainFrame::OnPasteUpdateUI(wxUpdateUIEvent& event)
{
    event.Enable(EditorHasFocus() && textCtrl->CanPaste());
}

void MainFrame::OnAlwaysOnTopClick(wxCommandEvent& /*event*/)
{
    SetWindowStyleFlag(GetWindowStyleFlag() ^ wxSTAY_ON_TOP);
}

void MainFrame::OnWordWrapClick(wxCommandEvent& event) { CreateNoteEditor(event.IsChecked()); }

void MainFrame::OnStructureUpdateUI(wxUpdateUIEvent& event) { event.Enable(!isSearchResultsMode); }

void MainFrame::OnNoteSelectedUpdateUI(wxUpdateUIEvent& event)
{
    event.Enable(treeCtrl && treeCtrl->GetSelection().IsOk());
}

void MainFrame::OnMoveUpUpdateUI(wxUpdateUIEvent& event)
{
    const wxTreeItemId item = treeCtrl ? treeCtrl->GetSelection() : wxTreeItemId();
    event.Enable(!isSearchResultsMode && item.IsOk() && treeCtrl->GetPrevSibling(item).IsOk());
}

void MainFrame::OnMoveDownUpdateUI(wxUpdateUIEvent& event)
{
    const wxTreeItemId item = treeCtrl ? treeCtrl->GetSelection() : wxTreeItemId();
    event.Enable(!isSearchResultsMode && item.IsOk() && treeCtrl->GetNextSibling(item).IsOk());
}

void MainFrame::OnTextSelectedUpdateUI(wxUpdateUIEvent& event)
{
    long from = 0, to = 0;
    if (textCtrl)
        textCtrl->GetSelection(&from, &to);
    event.Enable(from < to);
}
