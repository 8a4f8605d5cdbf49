#include "support/ProgramWindows.h"

#include "support/ProgramRun.h"
#include "support/XWindows.h"

#include <wx/regex.h>
#include <wx/tokenzr.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <sys/syscall.h>

namespace ProgramWindows
{
namespace
{
const char* const kMainTitle = "^Tarnwick: place";

wxArrayString WindowsOf(pid_t pid, bool onlyVisible)
{
    return wxSplit(RunCommand(wxString::Format("timeout 10 xdotool search %s--pid %d 2>/dev/null",
                                               onlyVisible ? "--onlyvisible " : "",
                                               static_cast<int>(pid)))
                       .Trim(),
                   '\n', '\0');
}

wxString Info(unsigned long window)
{
    return RunCommand(wxString::Format("timeout 10 xwininfo -id %lu 2>/dev/null", window));
}

long Field(const wxString& info, const wxString& name)
{
    long value = -1;
    const int at = info.Find(name + ":");
    if (at != wxNOT_FOUND)
        info.Mid(at + name.length() + 1).BeforeFirst('\n').Trim(false).ToLong(&value);
    return value;
}
} // namespace

unsigned long MainWindow(pid_t pid) { return XWindows::FindWindow(pid, kMainTitle, false); }

bool IsShown(unsigned long window) { return window && !XWindows::IsHidden(window); }

bool IsInFront(unsigned long window)
{
    return IsShown(window) && XWindows::ActiveWindow() == window;
}

bool IsMinimized(unsigned long window)
{
    return RunCommand(wxString::Format("timeout 10 xprop -id %lu WM_STATE 2>/dev/null", window))
        .Contains("Iconic");
}

unsigned long TrayIcon(pid_t pid)
{
    // The icon is the program's only small window inside the notification area.
    for (const wxString& line : WindowsOf(pid, true)) {
        unsigned long id = 0;
        if (!line.ToULong(&id))
            continue;
        const wxString info = Info(id);
        const long width = Field(info, "Width"), height = Field(info, "Height");
        if (width > 0 && width <= 32 && height > 0 && height <= 32)
            return id;
    }
    return 0;
}

unsigned long Box(pid_t pid, const wxString& title)
{
    const wxRegEx pattern(title, wxRE_ADVANCED);
    for (const wxString& line : WindowsOf(pid, true)) {
        unsigned long id = 0;
        if (!line.ToULong(&id))
            continue;
        const wxString name = XWindows::Title(id);
        if (pattern.Matches(name) && !wxRegEx(kMainTitle, wxRE_ADVANCED).Matches(name))
            return id;
    }
    return 0;
}

unsigned long OpenMenu(pid_t pid)
{
    for (const wxString& line : WindowsOf(pid, true)) {
        unsigned long id = 0;
        const wxString type = RunCommand(
            wxString::Format("timeout 10 xprop -id %s _NET_WM_WINDOW_TYPE 2>/dev/null", line));
        // A menu dropped from the menu bar, or a context menu.
        if (line.ToULong(&id) && (type.Contains("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU") ||
                                  type.Contains("_NET_WM_WINDOW_TYPE_POPUP_MENU")))
            return id;
    }
    return 0;
}

long Top(unsigned long window) { return Field(Info(window), "Absolute upper-left Y"); }

void Click(unsigned long window, int button)
{
    const wxString info = Info(window);
    RunCommand(wxString::Format("timeout 10 xdotool mousemove --window %lu %ld %ld click %d", window,
                                Field(info, "Width") / 2, Field(info, "Height") / 2, button));
}

void Keys(const wxString& keys)
{
    RunCommand("timeout 10 xdotool key " + keys + " 2>/dev/null");
}

bool WaitsForALock(pid_t pid)
{
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    return call >> number && (number == SYS_clock_nanosleep || number == SYS_nanosleep);
}

bool WaitsForEvents(pid_t pid)
{
#ifdef SYS_poll
    // The main loop polls its X connection and its wake-up pipe with the time
    // to its next task: 0 while something waits to be handled, at most a
    // frame (1/60 s) while the toolkit has a layout or drawing to do, -1 with
    // nothing due. Xlib waiting for a reply polls its connection alone.
    const int kFrameMs = 17;
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    std::string fds, count, timeout;
    if (!(call >> number >> fds >> count >> timeout) || number != SYS_poll ||
        std::stoul(count, nullptr, 16) < 2)
        return false;
    const int ms = static_cast<int>(static_cast<uint32_t>(std::stoul(timeout, nullptr, 16)));
    return ms < 0 || ms > kFrameMs;
#else
    return false; // no poll call here to look at: never seen waiting
#endif
}

bool WaitUntilReadyForKeys(pid_t pid, unsigned long window, double seconds)
{
    // The window manager has answered what was asked of it before (a resize
    // the program waits for looks idle too), the program has read all that
    // came to it, and has handled that.
    return XWindows::WaitUntil(
               [&] {
                   return IsInFront(window) &&
                          RunCommand("timeout 10 xdotool getwindowfocus 2>/dev/null").Trim() ==
                              wxString::Format("%lu", window);
               },
               seconds) &&
           XWindows::WindowManagerCaughtUp(seconds) && XWindows::ReachedProgram(window, seconds) &&
           XWindows::WaitUntil([&] { return WaitsForEvents(pid); }, seconds);
}
} // namespace ProgramWindows
