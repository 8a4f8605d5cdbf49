#include "Platform/Paths.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <cerrno>
#include <climits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{
namespace
{
/// Makes `path` and the folders above it. Another start at the same moment
/// may make the same folders: one that exists already is as good as made.
bool MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
} // namespace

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
    struct stat st;
    if (stat(dir.fn_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        if ((st.st_mode & 07777 & ~static_cast<mode_t>(mode)) != 0)
            chmod(dir.fn_str(), static_cast<mode_t>(mode)); // another user's stays as it is
        return true;
    }
    wxFileName parent = wxFileName::DirName(dir);
    parent.RemoveLastDir();
    if (!MakeFolders(std::string(parent.GetPath().fn_str())))
        return false;
    return mkdir(dir.fn_str(), mode) == 0 || wxDirExists(dir);
}
} // namespace Platform
