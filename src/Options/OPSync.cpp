/*
 * Builds the Synchronize options page. It has a folder box with browse and open buttons, a check
 * box for a backup before a pull, and an instance name field. In portable mode only, it adds a
 * check box that switches the folder text between an absolute path and one relative to the program
 * folder. Load and Save copy the controls to and from the /Options/Sync keys of the configuration
 * store, while ticking or unticking the relative-path box rewrites the folder text at once.
 */
#include "Options/OPSync.h"

#include "MyApp.h"
#include "Options/FolderButtons.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

wxIMPLEMENT_CLASS(COPSync, wxPanel);

wxBEGIN_EVENT_TABLE(COPSync, wxPanel)
    EVT_BUTTON(COPSync::ID_BROWSE_FOLDER, COPSync::OnBrowseFolderClick)
    EVT_BUTTON(COPSync::ID_OPEN_FOLDER, COPSync::OnOpenFolderClick)
    EVT_CHECKBOX(COPSync::ID_USE_RELATIVE_PATH, COPSync::OnUseRelativePathCheckbox)
wxEND_EVENT_TABLE()

COPSync::COPSync(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                 long style)
{
    Create(parent, id, pos, size, style);
}

bool COPSync::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style)
{
    wxPanel::Create(parent, id, pos, size, style, "panel");
    CreateControls();
    Centre(wxBOTH);
    return true;
}

void COPSync::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    // Creates the folder text and its two buttons and sets folderText; all the code below reaches
    // the path through that pointer.
    wxStaticBoxSizer* folderBox = FolderButtons::AddFolderBox(
        this, _("Path to synchronization folder"), ID_FOLDER, ID_BROWSE_FOLDER, ID_OPEN_FOLDER,
        _("&Open folder"), folderText);
    sizer->Add(folderBox, 0, wxEXPAND | wxALL, 8);
    // Outside portable mode the check box is never created and stays null, and Load, Save and the
    // toggle handler all test for that.
    if (wxGetApp().isPortableMode) {
        useRelativePathCheck = new wxCheckBox(this, ID_USE_RELATIVE_PATH,
                                              _("&Use relative path (useful for portable mode)"));
        useRelativePathCheck->SetValue(false);
        folderBox->Add(useRelativePathCheck, 1, wxALL, 8);
    }

    sizer->AddSpacer(10);
    backupBeforePullCheck =
        new wxCheckBox(this, ID_BACKUP_BEFORE_PULL, _("Backup database before pull"));
    // A placeholder; Load replaces it with the stored value, which is on when the key is absent.
    backupBeforePullCheck->SetValue(false);
    sizer->Add(backupBeforePullCheck, 0, wxALL, 8);
    sizer->AddSpacer(10);

    auto* nameBox = new wxStaticBoxSizer(
        wxVERTICAL, this, _("Instance name (leave it blank if you prefer use PC-name/User-name)"));
    sizer->Add(nameBox, 0, wxEXPAND | wxALL, 8);
    instanceNameText = new wxTextCtrl(this, ID_INSTANCE_NAME, wxEmptyString);
    nameBox->Add(instanceNameText, 1, wxEXPAND | wxALL, 8);

    // Runs last, once every control it fills exists.
    Load();
}

void COPSync::Load()
{
    wxConfigBase* config = wxConfigBase::Get();
    // ChangeValue rather than SetValue, so no text-change event fires while the page loads.
    folderText->ChangeValue(config->Read("/Options/Sync/Path", wxString()));
    instanceNameText->ChangeValue(config->Read("/Options/Sync/InstanceName", wxString()));
    backupBeforePullCheck->SetValue(config->ReadBool("/Options/Sync/BackupBeforePull", true));
    if (useRelativePathCheck)
        useRelativePathCheck->SetValue(config->ReadBool("/Options/Sync/UseRelativePath", false));
}

void COPSync::Save()
{
    wxConfigBase* config = wxConfigBase::Get();
    config->Write("/Options/Sync/Path", folderText->GetValue());
    config->Write("/Options/Sync/InstanceName", instanceNameText->GetValue());
    config->Write("/Options/Sync/BackupBeforePull", backupBeforePullCheck->GetValue());
    if (useRelativePathCheck)
        config->Write("/Options/Sync/UseRelativePath", useRelativePathCheck->GetValue());
}

void COPSync::OnBrowseFolderClick(wxCommandEvent& /*event*/)
{
    FolderButtons::BrowseFolder(this, *folderText);
}

void COPSync::OnOpenFolderClick(wxCommandEvent& /*event*/)
{
    FolderButtons::OpenFolder(*folderText);
}

void COPSync::OnUseRelativePathCheckbox(wxCommandEvent& /*event*/)
{
    // No folder yet: there is nothing to convert, and an empty text must not
    // turn into the program folder.
    if (!useRelativePathCheck || folderText->IsEmpty())
        return;
    const wxString appDir = wxGetApp().appDir;
    wxFileName folder(folderText->GetValue());
    // Ticked: the absolute path becomes relative to the program folder, for example /app/data/sync
    // with /app gives data/sync.
    if (useRelativePathCheck->GetValue()) {
        // This fails when no relative path exists, as across volumes; the box is unticked again to
        // match the folder text, which stays unchanged.
        if (!folder.MakeRelativeTo(appDir)) {
            wxLogError(_("Can't make relative path (different volumes?)"));
            useRelativePathCheck->SetValue(false);
            return;
        }
    } else {
        // Unticked: the relative text is resolved against the program folder with ".." and "~"
        // expanded, so data/sync with /app gives /app/data/sync.
        folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, appDir);
    }
    // ChangeValue again, so the rewrite raises no text event.
    folderText->ChangeValue(folder.GetFullPath());
}
