// The synchronization folder as stored in the settings and as used: a
// relative folder means one relative to the program's folder, never to the
// working directory the program happened to be started from.
#pragma once

#include <wx/string.h>

namespace SyncFolder
{
/// The folder to use for the stored `folder`: unchanged when absolute,
/// resolved against `appDir` when relative; empty stays empty.
wxString Resolve(const wxString& folder, const wxString& appDir);
} // namespace SyncFolder
