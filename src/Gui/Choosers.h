// The file and folder choosers that commands show. The native choosers give
// no way to answer them from outside the program, so tests put their own
// answers in place of these functions.
#pragma once

#include <wx/string.h>

#include <functional>

class wxWindow;

namespace Choosers
{
/// What a file chooser shows.
struct FileRequest
{
    wxWindow* parent = nullptr;
    wxString title;
    wxString fileName; ///< offered file name
    wxString wildcard;
    long style = 0; ///< wxFD_OPEN, wxFD_SAVE, ...
};

using FileChooser = std::function<wxString(const FileRequest& request)>;
using FolderChooser =
    std::function<wxString(wxWindow* parent, const wxString& message, const wxString& start)>;

/// Shows a file chooser (window name "filedlg"); the chosen path, or empty
/// when cancelled.
extern FileChooser chooseFile;
/// Shows a folder chooser starting at `start`; the chosen folder, or empty
/// when cancelled.
extern FolderChooser chooseFolder;
} // namespace Choosers
