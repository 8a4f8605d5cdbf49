// The Backup page of the options: automatic backups every so many days, the
// backup folder with its two folder buttons, and a backup made at once.
#pragma once

#include <wx/panel.h>

class wxCheckBox;
class wxTextCtrl;

class COPBackup : public wxPanel
{
public:
    COPBackup(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);

    void Load();
    /// Stores the page; the folder only when the user changed it.
    void Save();

    /// The backup folder used while none is stored: "backup" beside the database.
    static wxString DefaultBackupFolder();

    enum
    {
        ID_ENABLE_BACKUP = 10001,
        ID_DAYS = 10002,
        ID_FOLDER = 10003,
        ID_OPEN_FOLDER = 10004,
        ID_BACK_UP_NOW = 10005,
        ID_BROWSE_FOLDER = 10006,
    };

private:
    void CreateControls();
    /// Writes the folder when it differs from the one the page showed at first.
    void SaveFolder();

    void OnEnableBackupCheckbox(wxCommandEvent& event);
    void OnBrowseFolderClick(wxCommandEvent& event);
    void OnOpenFolderClick(wxCommandEvent& event);
    void OnBackUpNowClick(wxCommandEvent& event);

    wxTextCtrl* folderText = nullptr;
    wxTextCtrl* daysText = nullptr;
    wxCheckBox* enableBackupCheck = nullptr;
    /// The folder as the page loaded it (stored, or the default).
    wxString loadedFolder;

    wxDECLARE_CLASS(COPBackup);
    wxDECLARE_EVENT_TABLE();
};
