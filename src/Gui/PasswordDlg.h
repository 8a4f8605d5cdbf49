// The modeless prompt that stands in for the main window while its database
// cannot be opened without a password: it retries with the typed password,
// switches to another database file or quits the program. The main window
// holds it in MainFrame::passwordDlg.
#pragma once

#include <wx/dialog.h>

class wxStaticBoxSizer;
class wxCheckBox;
class wxTextCtrl;

class PasswordDlg : public wxDialog
{
public:
    static constexpr int kPasswordId = 10001;
    static constexpr int kPathId = 10002;
    static constexpr int kSwitchDatabaseId = 10003;
    static constexpr int kShowPasswordId = 10004;
    static constexpr int kExitId = 10023;

    PasswordDlg() = default;
    PasswordDlg(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    ~PasswordDlg() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    void CreateControls();

    wxTextCtrl* PasswordField() const { return passwordCtrl; }

private:
    void OnPasswordTextUpdated(wxCommandEvent& event);
    void OnShowPasswordClick(wxCommandEvent& event);
    void OnSwitchDatabaseClick(wxCommandEvent& event);
    void OnExitClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);
    void SkipEvent(wxCommandEvent& event);
    void OnShow(wxShowEvent& event);

    /// A password field, masked unless `visible`, with `value`.
    wxTextCtrl* NewPasswordField(const wxString& value, bool visible);
    /// OK only with a password typed.
    void UpdateOkButton();

    wxStaticBoxSizer* passwordSizer = nullptr;
    wxTextCtrl* passwordCtrl = nullptr;
    wxCheckBox* showPasswordCheckBox = nullptr;
    wxTextCtrl* pathCtrl = nullptr;

    wxDECLARE_DYNAMIC_CLASS(PasswordDlg);
    wxDECLARE_EVENT_TABLE();
};
