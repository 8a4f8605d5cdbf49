// Which program the user is working in: the window manager's active window
// (EWMH _NET_ACTIVE_WINDOW), the local process that owns it (_NET_WM_PID, or
// where the window names none, the X server's record of its client's process)
// and that process's executable (/proc/PID/exe).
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
/// The full path of the executable that owns `window`; empty when no local
/// process is known for it (a program on another host) or the process cannot
/// be read (another user's).
wxString ProgramPathOfWindow(WindowId window);
/// The executable of the program in front; empty when unknown.
wxString ForegroundProgramPath();
/// The local processes that own the windows the window manager lists
/// (_NET_CLIENT_LIST); false when it lists none (no window manager runs).
bool ProcessesWithWindows(std::set<long>& pids);
} // namespace Platform
