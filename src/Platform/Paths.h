// Where the program's own folders are on this system.
#pragma once

#include <wx/string.h>

namespace Platform
{
/// Full path of the running executable, symbolic links resolved.
wxString ExecutablePath();
/// The per-user data folder for `appName`, without trailing separator:
/// $XDG_DATA_HOME/appName, by default ~/.local/share/appName.
wxString UserDataDir(const wxString& appName);
/// Creates `dir` and its missing parents; the last component gets `mode`.
/// A `dir` that exists already is narrowed to `mode` (made by another
/// program, or by an older version, it may be open to other users).
bool MakePrivateDir(const wxString& dir, int mode);
} // namespace Platform
