// Opening, locking and switching the session's note database, the recent
// databases, and the password prompt that stands in for a locked window.
#include "MainFrame.h"

#include "Core/LockWait.h"
#include "Core/MyDataProvider.h"
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "Gui/PasswordDlg.h"
#include "MyApp.h"
#include "Options/OPDatabase.h"
#include "Platform/WindowActivation.h"
#include "Utility/ModalGuard.h"
#include "Utility/RecentDatabaseList.h"

#include <sqlcipher/sqlite3.h>

#include <wx/config.h>
#include <wx/control.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/weakref.h>

#include <climits>

namespace
{
// The release of the prompt's last holder can happen inside the prompt's own
// handlers: the window goes in idle time. The weak reference keeps a window
// that its parent has deleted already from being destroyed a second time.
struct DestroyLater
{
    wxWeakRef<wxWindow> window;
    void operator()(PasswordDlg*) const
    {
        if (window)
            window->Destroy();
    }
};

bool MinimizeOnRun()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    return !config || config->ReadBool("/Options/MinimizeOnRun", true);
}
} // namespace

bool MainFrame::OpenDatabase(const wxString& password)
{
    // A file that another program holds locked is waited for once: the look
    // at it, then the opening, which then says at once that it is locked.
    const LockWait::Work work;
    // The note on show is stored before the file is looked at: when it
    // cannot be, nothing is asked and nothing changes.
    if (!SaveNote())
        return false;
    return OpenJudgedDatabase(password, JudgeDatabaseFile(wxGetApp().dbPath, password));
}

bool MainFrame::OpenJudgedDatabase(const wxString& password, FileVerdict verdict)
{
    if (!CloseDatabase())
        return false;
    passwordDlg.reset();
    // The old store goes first: it writes the counter the new one reads.
    dataProvider.reset();
    dataProvider = std::make_unique<MyDataProvider>();
    if (verdict != FileVerdict::Openable ||
        !dataProvider->Open(wxGetApp().dbPath, password, true, !wxGetApp().MayWriteDatabase())) {
        PromptForDatabasePassword();
        return true;
    }
    dataProvider->FillTree(treeCtrl, 0, wxTreeItemId());
    isSearchResultsMode = false;

    long lastId = 0;
    if (wxConfigBase* config = wxConfigBase::Get(false))
        lastId = config->ReadLong("/Options/LastSelectedNote", 0);
    wxTreeItemId item;
    // A number past int names no note: cut to an int it would be another's.
    if (lastId >= 1 && lastId <= INT_MAX)
        item = treeCtrl->FindItemById(static_cast<int>(lastId));
    if (!item.IsOk() && treeCtrl->GetRootItem().IsOk()) {
        wxTreeItemIdValue cookie;
        item = treeCtrl->GetFirstChild(treeCtrl->GetRootItem(), cookie);
    }
    if (item.IsOk())
        treeCtrl->SelectItem(item);

    SetTitle(_("Tarnwick: place for your quick notes") + " - " +
             wxFileName(wxGetApp().dbPath).GetFullName());
    textCtrl->SetFocus();
    // Said once, at once: otherwise the user learns it from the first failed
    // save, after typing for as long as they liked.
    if (dataProvider->HoldsIdsBeyondRange())
        readOnlyNotice = _("The database is read-only here: some of its notes have ids that "
                           "Tarnwick cannot handle (it was written by another program). Those "
                           "notes, and the notes below them, are not shown.");
    else if (dataProvider->IsReadOnly())
        readOnlyNotice = _("The database is read-only here: its notes can be read, not changed.");
    else
        readOnlyNotice = wxString();
    ShowStatusMessage(wxString());
    if (wxMenuBar* bar = GetMenuBar()) {
        if (bar->FindItem(ID_LOCK_DATABASE))
            bar->Enable(ID_LOCK_DATABASE, dataProvider->db->IsEncrypted());
    }
    if (!password.empty())
        ShowMainWindow(); // the user has just unlocked it
    // Once the program runs: texts that an earlier quit could not store.
    keptTextsDue = true;
    CallAfter(&MainFrame::AskWaitingQuestions);
    return true;
}

void MainFrame::UnlockDatabase(const wxString& password)
{
    if (!OpenDatabase(password))
        ShowPendingPasswordPrompt();
}

MainFrame::FileVerdict MainFrame::JudgeDatabaseFile(const wxString& path,
                                                    const wxString& password)
{
    switch (MyDataProvider::Inspect(path, password)) {
    case MyDataProvider::FileContent::Unreadable:
        return FileVerdict::NeedsPassword;
    case MyDataProvider::FileContent::Text:
        AskUser(wxString::Format(_("The file %s is a text file, not a Tarnwick database.\n"
                                   "It has been left unchanged: please choose another database."),
                                 path),
                wxOK | wxICON_ERROR);
        return FileVerdict::Refused;
    case MyDataProvider::FileContent::OtherTables:
        return AskUser(wxString::Format(_("The file %s is a database of another program: it has "
                                          "no notes.\nAdd the table of notes to it?"),
                                        path),
                       wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) == wxYES
                   ? FileVerdict::Openable
                   : FileVerdict::Refused;
    case MyDataProvider::FileContent::Empty:
    case MyDataProvider::FileContent::Notes:
    case MyDataProvider::FileContent::OpenFailed:
        break; // created, opened, or reported by the store
    }
    return FileVerdict::Openable;
}

int MainFrame::AskUser(const wxString& message, long style)
{
    ModalGuard guard(isModalDialogShown);
    return wxMessageBox(message, wxTheApp->GetAppDisplayName(), style);
}

bool MainFrame::CloseDatabase()
{
    // Closing would empty the editor: text that is not stored stays on show.
    if (!SaveNote())
        return false;
    if (dataProvider)
        dataProvider->Close();
    textCtrl->ChangeValue(wxEmptyString);
    textCtrl->Enable(false); // no note is shown
    SaveNote();
    ignoreTreeSelection = true;
    treeCtrl->Freeze();
    treeCtrl->DeleteAllItems();
    treeCtrl->Thaw();
    ignoreTreeSelection = false;
    return true;
}

// The database did not open: the window is locked (hidden, empty) and a new
// prompt waits for the password. During start-up it comes up at once only
// when the window would have shown itself; otherwise at the first request to
// show the window. Without a tray to come back from, it never waits hidden.
void MainFrame::PromptForDatabasePassword()
{
    if (!isModalDialogShown)
        HideToTray();
    auto* prompt = new PasswordDlg(this, ID_MAIN_FRAME, "Tarnwick", wxDefaultPosition,
                                   wxSize(400, 300),
                                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER |
                                       wxTAB_TRAVERSAL);
    passwordDlg = boost::shared_ptr<PasswordDlg>(prompt, DestroyLater{prompt});
    Show(false);
    if (isInitialised || !MinimizeOnRun() || wxGetApp().isRestarted || !CanHideToTray())
        ShowPendingPasswordPrompt();
}

bool MainFrame::IsPasswordPromptPending() const { return static_cast<bool>(passwordDlg); }

bool MainFrame::ShowPendingPasswordPrompt()
{
    if (!passwordDlg)
        return false;
    Show(false);
    passwordDlg->Show(true);
    Platform::ActivateWindow(*passwordDlg);
    return true;
}

void MainFrame::SwitchDatabase(const wxString& path)
{
    MyApp& app = wxGetApp();
    if (path == app.dbPath)
        return;
    const LockWait::Work work; // as in OpenDatabase
    // Nothing changes before the note on show is stored and the new file is
    // known to be one to open: a stopped or refused switch keeps the open
    // database, its settings and the recent list as they were.
    if (!SaveNote())
        return;
    const FileVerdict verdict = JudgeDatabaseFile(path, wxEmptyString);
    if (verdict == FileVerdict::Refused)
        return;
    // Two instances must never edit one file: the one that has it keeps it.
    if (!app.MoveSingleInstance(path)) {
        AskUser(MyApp::HeldByAnotherInstanceText(path), wxOK | wxICON_WARNING);
        return;
    }
    RecentDatabaseList recent = RecentDatabaseList::Load();
    recent.Remember(app.dbPath, path);
    recent.Save();
    FillRecentDatabasesMenu();

    app.dbPath = path;
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        config->Write(app.isPortableMode ? "/Options/PortableDBPath" : "/Options/DBPath", path);
        config->Flush();
    }
    // The note was stored above and no typing could come between (only
    // modal boxes did), so the old database closes.
    OpenJudgedDatabase(wxEmptyString, verdict);
}

wxString MainFrame::ChooseOtherDatabase(wxWindow* parent)
{
    ModalGuard guard(isModalDialogShown);
    const wxString path = COPDatabase::ChooseDatabaseFile(parent, false);
    return path == wxGetApp().dbPath ? wxString() : path;
}

void MainFrame::FillRecentDatabasesMenu()
{
    if (!switchDatabaseMenu)
        return;
    for (size_t i = switchDatabaseMenu->GetMenuItemCount(); i > 0; --i)
        switchDatabaseMenu->Destroy(switchDatabaseMenu->FindItemByPosition(i - 1));
    switchDatabaseMenu->Append(ID_SWITCH_DATABASE, _("S&witch Database") + "...");
    switchDatabaseMenu->AppendSeparator();
    const RecentDatabaseList recent = RecentDatabaseList::Load();
    const std::vector<wxString>& paths = recent.Paths();
    for (size_t i = 0; i < paths.size() && i < RecentDatabaseList::kMaxEntries; ++i) {
        // The path as it is: "&" is no mnemonic, and a tab would start an
        // accelerator.
        wxString label = wxControl::EscapeMnemonics(paths[i]);
        label.Replace("\t", " ");
        switchDatabaseMenu->Append(ID_RECENT_DATABASE_FIRST + static_cast<int>(i), label);
    }
}

void MainFrame::OnSwitchDatabaseClick(wxCommandEvent& /*event*/)
{
    const wxString path = ChooseOtherDatabase(this);
    if (!path.empty())
        SwitchDatabase(path);
}

void MainFrame::OnRecentDatabaseClick(wxCommandEvent& event)
{
    const RecentDatabaseList recent = RecentDatabaseList::Load();
    const std::vector<wxString>& paths = recent.Paths();
    const size_t index = static_cast<size_t>(event.GetId() - ID_RECENT_DATABASE_FIRST);
    if (index < paths.size())
        SwitchDatabase(paths[index]);
}

void MainFrame::OnLockDatabaseClick(wxCommandEvent& /*event*/) { OpenDatabase(wxEmptyString); }

bool MainFrame::CheckDatabasePassword()
{
    if (!dataProvider || !dataProvider->db || !dataProvider->db->IsEncrypted())
        return true;
    for (;;) {
        wxString password;
        {
            wxPasswordEntryDialog dialog(this, _("Enter password for database:"),
                                         wxTheApp->GetAppDisplayName(), wxEmptyString,
                                         wxOK | wxCANCEL | wxCENTRE);
            ModalGuard guard(isModalDialogShown);
            if (dialog.ShowModal() != wxID_OK)
                return false;
            password = dialog.GetValue();
        }
        // Without the create flag: a file that has gone is not made anew.
        MyDataProvider probe;
        if (probe.Open(wxGetApp().dbPath, password, false))
            return true;
        // The file could not be read (another program holds it locked, say):
        // that has been reported, and the password may well be right.
        if (probe.OpenFailure() != 0 && (probe.OpenFailure() & 0xFF) != SQLITE_NOTADB)
            return false;
        AskUser(_("Incorrect password!"), wxOK | wxICON_ERROR);
        // A forced quit closed the box: no new question under a closing window.
        if (IsQuitting())
            return false;
    }
}
