#include "MainFrame.h"

#include "Core/MyDataProvider.h"
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MyApp.h"
#include "Utility/WindowManagerHelper.h"
#include "Utility/begutils.h"

#include <wx/config.h>
#include <wx/icon.h>
#include <wx/treectrl.h>

MainFrame* theMainFrame = nullptr;

wxIMPLEMENT_CLASS(MainFrame, wxFrame);

// The commands of the menus, the toolbar, the search panel, the tray and the
// hot key join this table together with their handlers.
wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_CLOSE(MainFrame::OnClose)
    EVT_KEY_DOWN(MainFrame::OnKeyDown)
    EVT_MENU(10027, MainFrame::OnReloadNoteClick)
    EVT_TREE_SEL_CHANGED(MainFrame::kTreeId, MainFrame::OnTreeSelChanged)
    EVT_TREE_SEL_CHANGING(MainFrame::kTreeId, MainFrame::OnTreeSelChanging)
    EVT_TREE_ITEM_MENU(MainFrame::kTreeId, MainFrame::OnTreeItemMenu)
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
    SetMinSize(wxSize(450, 350));
    // Nothing remembered yet: "-1" leaves the place to us, and the middle of
    // the screen is where a new window is surely seen whole.
    if (position.x == wxDefaultCoord)
        CentreOnScreen();
    CreateControls();
    InitDialog();
    isInitialised = true;
    RestorePerspective();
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

void MainFrame::Quit(bool force)
{
    if (isModalDialogShown && !force)
        return;
    SaveNote();
    Destroy();
}

void MainFrame::OnClose(wxCloseEvent& event) { Quit(!event.CanVeto()); }
