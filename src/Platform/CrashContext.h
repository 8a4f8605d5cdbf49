// The context description of a crashed process, made by a fresh process from
// what the crashed one left in its working folder (Platform::HandOverCrash):
// the system, the modules it had loaded and its stack, in the toolkit's
// debug-report layout. Frames are named through addr2line, one call per module.
#pragma once

#include <wx/string.h>

namespace Platform
{
/// Writes the description of the crash left in `folder` into `xmlFile`;
/// false when the folder holds no stack or the file could not be written.
bool WriteCrashContext(const wxString& folder, const wxString& xmlFile);
} // namespace Platform
