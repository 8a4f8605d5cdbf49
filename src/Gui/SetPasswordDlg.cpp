/*
 * Builds the password dialog and runs the change. The three password fields sit in a two-column
 * grid of label and field, so they are grid items 1, 3 and 5; showing or masking them rebuilds
 * them at those places with the same ids and values. Every edit re-checks the OK button against
 * whether the open database is encrypted. OK saves the note being edited, proves the current
 * password by opening the file with it, re-keys the open store and proves the new key by opening
 * the file again. The dialog then ends with wxID_OK on success or wxID_CANCEL when the change
 * failed.
 */
#include "Gui/SetPasswordDlg.h"

#include "Core/DatabaseFile.h"
#include "Core/LockWait.h"
#include "Core/MyDataProvider.h"
#include "Gui/DialogSetup.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "Platform/WholeFile.h"
#include "Utility/FailureReport.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(SetPasswordDlg, wxDialog);

// The three text fields share one handler by id, and RecreateField keeps each id, so this routing
// survives a show/hide toggle.
wxBEGIN_EVENT_TABLE(SetPasswordDlg, wxDialog)
    EVT_BUTTON(ID_BACK_UP_NOW, SetPasswordDlg::OnBackUpNowClick)
    EVT_BUTTON(ID_OPEN_BACKUP_FOLDER, SetPasswordDlg::OnOpenBackupFolderClick)
    EVT_TEXT(ID_CURRENT_PASSWORD, SetPasswordDlg::OnPasswordTextUpdated)
    EVT_TEXT(ID_NEW_PASSWORD, SetPasswordDlg::OnPasswordTextUpdated)
    EVT_TEXT(ID_REPEAT_PASSWORD, SetPasswordDlg::OnPasswordTextUpdated)
    EVT_CHECKBOX(ID_SHOW_PASSWORD, SetPasswordDlg::OnShowPasswordClick)
    EVT_BUTTON(wxID_OK, SetPasswordDlg::OnOkClick)
wxEND_EVENT_TABLE()

namespace
{
// Shared by addRow and RecreateField, so that a rebuilt field has the same width and flags as the
// one it replaces.
const int kFieldWidth = 200;
const int kFieldFlags = wxGROW | wxALIGN_CENTER_VERTICAL | wxALL;

// No frame, provider or database counts as not encrypted, so in that state OK requires an empty
// current-password field.
bool DatabaseIsEncrypted()
{
    return theMainFrame && theMainFrame->dataProvider && theMainFrame->dataProvider->db &&
           theMainFrame->dataProvider->db->IsEncrypted();
}
} // namespace

// The base part is default-built; Create does all the work, and its result is not checked here.
SetPasswordDlg::SetPasswordDlg(wxWindow* parent, wxWindowID id, const wxString& caption,
                               const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

SetPasswordDlg::~SetPasswordDlg() = default;

bool SetPasswordDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                            const wxPoint& pos, const wxSize& size, long style)
{
    // The lambda builds the controls; Create reports success whatever happens in it.
    DialogSetup::Create(*this, parent, id, caption, pos, size, style,
                        [this] { CreateControls(); });
    return true;
}

void SetPasswordDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    warningText = new wxStaticText(
        this, ID_WARNING,
        _("1. Important: If you encrypt a database and then lose the password, you will be "
          "unable to use the database!\n\n2. Good idea: Back up the unencrypted database and "
          "save it into a safe place before encryption.\n\n3. Security tip: Open the backup "
          "folder and delete all backups that contain unencrypted data."));
    // Wrapping at 350 pixels keeps the long warning from widening the dialog.
    warningText->Wrap(350);
    top->Add(warningText, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 15);

    auto* backupRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(backupRow, 0, wxALIGN_RIGHT | wxALL, 5);
    backupRow->Add(new wxButton(this, ID_BACK_UP_NOW, _("&Back up now")), 0,
                   wxALIGN_CENTER_VERTICAL | wxALL, 5);
    backupRow->Add(new wxButton(this, ID_OPEN_BACKUP_FOLDER, _("&Open backup folder")), 0,
                   wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* box = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Password")), wxVERTICAL);
    top->Add(box, 0, wxGROW | wxALL, 15);
    // Two columns: the label, then its field. With three rows added in order, the fields land at
    // grid indexes 1, 3 and 5, which OnShowPasswordClick relies on.
    passwordGrid = new wxFlexGridSizer(2, 0, 0);
    box->Add(passwordGrid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    const auto addRow = [this](const wxString& label, int id, int width) {
        passwordGrid->Add(new wxStaticText(this, wxID_STATIC, label), 0,
                          wxALIGN_CENTER_VERTICAL | wxALL, 5);
        auto* field = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition,
                                     wxSize(width, -1), wxTE_PASSWORD);
        passwordGrid->Add(field, 1, kFieldFlags, 15);
        return field;
    };
    // Only the first field gets a fixed width. The other two ask for the default width and grow to
    // the column that this field sets.
    currentPasswordText = addRow(_("Password"), ID_CURRENT_PASSWORD, kFieldWidth);
    newPasswordText = addRow(_("New password"), ID_NEW_PASSWORD, -1);
    repeatPasswordText = addRow(_("Repeat"), ID_REPEAT_PASSWORD, -1);

    showPasswordCheckBox = new wxCheckBox(this, ID_SHOW_PASSWORD, _("Show &password"));
    showPasswordCheckBox->SetValue(false);
    box->Add(showPasswordCheckBox, 0, wxALL, 15);

    top->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* buttons = new wxStdDialogButtonSizer;
    okButton = new wxButton(this, wxID_OK, _("&OK"));
    okButton->SetDefault();
    buttons->AddButton(okButton);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxGROW | wxALL, 5);

    // Sets the starting state from the empty fields. For an encrypted database OK starts disabled,
    // because no current password has been typed. For a plain database it starts enabled, because
    // the empty new and repeat fields match.
    UpdateOkButton();
}

void SetPasswordDlg::UpdateOkButton()
{
    // Worked cases: plain database, current "", new "a", repeat "a" enables OK. Encrypted
    // database, current "x", new and repeat both "" also enables OK. Encrypted database with
    // current "" disables OK whatever the other fields hold.
    const bool encrypted = DatabaseIsEncrypted();
    const bool hasCurrent = !currentPasswordText->GetValue().empty();
    // An exact comparison, so case and spaces count.
    bool enable = newPasswordText->GetValue() == repeatPasswordText->GetValue();
    if (encrypted != hasCurrent)
        enable = false;
    okButton->Enable(enable);
}

void SetPasswordDlg::OnPasswordTextUpdated(wxCommandEvent& /*event*/)
{
    // Text events come while the fields are being made; OK is set at the end.
    if (okButton && currentPasswordText && newPasswordText && repeatPasswordText)
        UpdateOkButton();
}

// The mask is a creation style, so the field is rebuilt instead of restyled. The caller must store
// the returned pointer, because `field` is destroyed here.
wxTextCtrl* SetPasswordDlg::RecreateField(wxTextCtrl* field, size_t index, bool masked)
{
    const wxString value = field->GetValue();
    const int id = field->GetId();
    // Index 1 is the current-password field, the only one created with kFieldWidth in
    // CreateControls.
    const int width = index == 1 ? kFieldWidth : -1;
    passwordGrid->Detach(field);
    field->Destroy();
    auto* replacement = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition,
                                       wxSize(width, -1), masked ? wxTE_PASSWORD : 0);
    // ChangeValue sends no text event; the values are unchanged, so OK needs no re-check.
    replacement->ChangeValue(value);
    // Inserting at the old index puts the field back beside its own label.
    passwordGrid->Insert(index, replacement, 1, kFieldFlags, 15);
    return replacement;
}

void SetPasswordDlg::OnShowPasswordClick(wxCommandEvent& /*event*/)
{
    // Checked means show, so the rebuilt fields are unmasked.
    const bool masked = !showPasswordCheckBox->GetValue();
    // Freeze keeps the user from seeing the grid while its fields are detached and rebuilt.
    Freeze();
    // The indexes must match the order in which CreateControls added the rows.
    currentPasswordText = RecreateField(currentPasswordText, 1, masked);
    newPasswordText = RecreateField(newPasswordText, 3, masked);
    repeatPasswordText = RecreateField(repeatPasswordText, 5, masked);
    Layout();
    Thaw();
}

void SetPasswordDlg::OnBackUpNowClick(wxCommandEvent& /*event*/)
{
    theMainFrame->BackupDatabaseFile(true);
}

void SetPasswordDlg::OnOpenBackupFolderClick(wxCommandEvent& /*event*/)
{
    MainFrame::OpenBackupFolder();
}

bool SetPasswordDlg::ChangePassword(const wxString& newPassword)
{
    MyDataProvider* store = theMainFrame->dataProvider.get();
    // No open store fails without any message, and OnOkClick then ends the dialog with
    // wxID_CANCEL.
    if (!store || !store->IsOpen())
        return false;
    // Whoever says why the password stays as it was, the box leads with it.
    FailureReport report;
    if (!store->FinishFolderShifts()) {
        report.Fail(_("Can't change the password.")); // the new file would not be the dense one
        return false;
    }
    // Cleans the folder that holds the real file behind dbPath's link, not the folder of the link
    // itself.
    Platform::RemoveStaleTemporaries(
        wxFileName(Platform::LinkTarget(wxGetApp().dbPath)).GetPath());
    try {
        store->db->ReKey(newPassword);
    } catch (const wxSQLite3Exception& e) {
        // A lock held by another program gets its own reason. Any other SQLite error is logged
        // with its code and message through the "%d: %s" template.
        if (LockWait::IsLockFailure(e.GetErrorCode())) {
            report.Reason(_("The database file is in use by another program: the password is "
                            "not changed. Please try again later."));
            report.Fail(_("Can't change the password."));
        } else {
            MyDataProvider::LogFailure(
                wxTRANSLATE("Can't change the password.\n Error (%d): %s"), e, true);
        }
        return false;
    }
    // Opens the file afresh instead of trusting the re-keyed connection. A failure is logged as a
    // made-up WXSQLITE_ERROR exception.
    if (!DatabaseFile::OpensWithKey(wxGetApp().dbPath, newPassword)) {
        MyDataProvider::LogFailure(
            wxTRANSLATE("Can't change the password.\n Error (%d): %s"),
            wxSQLite3Exception(WXSQLITE_ERROR, _("The database does not open with the new password.")),
            true);
        return false;
    }
    return true;
}

void SetPasswordDlg::OnOkClick(wxCommandEvent& /*event*/)
{
    // The new file must carry the text being edited, and the database is
    // locked afterwards: a note that cannot be stored (the store says why)
    // stops the change, and the dialog stays for another try or Cancel.
    if (!theMainFrame->SaveNote())
        return;
    // Opening the file with the current password proves it; nothing is
    // created or changed by the test.
    if (!DatabaseFile::OpensWithKey(wxGetApp().dbPath, currentPasswordText->GetValue())) {
        // A wrong password keeps the dialog open and the fields as typed.
        theMainFrame->ShowMessageBox(_("Incorrect password!"), wxTheApp->GetAppDisplayName(),
                                     wxOK | wxICON_ERROR, nullptr);
        return;
    }
    // A failed change is reported and leaves the database as it was, open.
    EndModal(ChangePassword(newPasswordText->GetValue()) ? wxID_OK : wxID_CANCEL);
}
