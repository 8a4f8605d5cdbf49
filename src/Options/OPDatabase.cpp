#include "Options/OPDatabase.h"

#include "Gui/ReplaceQuestion.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "Platform/Launcher.h"
#include "Utility/FailureReport.h"
#include "Utility/begutils.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

wxIMPLEMENT_CLASS(COPDatabase, wxPanel);

wxBEGIN_EVENT_TABLE(COPDatabase, wxPanel)
    EVT_BUTTON(COPDatabase::ID_SWITCH, COPDatabase::OnSwitchDatabaseClick)
    EVT_BUTTON(COPDatabase::ID_CLONE, COPDatabase::OnCloneAndSwitchClick)
    EVT_BUTTON(COPDatabase::ID_OPEN_FOLDER, COPDatabase::OnOpenFolderClick)
wxEND_EVENT_TABLE()

COPDatabase::COPDatabase(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         long style)
{
    Create(parent, id, pos, size, style);
}

bool COPDatabase::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         long style)
{
    wxPanel::Create(parent, id, pos, size, style, "panel");
    CreateControls();
    Centre(wxBOTH);
    return true;
}

void COPDatabase::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    sizer->Add(5, 5, 2, wxALIGN_CENTRE_HORIZONTAL | wxALL, 5);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Path to database"));
    sizer->Add(box, 0, wxALIGN_CENTRE_HORIZONTAL | wxTOP | wxBOTTOM, 8);
    pathText = new wxTextCtrl(this, ID_PATH, wxEmptyString, wxDefaultPosition, wxSize(380, -1),
                              wxTE_READONLY | wxTE_NOHIDESEL);
    box->Add(pathText, 0, wxALIGN_CENTRE_HORIZONTAL | wxALL, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    box->Add(row, 0, wxALIGN_CENTRE_HORIZONTAL | wxALL, 5);
    row->Add(new wxButton(this, ID_SWITCH, _("Switch to other database")), 0,
             wxALIGN_CENTRE_VERTICAL | wxALL, 5);
    row->Add(new wxButton(this, ID_CLONE, _("Clone and switch")), 0,
             wxALIGN_CENTRE_VERTICAL | wxALL, 5);
    box->Add(new wxButton(this, ID_OPEN_FOLDER, _("&Open folder")), 0,
             wxSHAPED | wxALIGN_CENTRE_HORIZONTAL | wxTOP | wxBOTTOM, 8);
    sizer->Add(5, 5, 4, wxALIGN_CENTRE_HORIZONTAL | wxALL, 5);
    pathText->ChangeValue(wxGetApp().dbPath);
}

void COPDatabase::SwitchedTo(const wxString& path)
{
    pathText->ChangeValue(path);
    // Queued: the dialog saves its pages and closes once this handler is done.
    auto* ok = new wxCommandEvent(wxEVT_BUTTON, wxID_OK);
    ok->SetEventObject(this);
    QueueEvent(ok);
}

void COPDatabase::OnSwitchDatabaseClick(wxCommandEvent& /*event*/)
{
    if (!theMainFrame)
        return;
    const wxString path = theMainFrame->ChooseOtherDatabase(this);
    if (path.empty())
        return;
    // The switch may run boxes and their loops; this page stays, as the
    // dialog is the Options command's own until its ShowModal returns.
    theMainFrame->SwitchDatabase(path);
    // A database that another running instance holds is refused.
    if (wxGetApp().dbPath == path)
        SwitchedTo(path);
}

void COPDatabase::OnCloneAndSwitchClick(wxCommandEvent& /*event*/)
{
    const wxString source = wxGetApp().dbPath;
    const wxString path = ChooseDatabaseFile(this, true);
    if (path.empty() || !theMainFrame)
        return;
    // Asked before anything is written: a clone over the file that another
    // instance works on would leave that one's notes in a deleted file.
    if (wxGetApp().IsHeldByAnotherInstance(path)) {
        wxMessageBox(MyApp::HeldByAnotherInstanceText(path), wxTheApp->GetAppDisplayName(),
                     wxOK | wxICON_WARNING, this);
        return;
    }
    // The clone carries the text being edited; when it cannot be stored,
    // nothing is cloned and nothing switched.
    if (!theMainFrame->SaveNote())
        return;
    // What the store or the copy says of why there is no clone leads the box.
    FailureReport report;
    wxString error;
    if (!CloneDatabaseFile(source, path, error)) {
        report.Reason(error);
        wxMessageBox(report.Text(wxString::Format(_("Can't clone the database to %s."), path)),
                     wxTheApp->GetAppDisplayName(), wxOK | wxICON_ERROR, this);
        return;
    }
    theMainFrame->SwitchDatabase(path);
    if (wxGetApp().dbPath == path)
        SwitchedTo(path);
}

void COPDatabase::OnOpenFolderClick(wxCommandEvent& /*event*/)
{
    Platform::OpenWithDefaultProgram(wxFileName(wxGetApp().dbPath).GetPath());
}

wxString COPDatabase::ChooseDatabaseFile(wxWindow* parent, bool overwritePrompt)
{
    const wxString folder = wxFileName(wxGetApp().dbPath).GetPath();
    // The toolkit's own overwrite question would be about the name as typed,
    // before ".db" is added; the question is asked below about the final path.
    wxFileDialog dialog(parent, _("Choose a new database"), folder, wxEmptyString,
                        _("Tarnwick Database (*.db)|*.db|All Files (*)|*"), wxFD_SAVE);
    for (;;) {
        if (dialog.ShowModal() != wxID_OK)
            return wxEmptyString;
        wxString path = dialog.GetPath();
        // A dialog answered without being shown (the toolkit's modal hook)
        // has no chosen file yet, only the folder and name it was given.
        if (path.empty())
            path = wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
        if (!BegUtils::ToLowerCase(path).EndsWith(".db"))
            path += ".db";
        if (!overwritePrompt || !ReplaceQuestion::SomethingToReplace(path))
            return path;
        // No chooses again; a box closed otherwise (a forced quit) ends the choice.
        const ReplaceQuestion::Answer answer = ReplaceQuestion::Ask(parent, path);
        if (answer != ReplaceQuestion::Answer::ChooseAgain)
            return answer == ReplaceQuestion::Answer::Replace ? path : wxString();
    }
}
