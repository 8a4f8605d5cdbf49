// The one check that every command writing to a path the user chose or set
// makes first: no such write may land on the open database (or SQLite's
// journals beside it), its lock file, the settings file or its safety copy,
// nor on the file that the write reads from. Paths are compared as files,
// not as text, so another spelling, a link to the file or a folder reached
// through a link names the same file.
#pragma once

#include <wx/string.h>

namespace ProtectedFiles
{
/// The files of a running program that writes must spare; the program
/// builds it from its own state (MyApp::ProtectedPaths).
struct Paths
{
    wxString database; ///< the open database (empty: none)
    wxString settings; ///< the settings file (empty: none)
};

/// True when `a` and `b` name one file: the same device and inode when both
/// exist, else the same path once every link and "." or ".." is resolved.
bool SameFile(const wxString& a, const wxString& b);

/// Why writing `target` is refused, or empty when it may be written: it is
/// the database of `paths` (or SQLite's journals beside it), its lock file,
/// the settings file of `paths` or its safety copy, or the file `source`
/// that the write reads from.
wxString Refusal(const wxString& target, const Paths& paths, const wxString& source = wxString());

/// Why the open database of `paths` may not be replaced by `source`, or
/// empty: it is that database itself.
wxString RefusalToReplaceDatabase(const wxString& source, const Paths& paths);
} // namespace ProtectedFiles
