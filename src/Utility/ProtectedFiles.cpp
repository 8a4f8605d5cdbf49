/*
 * Builds from `Paths` a list of protected files, each tagged with its role, and compares a target
 * with each in turn through SameFile before comparing it with the write's own source. The first
 * match picks the message, so list order decides which role is named when two entries name one
 * file.
 */
#include "Utility/ProtectedFiles.h"

#include "Platform/DatabaseLock.h"
#include "Platform/InstanceLock.h"

#include <wx/intl.h>

#include <sys/stat.h>

#include <vector>

namespace ProtectedFiles
{
namespace
{
/// What a protected file is to the program, for the message.
enum class Role
{
    Database,
    LockFile,
    Settings,
};

struct File
{
    wxString path;
    Role role;
};

// Settings breaks out of the switch so that every role, and any value outside the enum, reaches a
// return.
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

/// The protected files of a program with the files `paths`.
std::vector<File> For(const Paths& paths)
{
    // Order is the database and its three SQLite side files, its lock file, then settings and its
    // backup; an empty path adds none of its entries. For example "/d/notes.db" gives
    // "/d/notes.db", "/d/notes.db-journal", "/d/notes.db-wal" and "/d/notes.db-shm".
    std::vector<File> files;
    if (!paths.database.empty()) {
        // SQLite's journals are part of the open database.
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            files.push_back({paths.database + suffix, Role::Database});
        files.push_back({Platform::DatabaseLock::LockFileFor(paths.database), Role::LockFile});
    }
    if (!paths.settings.empty()) {
        files.push_back({paths.settings, Role::Settings});
        files.push_back({paths.settings + ".bak", Role::Settings});
    }
    return files;
}
} // namespace

bool SameFile(const wxString& a, const wxString& b)
{
    // An empty path never matches, so an empty database, settings or source path protects nothing.
    if (a.empty() || b.empty())
        return false;
    struct stat first, second;
    const bool firstExists = ::stat(a.fn_str(), &first) == 0;
    const bool secondExists = ::stat(b.fn_str(), &second) == 0;
    if (firstExists && secondExists)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    // One path exists and the other does not, so they cannot name one file.
    if (firstExists != secondExists)
        return false;
    // Neither exists yet: the same place once written.
    return Platform::CanonicalPath(a) == Platform::CanonicalPath(b);
}

wxString Refusal(const wxString& target, const Paths& paths, const wxString& source)
{
    // Protected files are checked before the source, so a target that is both gets the protected
    // file's message.
    for (const File& file : For(paths)) {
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

wxString RefusalToReplaceDatabase(const wxString& source, const Paths& paths)
{
    // An empty result lets the replacement go ahead.
    if (!SameFile(source, paths.database))
        return wxString();
    return wxString::Format(
        _("'%s' is the open database itself: it can't replace itself. Nothing was changed."),
        source);
}
} // namespace ProtectedFiles
