// Opening and closing the session's note database in the frame.
#include "MainFrame.h"

#include "Core/MyDataProvider.h"
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MyApp.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/menu.h>

namespace
{
const int kLockDatabaseCommand = 10011;
}

void MainFrame::OpenDatabase(const wxString& password)
{
    CloseDatabase();
    // The old store goes first: it writes the counter the new one reads.
    dataProvider.reset();
    dataProvider = std::make_unique<MyDataProvider>();
    if (!dataProvider->Open(wxGetApp().dbPath, password)) {
        PromptForDatabasePassword();
        return;
    }
    dataProvider->FillTree(treeCtrl, 0, wxTreeItemId());
    isSearchResultsMode = false;

    long lastId = 0;
    if (wxConfigBase* config = wxConfigBase::Get(false))
        lastId = config->ReadLong("/Options/LastSelectedNote", 0);
    wxTreeItemId item;
    if (lastId >= 1)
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
    readOnlyNotice = dataProvider->IsReadOnly()
                         ? _("The database is read-only here: nothing you type can be saved.")
                         : wxString();
    ShowStatusMessage(wxString());
    if (wxMenuBar* bar = GetMenuBar()) {
        if (bar->FindItem(kLockDatabaseCommand))
            bar->Enable(kLockDatabaseCommand, dataProvider->db->IsEncrypted());
    }
    if (!password.empty())
        ShowMainWindow(); // the user has just unlocked it
}

void MainFrame::CloseDatabase()
{
    SaveNote();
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
}

// Hook: the password prompt hides the frame and asks for the password here.
// Until it exists the frame stays as it is, with an empty tree.
void MainFrame::PromptForDatabasePassword() {}

// Hook: true while the password prompt waits to be shown.
bool MainFrame::IsPasswordPromptPending() const { return false; }

// Not built yet: the issue of this concern fills these in.
void MainFrame::OnLockDatabaseClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnSwitchDatabaseClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnRecentDatabaseClick(wxCommandEvent& /*event*/) {}
void MainFrame::FillRecentDatabasesMenu() {}
bool MainFrame::CheckDatabasePassword() { return true; }
