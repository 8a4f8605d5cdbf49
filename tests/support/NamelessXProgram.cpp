/*
 * Starts a renamed copy of xmessage whose window title is that name. It then finds the window
 * through xdotool, and checks with xprop that the window carries no _NET_WM_PID.
 */
#include "support/NamelessXProgram.h"

#include "support/XWindows.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <unistd.h>

NamelessXProgram::NamelessXProgram(const wxString& baseName)
    : name(baseName + wxString::Format("-%ld", static_cast<long>(getpid()))), path(dir / name)
{
    wxCopyFile("/usr/bin/xmessage", path);
    wxFileName(path).SetPermissions(wxPOSIX_USER_READ | wxPOSIX_USER_EXECUTE);
    run = std::make_unique<ProgramRun>(path, std::vector<wxString>{"-geometry", "300x80+200+200",
                                                                    "a window without its process"});
}

unsigned long NamelessXProgram::WaitForWindow(double seconds)
{
    unsigned long window = 0;
    // The anchored pattern matches only the exact title. timeout 10 keeps a stuck xdotool from
    // blocking the wait, and only the first window id printed is used.
    const wxString search = "timeout 10 xdotool search --onlyvisible --name '^" + name + "$' 2>/dev/null";
    (void)XWindows::WaitUntil(
        [&] { return RunCommand(search).BeforeFirst('\n').ToULong(&window) && window != 0; },
        seconds);
    return window;
}

bool NamelessXProgram::NamesNoProcess(unsigned long window) const
{
    // xprop prints "=" only when the property exists.
    return !RunCommand(wxString::Format("timeout 10 xprop -id %lu _NET_WM_PID 2>/dev/null", window))
                .Contains("=");
}
