// The Set password dialog: sets a password on a plain note database, changes
// the password of an encrypted one, or removes it, after a warning and with
// the offer to back up first. The current password is proven by opening the
// file with it; the change is verified by opening the file with the new one.
#pragma once

#include <wx/dialog.h>

class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxFlexGridSizer;
class wxStaticText;
class wxTextCtrl;

class SetPasswordDlg : public wxDialog
{
public:
    enum
    {
        ID_CURRENT_PASSWORD = 10001,
        ID_NEW_PASSWORD = 10002,
        ID_REPEAT_PASSWORD = 10003,
        ID_SHOW_PASSWORD = 10004,
        ID_BACK_UP_NOW = 10005,
        ID_OPEN_BACKUP_FOLDER = 10006,
        ID_WARNING = 10024,
    };

    SetPasswordDlg() = default;
    SetPasswordDlg(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                   const wxSize& size, long style);
    ~SetPasswordDlg() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    void CreateControls();
    /// OK needs the current password exactly when the database is encrypted,
    /// and matching new and repeat fields (both empty: remove the password).
    void UpdateOkButton();

    void OnBackUpNowClick(wxCommandEvent& event);
    void OnOpenBackupFolderClick(wxCommandEvent& event);
    void OnPasswordTextUpdated(wxCommandEvent& event);
    void OnShowPasswordClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);

    wxStaticText* warningText = nullptr;
    wxFlexGridSizer* passwordGrid = nullptr;
    wxTextCtrl* currentPasswordText = nullptr;
    wxTextCtrl* newPasswordText = nullptr;
    wxTextCtrl* repeatPasswordText = nullptr;
    wxCheckBox* showPasswordCheckBox = nullptr;
    wxButton* okButton = nullptr;

private:
    /// Replaces the field at grid position `index` by a new one, masked or not.
    wxTextCtrl* RecreateField(wxTextCtrl* field, size_t index, bool masked);
    /// Re-keys the open store with `newPassword`; false when it failed (reported).
    bool ChangePassword(const wxString& newPassword);

    wxDECLARE_DYNAMIC_CLASS(SetPasswordDlg);
    wxDECLARE_EVENT_TABLE();
};
