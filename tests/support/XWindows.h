// Looks at and drives the windows of other processes on the test's X server
// through xdotool and xprop, and waits for conditions with a deadline.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

#include <functional>
#include <sys/types.h>

namespace XWindows
{
/// Calls `condition` until it holds or `seconds` pass; between the calls the
/// test process's own events are handled. False on time-out.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition, double seconds = 20);

/// The first window of `pid` whose title matches the regular expression
/// `title` (any title when empty); 0 when there is none.
unsigned long FindWindow(pid_t pid, const wxString& title = wxString(), bool onlyVisible = true);
/// Waits for such a window; 0 on time-out.
[[nodiscard]] unsigned long WaitForWindow(pid_t pid, const wxString& title, double seconds = 20);

wxString Title(unsigned long window);
unsigned long ActiveWindow();
/// Iconified (_NET_WM_STATE_HIDDEN) or not mapped.
bool IsHidden(unsigned long window);
void Minimize(unsigned long window);
/// Activates `window` and types `keys` (xdotool key names) into it.
void PressKeys(unsigned long window, const wxString& keys);
/// Pings the program of `window` through its X connection and waits for its
/// answer: then it has read every key and click sent before. False after
/// `seconds`.
[[nodiscard]] bool ReachedProgram(unsigned long window, double seconds = 20);
/// Pings this program through the X connection of `topLevel`: then it has
/// read every key and click sent to it before. False after `seconds`.
[[nodiscard]] bool ReachedThisProgram(const wxWindow& topLevel, double seconds = 20);
/// Round trips through this program's X connection, counted without
/// blocking (for use inside a loop that must go on, a drag's, say): each
/// ping is answered as the program reads it, in turn with what reached it
/// before.
class RoundTrips
{
public:
    explicit RoundTrips(const wxWindow& topLevel);
    ~RoundTrips();
    RoundTrips(const RoundTrips&) = delete;
    RoundTrips& operator=(const RoundTrips&) = delete;
    /// Sends the next ping once the last is answered; true when `count`
    /// pings have been answered.
    bool Done(int count);

private:
    void* display = nullptr; // an X connection of its own
    unsigned long window = 0;
    long stamp = 0;
    bool outstanding = false;
    int answered = 0;
};
/// Asks the window manager something it answers in turn with what it was
/// asked before (a window's frame): then it has handled every request sent
/// before, a window to show or hide, say. False after `seconds`.
[[nodiscard]] bool WindowManagerCaughtUp(double seconds = 20);
/// Asks the window manager to close `window`, as its close button does.
void Close(unsigned long window);

/// The window manager's state of a top-level window of this process (the
/// ICCCM WM_STATE: 1 shown, 3 iconified), -1 while it has none.
long ManagedState(const wxWindow& topLevel);
/// The window manager has framed and shown the top-level window: its place
/// and size on screen are its own from now on.
bool PlacedByWindowManager(const wxWindow& topLevel);
/// Besides, the toolkit's idea of the window's place and size, frame
/// included, is what the X server shows: no change is on its way.
bool ShownAsItSays(const wxWindow& topLevel);
/// The inside of the top-level window as the window manager shows it, once
/// the toolkit has laid the window out at that size; empty before.
wxSize InsideOnScreen(const wxWindow& topLevel);
/// The framed window's place and size, frame included, as the X server shows
/// it; empty while the window manager has not framed and shown it.
wxRect RectOnScreen(const wxWindow& topLevel);
/// The window manager has let go of the hidden top-level window: it no
/// longer manages it and tells no frame around it.
bool LetGoByWindowManager(const wxWindow& topLevel);
} // namespace XWindows
