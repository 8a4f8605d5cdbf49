/*
 * Builds the Backup options page and moves its settings between the controls and the
 * configuration. CreateControls lays out the period check box, the day field, the immediate-backup
 * button and the folder box, then calls Load, which fills them from the stored keys. Save writes
 * the folder through SaveFolder, which skips a folder the user left as loaded, then the enable
 * flag and the period. The Back up now button also stores the folder first, then sends the main
 * window its own backup menu command.
 */
#include "Options/OPBackup.h"

#include "MainFrame.h"
#include "MyApp.h"
#include "Options/FolderButtons.h"
#include "Utility/SettingNumbers.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valnum.h>

#include <algorithm>
#include <cstdlib>

wxIMPLEMENT_CLASS(COPBackup, wxPanel);

wxBEGIN_EVENT_TABLE(COPBackup, wxPanel)
    EVT_CHECKBOX(COPBackup::ID_ENABLE_BACKUP, COPBackup::OnEnableBackupCheckbox)
    EVT_BUTTON(COPBackup::ID_BROWSE_FOLDER, COPBackup::OnBrowseFolderClick)
    EVT_BUTTON(COPBackup::ID_OPEN_FOLDER, COPBackup::OnOpenFolderClick)
    EVT_BUTTON(COPBackup::ID_BACK_UP_NOW, COPBackup::OnBackUpNowClick)
wxEND_EVENT_TABLE()

namespace
{
// Keys shared by Load and Save; the enable flag's key is written out in both places instead.
const char* const kPathKey = "/Options/Backup/Path";
const char* const kPeriodKey = "/Options/Backup/Periodicity";
// The shortest period in days: the validator's lower bound, the lower bound Load reads with, and
// the least value Save writes.
const long kMinDays = 1;

// The leading number of a text as strtol reads it; 0 when there is none.
long LeadingNumber(const wxString& text)
{
    // Example: "12 days" gives 12, while "abc" or an empty field gives 0, which Save then raises
    // to kMinDays.
    return std::strtol(text.utf8_str(), nullptr, 10);
}
} // namespace

COPBackup::COPBackup(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style)
{
    Create(parent, id, pos, size, style);
}

bool COPBackup::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       long style)
{
    // The panel must exist before CreateControls makes the controls as its children.
    wxPanel::Create(parent, id, pos, size, style, "panel");
    CreateControls();
    Centre(wxBOTH);
    return true;
}

wxString COPBackup::DefaultBackupFolder()
{
    // Example: a database at /home/u/notes/tarn.db gives /home/u/notes/backup; it is worked out
    // from dbPath at each call.
    return wxFileName(wxGetApp().dbPath).GetPathWithSep() + "backup";
}

void COPBackup::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    auto* periodBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Periodicity of backup"));
    sizer->Add(periodBox, 0, wxEXPAND | wxALL, 8);
    enableBackupCheck =
        new wxCheckBox(this, ID_ENABLE_BACKUP, _("Make &automatic backup every X days"));
    enableBackupCheck->SetValue(false);
    periodBox->Add(enableBackupCheck, 1, wxALL, 8);
    auto* daysRow = new wxBoxSizer(wxHORIZONTAL);
    periodBox->Add(daysRow, 0, wxEXPAND | wxALL, 10);
    // Bound to no variable, the validator only checks what is typed against 1 to
    // kLongestBackupPeriod and shows 0 as blank; Save still reads the text itself.
    wxIntegerValidator<unsigned long> days(nullptr, wxNUM_VAL_ZERO_AS_BLANK);
    days.SetRange(kMinDays, MainFrame::kLongestBackupPeriod);
    daysText = new wxTextCtrl(this, ID_DAYS, wxEmptyString, wxDefaultPosition, wxSize(40, -1),
                              wxTE_CENTRE, days);
    daysRow->Add(daysText, 0, wxLEFT, 12);
    daysRow->Add(new wxStaticText(this, wxID_STATIC, _("Type in a number from 1 to 30")), 0,
                 wxALIGN_CENTRE_VERTICAL | wxLEFT, 8);
    periodBox->Add(new wxButton(this, ID_BACK_UP_NOW, _("&Back up now")), 0,
                   wxSHAPED | wxALIGN_CENTRE_HORIZONTAL | wxTOP | wxBOTTOM, 8);

    sizer->Add(5, 15, 0);

    sizer->Add(FolderButtons::AddFolderBox(this, _("Path to backup folder"), ID_FOLDER,
                                           ID_BROWSE_FOLDER, ID_OPEN_FOLDER,
                                           _("&Open backup folder"), folderText),
               0, wxEXPAND | wxALL, 8);

    // Load needs every control made above, so it comes last.
    Load();
}

void COPBackup::Load()
{
    wxConfigBase* config = wxConfigBase::Get();
    loadedFolder = config->Read(kPathKey, DefaultBackupFolder());
    // ChangeValue, unlike SetValue, sends no text event.
    folderText->ChangeValue(loadedFolder);
    // A number stored out of range (edited by hand) shows as the nearest one,
    // the period the backups are made at.
    const long days = SettingNumbers::ReadDays(config, kPeriodKey, kMinDays,
                                               MainFrame::kLongestBackupPeriod);
    daysText->ChangeValue(wxString::Format("%ld", days));
    // Automatic backup is on when nothing is stored.
    enableBackupCheck->SetValue(config->ReadBool("/Options/Backup/EnableBackup", true));
    // The handler ignores its event, so an empty one brings the day field's enabled state in line
    // with the loaded check box.
    wxCommandEvent none;
    OnEnableBackupCheckbox(none);
}

void COPBackup::OnEnableBackupCheckbox(wxCommandEvent& /*event*/)
{
    daysText->Enable(enableBackupCheck->GetValue());
}

void COPBackup::SaveFolder()
{
    // The default is never written: it follows the database to a new place.
    if (folderText->GetValue() == loadedFolder)
        return;
    // The written folder becomes the one compared against, so a later Save or Back up now writes
    // nothing more for it.
    loadedFolder = folderText->GetValue();
    wxConfigBase::Get()->Write(kPathKey, loadedFolder);
}

void COPBackup::Save()
{
    SaveFolder();
    // Unlike the folder, the enable flag and the period are written on every Save.
    wxConfigBase::Get()->Write("/Options/Backup/EnableBackup", enableBackupCheck->GetValue());
    // Example: "0" or an empty field reads as 0 and is stored as 1; a number above the range is
    // stored as typed.
    wxConfigBase::Get()->Write(kPeriodKey,
                               std::max(kMinDays, LeadingNumber(daysText->GetValue())));
}

void COPBackup::OnBrowseFolderClick(wxCommandEvent& /*event*/)
{
    FolderButtons::BrowseFolder(this, *folderText);
}

void COPBackup::OnOpenFolderClick(wxCommandEvent& /*event*/)
{
    FolderButtons::OpenFolder(*folderText);
}

void COPBackup::OnBackUpNowClick(wxCommandEvent& /*event*/)
{
    // The folder is written before the backup runs and stays written even if the dialog is then
    // cancelled.
    SaveFolder();
    // The main window's own "Back up now" command.
    if (theMainFrame) {
        wxCommandEvent backUp(wxEVT_MENU, MainFrameId::ID_BACKUP_NOW);
        // The event carries the main window as its object, so it reads as coming from there rather
        // than from this page.
        backUp.SetEventObject(theMainFrame);
        theMainFrame->ProcessWindowEvent(backUp);
    }
}
