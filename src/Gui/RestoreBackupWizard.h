// The Restore dialog: the user picks one of the backups listed from the
// backup folder, or any other database file, and the dialog puts a checked
// copy of it in place of the current database and reopens it. Despite its
// name it is a plain dialog.
#pragma once

#include <wx/dialog.h>

class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxListCtrl;
class wxRadioButton;
class wxTextCtrl;
class wxUpdateUIEvent;

class RestoreBackupWizard : public wxDialog
{
public:
    enum
    {
        kDialogId = 10017,
        ID_FROM_FOLDER = 10018,
        ID_FROM_CUSTOM_FILE = 10019,
        ID_BACKUP_LIST = 10020,
        ID_CUSTOM_PATH = 10021,
        ID_BROWSE = 10022,
        ID_RESTORE = 10023,
        ID_BACKUP_FIRST = 10025,
    };

    RestoreBackupWizard() = default;
    RestoreBackupWizard(wxWindow* parent, wxWindowID id, const wxString& caption,
                        const wxPoint& pos, const wxSize& size, long style);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    void CreateControls();
    /// Lists the "*.db" files of the backup folder, each database's backups
    /// in the order they were made and other files by name, and selects the
    /// newest backup of the open database (none there: the last row).
    void FillBackupList();
    /// What a file's row is sorted by: for a backup the database's name and
    /// the backup's age, for any other file its name.
    static wxString ListOrderKey(const wxString& name);
    /// The row FillBackupList selects; -1 for an empty list.
    long NewestBackupRow() const;
    /// True when `source` may replace the database: a backup of it, a file
    /// the user browsed to, or a file the user confirms when asked.
    bool ConfirmForeignFile(const wxString& source);
    /// The file the Restore button would restore (empty: none).
    wxString SourcePath() const;

    void OnFromFolderSelected(wxCommandEvent& event);
    void OnFromCustomFileSelected(wxCommandEvent& event);
    void OnBrowseCustomFileClick(wxCommandEvent& event);
    void OnRestoreClick(wxCommandEvent& event);
    void OnRestoreUpdateUI(wxUpdateUIEvent& event);

    wxRadioButton* fromFolderRadio = nullptr;
    wxListCtrl* backupList = nullptr;
    wxRadioButton* fromCustomFileRadio = nullptr;
    wxTextCtrl* customPathText = nullptr;
    wxButton* browseButton = nullptr;
    wxCheckBox* backupFirstCheckBox = nullptr;
    wxButton* restoreButton = nullptr;

private:
    wxDECLARE_DYNAMIC_CLASS(RestoreBackupWizard);
    wxDECLARE_EVENT_TABLE();
};
