#include "MainFrame.h"

#include "Core/MyDataProvider.h"
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MyApp.h"
#include "Utility/TrayIcon.h"
#include "Utility/WindowManagerHelper.h"
#include "Utility/begutils.h"

#include <wx/config.h>
#include <wx/eventfilter.h>
#include <wx/fdrepdlg.h>
#include <wx/srchctrl.h>
#include <wx/icon.h>
#include <wx/treectrl.h>

MainFrame* theMainFrame = nullptr;

wxIMPLEMENT_CLASS(MainFrame, wxFrame);

// Every command of the menus, the toolbar, the search panel and the find
// dialog; the snippet items of the Insert menu are connected when the menu is
// filled, the hot key by its registration.
wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_BUTTON(ID_QUIT_REQUEST, MainFrame::OnQuitRequest)
    EVT_CLOSE(MainFrame::OnClose)
    EVT_ICONIZE(MainFrame::OnIconize)
    EVT_KEY_DOWN(MainFrame::OnKeyDown)
    EVT_MENU(wxID_PREFERENCES, MainFrame::OnOptionsClick)
    EVT_MENU(ID_ALWAYS_ON_TOP, MainFrame::OnAlwaysOnTopClick)
    EVT_MENU(ID_MINIMIZE_TO_TRAY, MainFrame::OnMinimizeToTrayClick)
    EVT_MENU(wxID_EXIT, MainFrame::OnExitClick)
    EVT_MENU(wxID_ABOUT, MainFrame::OnAboutClick)
    EVT_MENU(ID_CHECK_FOR_UPDATES, MainFrame::OnCheckForUpdatesClick)
    EVT_TIMER(ID_MAINTENANCE_TIMER, MainFrame::OnTimer)
    EVT_MENU(wxID_HOME, MainFrame::OnVisitHomepageClick)
    EVT_MENU(ID_SEND_FEEDBACK, MainFrame::OnSendFeedbackClick)
    EVT_MENU(ID_SUBSCRIBE, MainFrame::OnSubscribeClick)
    EVT_MENU(wxID_OPEN, MainFrame::OnLoadFromFileClick)
    EVT_MENU(wxID_SAVE, MainFrame::OnSaveToFileClick)
    EVT_MENU(ID_BACKUP_NOW, MainFrame::OnBackupNowClick)
    EVT_MENU(ID_BACKUP_OPTIONS, MainFrame::OnBackupOptionsClick)
    EVT_MENU(ID_OPEN_BACKUP_FOLDER, MainFrame::OnOpenBackupFolderClick)
    EVT_MENU(ID_RESTORE, MainFrame::OnRestoreClick)
    EVT_MENU(ID_SYNC_PUSH, MainFrame::OnSyncPushClick)
    EVT_MENU(ID_SYNC_PULL, MainFrame::OnSyncPullClick)
    EVT_MENU(ID_SYNC_OPTIONS, MainFrame::OnSyncOptionsClick)
    EVT_MENU(ID_EXPORT, MainFrame::OnExportClick)
    EVT_MENU(wxID_PRINT, MainFrame::OnPrintClick)
    EVT_MENU(wxID_PREVIEW, MainFrame::OnPrintPreviewClick)
    EVT_MENU(wxID_PAGE_SETUP, MainFrame::OnPageSetupClick)
    EVT_MENU(ID_LOCK_DATABASE, MainFrame::OnLockDatabaseClick)
    EVT_MENU(ID_SET_PASSWORD, MainFrame::OnSetPasswordClick)
    EVT_MENU(wxID_CUT, MainFrame::OnCutClick)
    EVT_UPDATE_UI(wxID_CUT, MainFrame::OnCutUpdateUI)
    EVT_MENU(wxID_COPY, MainFrame::OnCopyClick)
    EVT_UPDATE_UI(wxID_COPY, MainFrame::OnCopyUpdateUI)
    EVT_MENU(wxID_PASTE, MainFrame::OnPasteClick)
    EVT_UPDATE_UI(wxID_PASTE, MainFrame::OnPasteUpdateUI)
    EVT_MENU(ID_GLOBAL_FIND, MainFrame::OnGlobalFindClick)
    EVT_MENU(wxID_FIND, MainFrame::OnFindClick)
    EVT_MENU(ID_FIND_NEXT, MainFrame::OnFindNextClick)
    EVT_MENU(wxID_REPLACE, MainFrame::OnReplaceClick)
    EVT_MENU(ID_WORD_WRAP, MainFrame::OnWordWrapClick)
    EVT_MENU(ID_FACEBOOK, MainFrame::OnFacebookClick)
    EVT_MENU(ID_DONATION, MainFrame::OnDonationClick)
    EVT_MENU(ID_NEW_NOTE, MainFrame::OnNewNoteClick)
    EVT_MENU(ID_NEW_CHILD_NOTE, MainFrame::OnNewNoteClick)
    EVT_MENU(ID_RENAME_NOTE, MainFrame::OnRenameNoteClick)
    EVT_MENU(ID_MOVE_UP, MainFrame::OnMoveUPClick)
    EVT_UPDATE_UI(ID_MOVE_UP, MainFrame::OnMoveUpUpdateUI)
    EVT_MENU(ID_MOVE_DOWN, MainFrame::OnMoveDownClick)
    EVT_UPDATE_UI(ID_MOVE_DOWN, MainFrame::OnMoveDownUpdateUI)
    EVT_MENU(ID_DELETE_NOTE, MainFrame::OnDeleteNoteClick)
    EVT_MENU(ID_SORT_NOTES, MainFrame::OnSortNotesClick)
    EVT_MENU(ID_RELOAD_NOTE, MainFrame::OnReloadNoteClick)
    EVT_UPDATE_UI_RANGE(ID_NEW_NOTE, ID_SORT_NOTES, MainFrame::OnStructureUpdateUI)
    EVT_UPDATE_UI_RANGE(ID_RENAME_NOTE, ID_CAPTURE_CLIPBOARD, MainFrame::OnNoteSelectedUpdateUI)
    EVT_MENU(ID_OPEN_IN_BROWSER, MainFrame::OnOpenInBrowserClick)
    EVT_UPDATE_UI(ID_OPEN_IN_BROWSER, MainFrame::OnTextSelectedUpdateUI)
    EVT_MENU(ID_CAPTURE_CLIPBOARD, MainFrame::OnCaptureClipboardClick)
    EVT_TREE_SEL_CHANGED(ID_NOTES_TREE, MainFrame::OnTreeSelChanged)
    EVT_TREE_SEL_CHANGING(ID_NOTES_TREE, MainFrame::OnTreeSelChanging)
    EVT_FIND(wxID_ANY, MainFrame::OnFindDialogFind)
    EVT_FIND_NEXT(wxID_ANY, MainFrame::OnFindDialogFind)
    EVT_FIND_CLOSE(wxID_ANY, MainFrame::OnFindDialogClose)
    EVT_FIND_REPLACE(wxID_ANY, MainFrame::OnFindDialogReplace)
    EVT_FIND_REPLACE_ALL(wxID_ANY, MainFrame::OnFindDialogReplaceAll)
    EVT_TREE_ITEM_MENU(ID_NOTES_TREE, MainFrame::OnTreeItemMenu)
    EVT_BUTTON(ID_SEARCH_NEXT, MainFrame::OnGlobalSearchNextClick)
    EVT_BUTTON(ID_SEARCH_PREV, MainFrame::OnGlobalSearchPrevClick)
    EVT_BUTTON(ID_SEARCH_BOX, MainFrame::OnGlobalSearchCancel)
    EVT_SEARCHCTRL_CANCEL_BTN(ID_SEARCH_BOX, MainFrame::OnGlobalSearchCancel)
    EVT_SEARCHCTRL_SEARCH_BTN(ID_SEARCH_BOX, MainFrame::OnGlobalSearchNextClick)
    EVT_TEXT_ENTER(ID_SEARCH_BOX, MainFrame::OnGlobalSearchNextClick)
    EVT_TEXT(ID_SEARCH_BOX, MainFrame::OnGlobalSearchChanged)
    EVT_CHECKBOX(ID_SEARCH_MATCH_CASE, MainFrame::OnGlobalSearchChanged)
    EVT_CHECKBOX(ID_SEARCH_FILTER_TREE, MainFrame::OnFilterTreeClick)
    EVT_MENU(ID_EDIT_INSERT_MENU, MainFrame::OnEditInsertMenuClick)
    EVT_MENU(ID_RECREATE_INSERT_MENU, MainFrame::OnRecreateInsertMenuClick)
    EVT_UPDATE_UI(ID_SELECTION_LENGTH, MainFrame::OnTextSelectedUpdateUI)
    EVT_MENU(ID_SELECTION_LENGTH, MainFrame::OnSelectionLengthClick)
    EVT_UPDATE_UI(ID_MAKE_LOWER, MainFrame::OnTextSelectedUpdateUI)
    EVT_MENU(ID_MAKE_LOWER, MainFrame::OnMakeLowerClick)
    EVT_UPDATE_UI(ID_MAKE_UPPER, MainFrame::OnTextSelectedUpdateUI)
    EVT_MENU(ID_MAKE_UPPER, MainFrame::OnMakeUpperClick)
    EVT_MENU(ID_SWITCH_DATABASE, MainFrame::OnSwitchDatabaseClick)
    EVT_MENU_RANGE(ID_RECENT_DATABASE_FIRST, ID_RECENT_DATABASE_LAST, MainFrame::OnRecentDatabaseClick)
    EVT_AUI_PANE_CLOSE(MainFrame::OnPaneClose)
wxEND_EVENT_TABLE()

MainFrame::MainFrame() : auiManager(nullptr, wxAUI_MGR_DEFAULT) { Init(); }

void MainFrame::Init()
{
    // The frame owns the timer, so it can never fire into a frame that is gone.
    maintenanceTimer = std::make_unique<wxTimer>(this, kMaintenanceTimerId);
    maintenanceTimer->StartOnce(60000);
}

bool MainFrame::Create(wxWindow* parent, wxWindowID id, const wxString& title,
                       const wxPoint& pos, const wxSize& size, long style)
{
    if (windowManagerHelper)
        RemoveEventHandler(windowManagerHelper.get());
    windowManagerHelper = std::make_unique<WindowManagerHelper>(this, "SelDlg");
    wxPoint position = pos;
    wxSize frameSize = size;
    windowManagerHelper->Load(position, frameSize);
    PushEventHandler(windowManagerHelper.get());

    bool minimizeOnRun = true;
    if (wxConfigBase* config = wxConfigBase::Get(false))
        minimizeOnRun = config->ReadBool("/Options/MinimizeOnRun", true);
    if (wxGetApp().isRestarted)
        minimizeOnRun = false;

    SetExtraStyle(0);
    if (windowManagerHelper->IsMaximized())
        style |= wxMAXIMIZE;
    wxFrame::Create(parent, id, title, position, frameSize, style, "frame");
    SetMinSize(wxSize(kMinimumWidth, kMinimumHeight));
    CreateControls();
    InitDialog();
    isInitialised = true;
    RestorePerspective();
    // Nothing remembered yet: "-1" leaves the place to us, and the middle of
    // the screen is where a new window is surely seen whole.
    if (position.x == wxDefaultCoord) {
        GrowToShowControls();
        CentreOnScreen();
    }
    // At the size it opens with, not a moment later: a window remembered
    // lower than its rows need opens as high as they need.
    FitSearchPanelHeight();
    KeepRoomForSearchRows();
    if (GetSize().GetHeight() < GetMinSize().GetHeight())
        SetSize(GetSize().GetWidth(), GetMinSize().GetHeight());
    if (windowManagerHelper->IsMaximized())
        Maximize(true);
    // A pending password prompt is the only window to show. Starting into the
    // tray leaves the focus with the program that had it: the frame is never
    // shown, so it never takes it. Without a tray to come back from, the
    // window starts minimized instead, so that the user can still reach it.
    if (minimizeOnRun && !CanHideToTray()) {
        Iconize(true);
        minimizeOnRun = false;
    }
    Show(!IsPasswordPromptPending() && !minimizeOnRun);
    return true;
}

void MainFrame::CreateControls()
{
    auiManager.SetManagedWindow(this);
    // A tree as wide as its names may take half the window, not the third
    // the pane manager allows by default.
    auiManager.SetDockSizeConstraint(0.5, 0.5);
    CreateMenuAndToolbar();

    treeCtrl = new CMyTWTreeCtrl(this, kTreeId, wxDefaultPosition, wxSize(125, 300),
                                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT);
    auiManager.AddPane(treeCtrl, wxAuiPaneInfo()
                                     .Name("NotesTree")
                                     .Caption(_("Notes Tree"))
                                     .Left()
                                     .Layer(5)
                                     .BestSize(125, 300)
                                     .MinSize(50, 300)
                                     .FloatingSize(150, 300)
                                     .TopDockable(false)
                                     .BottomDockable(false)
                                     .LeftDockable(true)
                                     .RightDockable(true)
                                     .Resizable(true)
                                     .CloseButton(false)
                                     .Floatable(false)
                                     .DestroyOnClose(false));
    CreateSearchPanel();
    auiManager.Update();

    // Frame-wide keys: every window below the frame hands its key presses to
    // OnKeyDown first. The editor does not exist yet; CreateNoteEditor
    // connects it.
    BegUtils::ConnectRecursively(this, wxID_ANY, wxEVT_KEY_DOWN,
                                 wxKeyEventHandler(MainFrame::OnKeyDown), nullptr, this);
}

void MainFrame::CreateNoteEditor(bool wordWrap)
{
    const long style = wxTE_MULTILINE | wxTE_PROCESS_TAB | wxTE_NOHIDESEL |
                       (wordWrap ? wxTE_WORDWRAP : wxTE_DONTWRAP);
    CMyTWTextCtrl* old = textCtrl;
    textCtrl = new CMyTWTextCtrl(this, kEditorId, wxEmptyString,
                                 old ? old->GetPosition() : wxDefaultPosition,
                                 old ? old->GetSize() : wxDefaultSize, style, wxDefaultValidator,
                                 "text");
    // Fonts first: a text control re-inserts its whole text when its font
    // changes.
    ApplyFontsAndColours();
    if (old) {
        long from = 0, to = 0;
        old->GetSelection(&from, &to);
        textCtrl->ChangeValue(old->GetValue());
        if (old->IsModified())
            textCtrl->MarkDirty(); // the next SaveNote still stores the text
        textCtrl->Enable(old->IsEnabled());
        textCtrl->SetSelection(from, to);
        textCtrl->ShowPosition(to);
        const bool hadFocus = FindFocus() == old;
        auiManager.DetachPane(old);
        old->Destroy();
        if (hadFocus)
            textCtrl->SetFocus();
    } else {
        textCtrl->Enable(false); // no note is shown yet
    }
    textCtrl->Connect(wxID_ANY, wxID_ANY, wxEVT_KEY_DOWN,
                      wxKeyEventHandler(MainFrame::OnKeyDown), nullptr, this);
    auiManager.AddPane(textCtrl, wxAuiPaneInfo()
                                     .Name("Notes")
                                     .Centre()
                                     .Dockable(false)
                                     .Resizable(true)
                                     .Floatable(false)
                                     .CloseButton(false)
                                     .DestroyOnClose(false));
    auiManager.Update();
}

void MainFrame::InitDialog()
{
    // Replaces the base behaviour: the frame sends no init-dialog event.
    SetIconFromResources();
    LoadOptions();
    OpenDatabase(wxEmptyString);
}

void MainFrame::SetIconFromResources()
{
    const wxImage image = BegUtils::GetImageFromZipResource(wxGetApp().resourceFile,
                                                            "icons/main.png", wxBITMAP_TYPE_PNG);
    if (!image.IsOk())
        return;
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    SetIcon(icon);
}

MainFrame::~MainFrame()
{
    // No event processing here: the frame is half gone.
    maintenanceTimer->Stop();
    ignoreTreeSelection = true;
    SaveAll();
    UnregisterMainHotKey();
    auiManager.UnInit();
    if (windowManagerHelper)
        RemoveEventHandler(windowManagerHelper.get());
    if (theMainFrame == this)
        theMainFrame = nullptr;
}

void MainFrame::SaveAll()
{
    // The settings store is never created here: without it nothing is saved.
    // Nor is anything of a frame that never finished its start-up.
    if (!wxConfigBase::Get(false) || !isInitialised)
        return;
    if (windowManagerHelper)
        windowManagerHelper->Save();
    SavePerspective();
    SaveOptions();
}

