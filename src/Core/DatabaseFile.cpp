#include "Core/DatabaseFile.h"

#include "Core/CipherDatabase.h"
#include "Platform/Descriptor.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/regex.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace DatabaseFile
{
namespace
{
const char kSqliteHeader[] = "SQLite format 3"; // 16 bytes with its NUL

wxString SystemError(const wxString& what, const wxString& path)
{
    return wxString::Format("%s '%s': %s", what, path, wxString::FromUTF8(strerror(errno)));
}

using Platform::Descriptor;

bool WriteAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Copies everything from one descriptor to the other; false with errno set.
bool CopyContents(int from, int to, bool& readFailed)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            readFailed = true;
            return false;
        }
        if (n == 0)
            return true;
        if (!WriteAll(to, buffer.data(), static_cast<size_t>(n)))
            return false;
    }
}

// After a rename the folder entry itself must reach the disk too.
void SyncFolderOf(const wxString& path)
{
    const Descriptor dir(open(wxFileName(path).GetPath().fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Ok())
        fsync(dir.Get());
}
} // namespace

wxString TemporaryNameBeside(const wxString& target)
{
    const wxFileName name(target);
    for (int i = 0;; ++i) {
        const wxString candidate = name.GetPathWithSep() + "." + name.GetFullName() +
                                   wxString::Format(".tmp-%d-%d", static_cast<int>(getpid()), i);
        if (!wxFileName::Exists(candidate, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
            return candidate;
    }
}

void RemoveStaleTemporaries(const wxString& folder)
{
    // ".<name>.tmp-<pid>-<n>" from here, ".<name>.rekey<pid>-<n>" from a
    // password change, each possibly with SQLite's "-journal".
    static const wxRegEx pattern("^\\..+\\.(tmp-|rekey)([0-9]+)-[0-9]+(-journal)?$");
    wxDir dir;
    if (!wxDir::Exists(folder) || !dir.Open(folder))
        return;
    wxArrayString stale;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name)) {
        long pid = 0;
        if (!pattern.Matches(name) || !pattern.GetMatch(name, 2).ToLong(&pid) || pid <= 0)
            continue;
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            stale.push_back(wxFileName(folder, name).GetFullPath());
    }
    for (const wxString& path : stale)
        unlink(path.fn_str());
}

int FileMode(const wxString& path, int fallback)
{
    struct stat info;
    if (stat(path.fn_str(), &info) != 0)
        return fallback;
    return static_cast<int>(info.st_mode & 07777);
}

bool CopyToTemporary(const wxString& source, const wxString& temporary, int mode,
                     wxString& error)
{
    const Descriptor in(open(source.fn_str(), O_RDONLY | O_CLOEXEC));
    if (!in.Ok()) {
        error = SystemError("Can't open", source);
        return false;
    }
    Descriptor out(open(temporary.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!out.Ok()) {
        error = SystemError("Can't create", temporary);
        return false;
    }
    bool readFailed = false;
    bool ok = CopyContents(in.Get(), out.Get(), readFailed);
    if (!ok)
        error = readFailed ? SystemError("Can't read", source) : SystemError("Can't write", temporary);
    // Modes are applied explicitly: the umask must not narrow a copy of a
    // file the user made readable, nor widen a private one.
    if (ok && fchmod(out.Get(), static_cast<mode_t>(mode)) != 0) {
        error = SystemError("Can't set the permissions of", temporary);
        ok = false;
    }
    // The data must be on the disk before the rename makes it the file.
    if (ok && fsync(out.Get()) != 0) {
        error = SystemError("Can't write", temporary);
        ok = false;
    }
    if (!out.Close() && ok) {
        error = SystemError("Can't write", temporary);
        ok = false;
    }
    if (!ok)
        unlink(temporary.fn_str());
    return ok;
}

bool RenameOver(const wxString& temporary, const wxString& target, wxString& error)
{
    if (rename(temporary.fn_str(), target.fn_str()) != 0) {
        error = SystemError("Can't replace", target);
        return false;
    }
    SyncFolderOf(target);
    return true;
}

bool CopyAtomically(const wxString& source, const wxString& target, wxString& error)
{
    const wxString temporary = TemporaryNameBeside(target);
    if (!CopyToTemporary(source, temporary, FileMode(source, 0600), error))
        return false;
    if (RenameOver(temporary, target, error))
        return true;
    unlink(temporary.fn_str());
    return false;
}

Kind Probe(const wxString& path)
{
    struct stat info;
    if (stat(path.fn_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0)
        return Kind::NotNoteDatabase;
    char header[sizeof kSqliteHeader] = {};
    {
        const Descriptor fd(open(path.fn_str(), O_RDONLY | O_CLOEXEC));
        if (!fd.Ok() || read(fd.Get(), header, sizeof header) != static_cast<ssize_t>(sizeof header))
            return Kind::NotNoteDatabase;
    }
    if (memcmp(header, kSqliteHeader, sizeof header) != 0) {
        // An encrypted file is whole pages of noise; its password is asked
        // for when it is opened.
        return info.st_size % 512 == 0 ? Kind::MaybeEncrypted : Kind::NotNoteDatabase;
    }
    try {
        CipherDatabase db;
        db.Open(path, wxEmptyString, WXSQLITE_OPEN_READONLY);
        if (!db.TableExists("notes3"))
            return Kind::NotNoteDatabase;
        wxSQLite3ResultSet check = db.ExecuteQuery("PRAGMA quick_check;");
        if (!check.NextRow() || check.GetAsString(0) != "ok")
            return Kind::NotNoteDatabase;
        return Kind::NoteDatabase;
    } catch (const wxSQLite3Exception&) {
        return Kind::NotNoteDatabase;
    }
}

bool OpensWithKey(const wxString& path, const wxString& key)
{
    if (!wxFileName::FileExists(path))
        return false;
    try {
        CipherDatabase db;
        db.Open(path, key, WXSQLITE_OPEN_READWRITE);
        return db.TableExists("notes3");
    } catch (const wxSQLite3Exception&) {
        return false;
    }
}
} // namespace DatabaseFile
