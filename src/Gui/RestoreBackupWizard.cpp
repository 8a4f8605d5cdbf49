#include "Gui/RestoreBackupWizard.h"

#include "Gui/AutoSizeListColumn.h"
#include "Gui/Choosers.h"
#include "Gui/DialogSetup.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "Utility/ProtectedFiles.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <utility>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(RestoreBackupWizard, wxDialog);

wxBEGIN_EVENT_TABLE(RestoreBackupWizard, wxDialog)
    EVT_RADIOBUTTON(ID_FROM_FOLDER, RestoreBackupWizard::OnFromFolderSelected)
    EVT_RADIOBUTTON(ID_FROM_CUSTOM_FILE, RestoreBackupWizard::OnFromCustomFileSelected)
    EVT_BUTTON(ID_BROWSE, RestoreBackupWizard::OnBrowseCustomFileClick)
    EVT_BUTTON(ID_RESTORE, RestoreBackupWizard::OnRestoreClick)
    EVT_UPDATE_UI(ID_RESTORE, RestoreBackupWizard::OnRestoreUpdateUI)
wxEND_EVENT_TABLE()

RestoreBackupWizard::RestoreBackupWizard(wxWindow* parent, wxWindowID id,
                                         const wxString& caption, const wxPoint& pos,
                                         const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool RestoreBackupWizard::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                                 const wxPoint& pos, const wxSize& size, long style)
{
    DialogSetup::Create(*this, parent, id, caption, pos, size, style,
                        [this] { CreateControls(); });
    return true;
}

void RestoreBackupWizard::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    fromFolderRadio = new wxRadioButton(this, ID_FROM_FOLDER, _("From Tarnwick backup &folder"),
                                        wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    fromFolderRadio->SetValue(true);
    top->Add(fromFolderRadio, 0, wxLEFT | wxRIGHT | wxTOP, 15);

    backupList = new wxListCtrl(this, ID_BACKUP_LIST, wxDefaultPosition, wxSize(300, 200),
                                wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_SORT_HEADER |
                                    wxSIMPLE_BORDER);
    backupList->SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                               false, "Tahoma"));
    top->Add(backupList, 1, wxALIGN_CENTER_HORIZONTAL | wxALL, 15);

    fromCustomFileRadio = new wxRadioButton(this, ID_FROM_CUSTOM_FILE, _("From c&ustom file"));
    fromCustomFileRadio->SetValue(false);
    top->Add(fromCustomFileRadio, 0, wxLEFT | wxRIGHT | wxTOP, 15);

    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(pathRow, 0, wxGROW | wxALL, 10);
    customPathText = new wxTextCtrl(this, ID_CUSTOM_PATH, wxEmptyString, wxDefaultPosition,
                                    wxDefaultSize, wxTE_READONLY);
    customPathText->Enable(false);
    pathRow->Add(customPathText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // As narrow as its label, like the other folder buttons: the path has the room.
    browseButton = new wxButton(this, ID_BROWSE, "...", wxDefaultPosition, wxDefaultSize,
                                wxBU_EXACTFIT);
    browseButton->Enable(false);
    pathRow->Add(browseButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    backupFirstCheckBox =
        new wxCheckBox(this, ID_BACKUP_FIRST, _("&Back up current database before restoring"));
    backupFirstCheckBox->SetValue(false);
    top->Add(backupFirstCheckBox, 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 15);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttonRow, 0, wxGROW | wxALL, 10);
    buttonRow->Add(5, 5, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    restoreButton = new wxButton(this, ID_RESTORE, _("&Restore"));
    buttonRow->Add(restoreButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* cancelButton = new wxButton(this, wxID_CANCEL, _("&Cancel"));
    // Enter alone must not overwrite the database.
    cancelButton->SetDefault();
    buttonRow->Add(cancelButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    FillBackupList();
}

void RestoreBackupWizard::FillBackupList()
{
    backupList->InsertColumn(0, _("Available backups"), wxLIST_FORMAT_LEFT, wxLIST_AUTOSIZE);
    AttachAutoSizeListColumn(backupList);

    const wxString folder = MainFrame::BackupFolder();
    wxArrayString names;
    {
        wxLogNull quiet; // a missing folder is an empty list, not an error
        wxDir dir;
        wxString name;
        if (wxDir::Exists(folder) && dir.Open(folder))
            for (bool more = dir.GetFirst(&name, "*.db"); more; more = dir.GetNext(&name)) {
                // A backup folder that holds the database does not offer it.
                if (!ProtectedFiles::SameFile(folder + name, wxGetApp().dbPath))
                    names.Add(name);
            }
    }
    // The listing comes in the file system's own order: a database's backups
    // stand together, in the order they were made.
    std::vector<std::pair<wxString, wxString>> rows; // order key, name
    for (const wxString& name : names)
        rows.emplace_back(ListOrderKey(name), name);
    std::sort(rows.begin(), rows.end());
    for (const auto& row : rows)
        backupList->InsertItem(backupList->GetItemCount(), row.second);
    const long row = NewestBackupRow();
    if (row >= 0)
        backupList->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

wxString RestoreBackupWizard::ListOrderKey(const wxString& name)
{
    // A backup's name starts with the name of the database it was made of;
    // its age (the minute, then the copy's number within that minute) is
    // what the newest backup is chosen by.
    const size_t at = name.rfind(" backup ");
    wxString age;
    if (at == wxString::npos ||
        !MainFrame::IsBackupFileName(name, name.Left(at) + "." + wxFileName(name).GetExt(), age))
        return name;
    return name.Left(at) + " backup " + age;
}

long RestoreBackupWizard::NewestBackupRow() const
{
    const wxString& dbPath = wxGetApp().dbPath;
    long newest = -1;
    wxString newestAge;
    for (long row = 0; row < backupList->GetItemCount(); ++row) {
        wxString age;
        if (MainFrame::IsBackupFileName(backupList->GetItemText(row), dbPath, age) &&
            (newest < 0 || age > newestAge)) {
            newest = row;
            newestAge = age;
        }
    }
    // No backup of this database here: the last row, as a plain listing gives.
    return newest >= 0 ? newest : backupList->GetItemCount() - 1;
}

void RestoreBackupWizard::OnFromFolderSelected(wxCommandEvent& /*event*/)
{
    customPathText->Enable(false);
    browseButton->Enable(false);
    backupList->Enable(true);
}

void RestoreBackupWizard::OnFromCustomFileSelected(wxCommandEvent& /*event*/)
{
    customPathText->Enable(true);
    browseButton->Enable(true);
    backupList->Enable(false);
}

void RestoreBackupWizard::OnBrowseCustomFileClick(wxCommandEvent& /*event*/)
{
    const wxString path = Choosers::chooseFile({this, _("Choose a custom backup file"),
                                                wxEmptyString,
                                                _("Tarnwick Database (*.db)|*.db|All Files (*)|*"),
                                                wxFD_OPEN | wxFD_FILE_MUST_EXIST});
    if (!path.empty())
        customPathText->SetValue(path);
}

wxString RestoreBackupWizard::SourcePath() const
{
    if (fromCustomFileRadio->GetValue())
        return customPathText->GetValue();
    const long row = backupList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0)
        return wxString();
    return MainFrame::BackupFolder() + backupList->GetItemText(row);
}

void RestoreBackupWizard::OnRestoreClick(wxCommandEvent& /*event*/)
{
    MainFrame& frame = *theMainFrame;
    const wxString source = SourcePath();
    if (source.empty() || !source.EndsWith(".db")) {
        wxLogError(_("invalid file name"));
        return;
    }
    const wxString refusal =
        ProtectedFiles::RefusalToReplaceDatabase(source, wxGetApp().ProtectedPaths());
    if (!refusal.empty()) {
        wxMessageBox(refusal, wxTheApp->GetAppDisplayName(), wxOK | wxICON_ERROR, this);
        return;
    }
    if (!ConfirmForeignFile(source))
        return;
    // The user asked for a copy of the current notes first: without it the
    // restore would throw them away. It is made once the backup to restore
    // is proven whole, and holds exactly what the restore replaces.
    const bool backupFirst =
        backupFirstCheckBox->GetValue() && wxFileName::FileExists(wxGetApp().dbPath);
    if (frame.ReplaceDatabaseFile(source, _("Can't restore database file."), backupFirst))
        EndModal(0);
}

bool RestoreBackupWizard::ConfirmForeignFile(const wxString& source)
{
    // A file the user browsed to is the choice itself; a row of the shared
    // backup folder may belong to another database kept there.
    if (fromCustomFileRadio->GetValue())
        return true;
    const wxString& dbPath = wxGetApp().dbPath;
    wxString age;
    const wxString name = wxFileName(source).GetFullName();
    if (MainFrame::IsBackupFileName(name, dbPath, age))
        return true;
    const wxString question =
        wxString::Format(_("\"%s\" is not a backup of the open database \"%s\".\n"
                           "Replace the open database with it?"),
                         name, wxFileName(dbPath).GetFullName());
    return theMainFrame->ShowMessageBox(question, _("Confirm"),
                                        wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION,
                                        this) == wxYES;
}

void RestoreBackupWizard::OnRestoreUpdateUI(wxUpdateUIEvent& event)
{
    const bool fromFolder = fromFolderRadio->GetValue();
    event.Enable(fromFolder ? backupList->GetSelectedItemCount() > 0
                            : !customPathText->GetValue().empty());
}
