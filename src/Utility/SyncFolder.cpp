/*
 * Resolves a stored synchronization folder: a relative one is made absolute against appDir, with
 * dots and a tilde expanded.
 */
#include "Utility/SyncFolder.h"

#include <wx/filename.h>

namespace SyncFolder
{
wxString Resolve(const wxString& folder, const wxString& appDir)
{
    if (folder.empty())
        return folder;
    wxFileName name = wxFileName::DirName(folder);
    if (name.IsRelative())
        name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, appDir);
    wxString path = name.GetPath();
    // An empty path becomes the lone separator, so a non-empty folder never resolves to empty.
    return path.empty() ? wxString(wxFileName::GetPathSeparator()) : path;
}
} // namespace SyncFolder
