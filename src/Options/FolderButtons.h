// The two folder buttons that the Backup and Synchronize pages share: "..."
// chooses a folder for the page's folder text, and the open button shows the
// folder in the file manager. Both create the folder first.
#pragma once

#include <wx/string.h>

class wxStaticBoxSizer;
class wxTextCtrl;
class wxWindow;

namespace FolderButtons
{
/// The folder a folder text names: a relative one lies in the program folder.
wxString ResolveFolder(const wxString& folder);
/// The box both pages show their folder in: a read-only folder text with
/// "..." beside it and the open button below; `folderText` is set to the text.
wxStaticBoxSizer* AddFolderBox(wxWindow* page, const wxString& title, int textId, int browseId,
                               int openId, const wxString& openLabel, wxTextCtrl*& folderText);
/// Creates the folder of `folderText`, then lets the user choose a folder
/// starting there; a chosen folder replaces the text.
void BrowseFolder(wxWindow* page, wxTextCtrl& folderText);
/// Creates the folder of `folderText` and opens it in the file manager.
void OpenFolder(const wxTextCtrl& folderText);
} // namespace FolderButtons
