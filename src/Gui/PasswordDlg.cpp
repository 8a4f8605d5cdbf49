#include "Gui/PasswordDlg.h"

#include "Gui/DialogSetup.h"
#include "MainFrame.h"
#include "MyApp.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

wxIMPLEMENT_DYNAMIC_CLASS(PasswordDlg, wxDialog);

wxBEGIN_EVENT_TABLE(PasswordDlg, wxDialog)
    EVT_TEXT(PasswordDlg::kPasswordId, PasswordDlg::OnPasswordTextUpdated)
    EVT_CHECKBOX(PasswordDlg::kShowPasswordId, PasswordDlg::OnShowPasswordClick)
    EVT_BUTTON(PasswordDlg::kSwitchDatabaseId, PasswordDlg::OnSwitchDatabaseClick)
    EVT_BUTTON(PasswordDlg::kExitId, PasswordDlg::OnExitClick)
    EVT_BUTTON(wxID_OK, PasswordDlg::OnOkClick)
    EVT_BUTTON(wxID_CANCEL, PasswordDlg::SkipEvent)
    EVT_SHOW(PasswordDlg::OnShow)
wxEND_EVENT_TABLE()

PasswordDlg::PasswordDlg(wxWindow* parent, wxWindowID id, const wxString& caption,
                         const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

PasswordDlg::~PasswordDlg() = default;

bool PasswordDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                         const wxPoint& pos, const wxSize& size, long style)
{
    DialogSetup::Create(*this, parent, id, caption, pos, size, style,
                        [this] { CreateControls(); });
    return true;
}

wxTextCtrl* PasswordDlg::NewPasswordField(const wxString& value, bool visible)
{
    return new wxTextCtrl(passwordSizer->GetStaticBox(), kPasswordId, value, wxDefaultPosition,
                          wxDefaultSize, visible ? 0 : wxTE_PASSWORD);
}

void PasswordDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* passwordBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Password"));
    passwordSizer = passwordBox;
    top->Add(passwordBox, 0, wxEXPAND | wxALL, 15);
    passwordCtrl = NewPasswordField(wxEmptyString, false);
    passwordBox->Add(passwordCtrl, 1, wxEXPAND | wxALL, 15);
    showPasswordCheckBox = new wxCheckBox(passwordBox->GetStaticBox(), kShowPasswordId,
                                          _("Show &password"));
    showPasswordCheckBox->SetValue(false);
    passwordBox->Add(showPasswordCheckBox, 0, wxLEFT | wxRIGHT | wxBOTTOM, 15);

    top->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* pathBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Path to database"));
    top->Add(pathBox, 0, wxEXPAND | wxALL, 15);
    pathCtrl = new wxTextCtrl(pathBox->GetStaticBox(), kPathId, wxEmptyString, wxDefaultPosition,
                              wxDefaultSize, wxTE_READONLY | wxTE_NOHIDESEL);
    pathBox->Add(pathCtrl, 0, wxEXPAND | wxALL, 15);
    pathBox->Add(new wxButton(pathBox->GetStaticBox(), kSwitchDatabaseId,
                              _("Switch to other database")),
                 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);

    top->Add(5, 20, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    buttons->Add(new wxButton(this, kExitId, _("E&xit")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(50, 5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* ok = new wxButton(this, wxID_OK, _("OK"));
    ok->SetDefault();
    ok->Enable(false);
    buttons->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 5);

    pathCtrl->ChangeValue(wxGetApp().dbPath);
}

void PasswordDlg::UpdateOkButton()
{
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->Enable(!passwordCtrl->IsEmpty());
}

void PasswordDlg::OnPasswordTextUpdated(wxCommandEvent& event)
{
    UpdateOkButton();
    event.Skip();
}

// Masking cannot be switched on a live field: a new one takes its place.
void PasswordDlg::OnShowPasswordClick(wxCommandEvent& /*event*/)
{
    Freeze();
    const wxString value = passwordCtrl->GetValue();
    passwordSizer->Detach(passwordCtrl);
    passwordCtrl->Destroy();
    passwordCtrl = NewPasswordField(value, showPasswordCheckBox->IsChecked());
    passwordSizer->Insert(0, passwordCtrl, 1, wxEXPAND | wxALL, 15);
    Layout();
    Thaw();
}

void PasswordDlg::OnOkClick(wxCommandEvent& /*event*/)
{
    const wxString password = passwordCtrl->GetValue();
    if (password.empty())
        return; // OK is disabled then; Enter must not open without a password
    if (!theMainFrame)
        return;
    // Gone from the screen before the notes are read and shown. The main
    // window releases this prompt or shows it again; the questions that the
    // opening asks run loops of their own, in which the released prompt is
    // destroyed: nothing of it is touched after the call.
    Hide();
    theMainFrame->UnlockDatabase(password);
}

void PasswordDlg::OnSwitchDatabaseClick(wxCommandEvent& /*event*/)
{
    if (!theMainFrame)
        return;
    const wxWeakRef<PasswordDlg> self(this);
    const wxString path = theMainFrame->ChooseOtherDatabase(this);
    // The chooser runs a loop of its own, which may have destroyed this prompt.
    if (!self || path.empty() || !theMainFrame)
        return;
    EndDialog(wxID_CANCEL);
    // Either call may release this prompt and run a loop: nothing of it is
    // touched from here on.
    MainFrame* frame = theMainFrame;
    frame->SwitchDatabase(path);
    frame->ShowMainWindow();
}

void PasswordDlg::OnExitClick(wxCommandEvent& /*event*/)
{
    EndDialog(wxID_CANCEL);
    if (theMainFrame)
        theMainFrame->Quit(true);
}

void PasswordDlg::SkipEvent(wxCommandEvent& event) { event.Skip(); }

// A password must not wait in a hidden window for anyone to read it.
void PasswordDlg::OnShow(wxShowEvent& event)
{
    if (!event.IsShown() && passwordCtrl && !passwordCtrl->IsEmpty())
        passwordCtrl->Clear();
    event.Skip();
}
