// Which program the user is working in: the window manager's active window
// (EWMH _NET_ACTIVE_WINDOW), the process that owns it (_NET_WM_PID) and that
// process's executable (/proc/PID/exe).
#pragma once

#include <wx/string.h>

#include <set>

class wxWindow;

namespace Platform
{
/// An X window id; 0 stands for none.
using WindowId = unsigned long;

/// The active window as the window manager reports it; 0 when it reports none.
WindowId ActiveWindow();
/// The X window id of one of our own top-level windows; 0 when it has none.
WindowId WindowIdOf(const wxWindow& window);
/// The full path of the executable that owns `window`; empty when the window
/// names no process or the process cannot be read (another user's).
wxString ProgramPathOfWindow(WindowId window);
/// The executable of the program in front; empty when unknown.
wxString ForegroundProgramPath();
/// The processes that own the windows the window manager lists
/// (_NET_CLIENT_LIST); false when it lists none (no window manager runs).
bool ProcessesWithWindows(std::set<long>& pids);
} // namespace Platform
