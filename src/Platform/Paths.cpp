#include "Platform/Paths.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{
wxString ExecutablePath()
{
    char buf[PATH_MAX + 1];
    const ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0)
        return wxString();
    buf[n] = '\0';
    return wxString::FromUTF8(buf);
}

wxString UserDataDir(const wxString& appName)
{
    wxString base;
    if (!wxGetEnv("XDG_DATA_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxGetHomeDir() + "/.local/share";
    return base + "/" + appName;
}

bool MakePrivateDir(const wxString& dir, int mode)
{
    if (wxDirExists(dir))
        return true;
    wxFileName parent = wxFileName::DirName(dir);
    parent.RemoveLastDir();
    if (!parent.DirExists() && !parent.Mkdir(0777, wxPATH_MKDIR_FULL))
        return false;
    return mkdir(dir.fn_str(), mode) == 0 || wxDirExists(dir);
}
} // namespace Platform
