// The programs running with a window: their executable file names and full
// paths, read from /proc, for the picker of the hot-key exclusion list.
#pragma once

#include <wx/string.h>

#include <map>

namespace Platform
{
/// Executable file name -> full path of every running process that owns a
/// window the window manager lists (every process when none is listed),
/// except those run from no file on disk; ordered by name (code units, so
/// capitals first). One entry per name: a later process
/// with a readable path replaces an earlier one. The path is empty for a
/// process whose executable cannot be read (another user's, a kernel thread).
std::map<wxString, wxString> GetAllRunningApplication();
/// Full path of the executable of process `pid`; empty when it cannot be read.
wxString GetProcessExePath(long pid);
} // namespace Platform
