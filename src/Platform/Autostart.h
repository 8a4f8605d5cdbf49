// Starting the program with the desktop session: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/<name>.desktop, whose Exec line runs it.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

namespace Platform
{
/// The command that starts `exePath`: the exact path, quoted as the Desktop
/// Entry rules ask, followed by " --portable" when `portable`.
wxString AutostartCommand(const wxString& exePath, bool portable);
/// One argument of an Exec line, quoted when it holds a reserved character.
wxString QuoteExecArgument(const wxString& arg);
/// The autostart folder: $XDG_CONFIG_HOME/autostart, by default ~/.config/autostart.
wxString AutostartDir();
/// Full path of the entry for the program called `name`.
wxString AutostartEntryPath(const wxString& name);
/// The entry exists, is not hidden, and its Exec command equals `command` exactly.
bool IsAutostartEntrySet(const wxString& name, const wxString& command);
/// Writes the entry, creating the autostart folder; false when that failed.
bool WriteAutostartEntry(const wxString& name, const wxString& command);
/// Removes the entry; true when no entry is left.
bool RemoveAutostartEntry(const wxString& name);
} // namespace Platform
