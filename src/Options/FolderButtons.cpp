#include "Options/FolderButtons.h"

#include "MyApp.h"
#include "Platform/Launcher.h"

#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/textctrl.h>

namespace FolderButtons
{
namespace
{
// The folder with all missing parents, with the user's usual permissions;
// a failure is logged by the toolkit and the caller goes on.
wxString MakeFolder(const wxString& folderText)
{
    const wxString folder = ResolveFolder(folderText);
    if (!folder.empty() && !wxDirExists(folder))
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return folder;
}
} // namespace

wxString ResolveFolder(const wxString& folder)
{
    if (folder.empty())
        return folder;
    wxFileName name = wxFileName::DirName(folder);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE,
                   wxGetApp().appDir);
    return name.GetPath();
}

void BrowseFolder(wxWindow* page, wxTextCtrl& folderText)
{
    const wxString folder = MakeFolder(folderText.GetValue());
    wxDirDialog dialog(page, _("Choose a directory"), folder, wxDD_DEFAULT_STYLE);
    if (dialog.ShowModal() == wxID_OK)
        folderText.SetValue(dialog.GetPath());
}

void OpenFolder(const wxTextCtrl& folderText)
{
    const wxString folder = MakeFolder(folderText.GetValue());
    if (!folder.empty())
        Platform::OpenWithDefaultProgram(folder);
}
} // namespace FolderButtons
