/*
 * Builds the folder box that the Backup and Synchronize pages share, and handles its two buttons.
 * ResolveFolder first turns a folder text into an absolute path. Both buttons then create that
 * folder, with any missing parents, before they choose or open it. An empty text resolves to
 * nothing, so nothing is created or opened.
 */
#include "Options/FolderButtons.h"

#include "Gui/Choosers.h"
#include "MyApp.h"
#include "Platform/Launcher.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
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

wxStaticBoxSizer* AddFolderBox(wxWindow* page, const wxString& title, int textId, int browseId,
                               int openId, const wxString& openLabel, wxTextCtrl*& folderText)
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, page, title);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    box->Add(row, 0, wxEXPAND | wxALL, 10);
    // Read-only: the user cannot type here, and a folder arrives through the chooser.
    folderText = new wxTextCtrl(page, textId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxTE_READONLY | wxTE_NOHIDESEL);
    row->Add(folderText, 1, wxEXPAND, 0);
    // As narrow as the theme lets a button be.
    row->Add(new wxButton(page, browseId, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT),
             0, wxLEFT, 8);
    box->Add(new wxButton(page, openId, openLabel), 0,
             wxSHAPED | wxALIGN_CENTRE_HORIZONTAL | wxTOP | wxBOTTOM, 8);
    return box;
}

wxString ResolveFolder(const wxString& folder)
{
    if (folder.empty())
        return folder;
    wxFileName name = wxFileName::DirName(folder);
    // Relative paths are made absolute against the program folder, and "~" and ".." are resolved.
    // For example, "Backup" with the program folder /opt/tw/ gives /opt/tw/Backup. There is no
    // trailing separator, since DirName treats the whole text as a folder.
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE,
                   wxGetApp().appDir);
    return name.GetPath();
}

void BrowseFolder(wxWindow* page, wxTextCtrl& folderText)
{
    const wxString folder = MakeFolder(folderText.GetValue());
    const wxString chosen = Choosers::chooseFolder(page, _("Choose a directory"), folder);
    if (!chosen.empty())
        folderText.SetValue(chosen);
}

void OpenFolder(const wxTextCtrl& folderText)
{
    const wxString folder = MakeFolder(folderText.GetValue());
    if (!folder.empty())
        Platform::OpenWithDefaultProgram(folder);
}
} // namespace FolderButtons
