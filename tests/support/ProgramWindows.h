// The windows of a program started by a test, as a user sees them: the main
// window shown, hidden or minimized, the tray icon, message boxes.
#pragma once

#include <wx/string.h>

#include <sys/types.h>

namespace ProgramWindows
{
/// The main window of `pid`, shown or not; 0 when it has none.
unsigned long MainWindow(pid_t pid);
/// Shown on screen (mapped, not minimized).
bool IsShown(unsigned long window);
/// Shown and the active window.
bool IsInFront(unsigned long window);
/// Minimized (iconic) rather than hidden or shown.
bool IsMinimized(unsigned long window);
/// The tray icon of `pid` in the notification area; 0 when there is none.
unsigned long TrayIcon(pid_t pid);
/// A visible window of `pid` whose title matches `title` and that is no main window.
unsigned long Box(pid_t pid, const wxString& title);
/// A menu of `pid` that is open on the screen; 0 when none is.
unsigned long OpenMenu(pid_t pid);
/// The top edge of `window`'s own area on the screen, below the window
/// manager's frame.
long Top(unsigned long window);
/// Clicks `button` in the middle of `window`.
void Click(unsigned long window, int button);
/// Presses `keys` (xdotool names) into whatever has the focus.
void Keys(const wxString& keys);
/// The program's main thread sleeps between two looks at a database lock,
/// as it does while it waits for another program's: its event loop would
/// wait in poll instead.
bool WaitsForALock(pid_t pid);
/// The program's main thread waits in its event loop with nothing due within
/// a frame of the toolkit: what it has read is handled, what it queued for
/// later (CallAfter, idle time) is done, and no layout or drawing waits.
bool WaitsForEvents(pid_t pid);
/// Waits until `window` of `pid` is in front with the keyboard focus and the
/// program has done all that its coming up set off: keys pressed now find
/// the window as it is once up (its menu bar, shown only after the first
/// layout, say). False after `seconds`.
[[nodiscard]] bool WaitUntilReadyForKeys(pid_t pid, unsigned long window, double seconds = 20);
} // namespace ProgramWindows
