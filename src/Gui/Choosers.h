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
    int filterIndex = 0; ///< the wildcard entry shown first
    wxString folder{}; ///< folder to start in; empty: see StartFolder
};

using FileChooser = std::function<wxString(const FileRequest& request)>;
using FolderChooser =
    std::function<wxString(wxWindow* parent, const wxString& message, const wxString& start)>;

/// Where a chooser asked to start in `wanted` starts: there when it is a
/// folder, else in the folder of the user's last choice, else at home.
wxString StartFolder(const wxString& wanted);

/// Shows a file chooser (window name "filedlg") starting at StartFolder of
/// the request's folder; the chosen path, or empty when cancelled.
extern FileChooser chooseFile;
/// Shows a folder chooser starting at StartFolder(`start`); the chosen
/// folder, or empty when cancelled.
extern FolderChooser chooseFolder;
} // namespace Choosers
