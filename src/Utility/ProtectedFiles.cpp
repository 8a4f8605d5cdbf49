#include "Utility/ProtectedFiles.h"

#include "MyApp.h"
#include "Platform/DatabaseLock.h"
#include "Platform/InstanceLock.h"

#include <wx/intl.h>

#include <sys/stat.h>

namespace ProtectedFiles
{
namespace
{
wxString RefusalText(const wxString& target, Role role)
{
    switch (role) {
    case Role::Database:
        return wxString::Format(_("'%s' is the open database. Nothing was written."), target);
    case Role::LockFile:
        return wxString::Format(_("'%s' is the lock file of the open database. Nothing was written."),
                                target);
    case Role::Settings:
        break;
    }
    return wxString::Format(_("'%s' is the settings file of this program. Nothing was written."),
                            target);
}
} // namespace

std::vector<File> For(const wxString& dbPath, const wxString& settingsPath)
{
    std::vector<File> files;
    if (!dbPath.empty()) {
        // SQLite's journals are part of the open database.
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            files.push_back({dbPath + suffix, Role::Database});
        files.push_back({Platform::DatabaseLock::LockFileFor(dbPath), Role::LockFile});
    }
    if (!settingsPath.empty()) {
        files.push_back({settingsPath, Role::Settings});
        files.push_back({settingsPath + ".bak", Role::Settings});
    }
    return files;
}

std::vector<File> Current()
{
    const MyApp& app = wxGetApp();
    return For(app.dbPath, app.dataDir.empty() ? wxString() : app.dataDir + kSettingsFileName);
}

bool SameFile(const wxString& a, const wxString& b)
{
    if (a.empty() || b.empty())
        return false;
    struct stat first, second;
    const bool firstExists = ::stat(a.fn_str(), &first) == 0;
    const bool secondExists = ::stat(b.fn_str(), &second) == 0;
    if (firstExists && secondExists)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    if (firstExists != secondExists)
        return false;
    // Neither exists yet: the same place once written.
    return Platform::CanonicalPath(a) == Platform::CanonicalPath(b);
}

wxString Refusal(const wxString& target, const wxString& source, const std::vector<File>& files)
{
    for (const File& file : files) {
        if (SameFile(target, file.path))
            return RefusalText(target, file.role);
    }
    if (SameFile(target, source))
        return wxString::Format(
            _("'%s' is the file being copied: a file can't be written over itself. "
              "Nothing was written."),
            target);
    return wxString();
}

wxString Refusal(const wxString& target, const wxString& source)
{
    return Refusal(target, source, Current());
}

wxString RefusalToReplaceDatabase(const wxString& source)
{
    const wxString& dbPath = wxGetApp().dbPath;
    if (!SameFile(source, dbPath))
        return wxString();
    return wxString::Format(
        _("'%s' is the open database itself: it can't replace itself. Nothing was changed."),
        source);
}
} // namespace ProtectedFiles
