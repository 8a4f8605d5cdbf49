#include "Platform/RunningPrograms.h"

#include "Platform/ForegroundProgram.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <climits>
#include <set>
#include <unistd.h>

namespace Platform
{
namespace
{
bool IsProcessFolder(const wxString& name)
{
    long pid = 0;
    return !name.empty() && name.ToLong(&pid) && pid > 0;
}

// The kernel's short name of a process (at most 15 bytes), for processes
// whose executable link cannot be read.
wxString ProcessCommandName(const wxString& pid)
{
    wxLogNull quiet;
    wxFFile file("/proc/" + pid + "/comm", "r");
    wxString name;
    if (!file.IsOpened() || !file.ReadAll(&name, wxConvUTF8))
        return wxString();
    return name.Trim(true);
}
} // namespace

wxString GetProcessExePath(long pid)
{
    char buf[PATH_MAX + 1];
    const wxString link = wxString::Format("/proc/%ld/exe", pid);
    const ssize_t n = readlink(link.fn_str(), buf, PATH_MAX);
    if (n <= 0)
        return wxString();
    buf[n] = '\0';
    wxString path = wxString::FromUTF8(buf);
    // An executable replaced on disk (an update) while it runs.
    path.EndsWith(" (deleted)", &path);
    return path;
}

std::map<wxString, wxString> GetAllRunningApplication()
{
    std::map<wxString, wxString> programs;
    // The hot key can only be held back for a program in front, that is one
    // with a window: shells, daemons and helpers are no choice. Without a
    // window manager to list the windows, every program.
    std::set<long> withWindows;
    const bool windowsListed = ProcessesWithWindows(withWindows);
    wxLogNull quiet; // processes come and go while the folder is read
    wxDir proc("/proc");
    if (!proc.IsOpened())
        return programs;
    wxString entry;
    for (bool found = proc.GetFirst(&entry, wxEmptyString, wxDIR_DIRS); found;
         found = proc.GetNext(&entry)) {
        if (!IsProcessFolder(entry))
            continue;
        long pid = 0;
        entry.ToLong(&pid);
        if (windowsListed && withWindows.count(pid) == 0)
            continue;
        const wxString path = GetProcessExePath(pid);
        // Programs run from memory ("/memfd:...") or from a file deleted
        // since name nothing a user could pick.
        if (!path.empty() && !wxFileName::FileExists(path))
            continue;
        const wxString name = path.empty() ? ProcessCommandName(entry)
                                           : wxFileName(path).GetFullName();
        if (name.empty())
            continue;
        wxString& known = programs[name];
        // An unreadable process never hides a readable one of the same name.
        if (!path.empty() || known.empty())
            known = path;
    }
    return programs;
}
} // namespace Platform
