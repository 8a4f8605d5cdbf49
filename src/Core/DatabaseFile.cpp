#include "Core/DatabaseFile.h"

#include "Core/CipherDatabase.h"
#include "Platform/Descriptor.h"
#include "Platform/WholeFile.h"
#include "Utility/begutils.h"

#include <wx/filename.h>

#include <cerrno>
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
        if (!Platform::WriteAll(to, buffer.data(), static_cast<size_t>(n)))
            return false;
    }
}
} // namespace

int FileMode(const wxString& path, int fallback)
{
    struct stat info;
    if (stat(path.fn_str(), &info) != 0)
        return fallback;
    return static_cast<int>(info.st_mode & 07777);
}

bool CopyToTemporary(const wxString& source, const wxString& target, int mode,
                     wxString& temporary, wxString& error)
{
    const Descriptor in(Platform::OpenRegularFile(source));
    if (!in.Ok()) {
        error = errno == EINVAL || errno == EISDIR ? BegUtils::FileProblem(source, errno)
                                                   : SystemError("Can't open", source);
        return false;
    }
    Descriptor out(Platform::CreateTemporaryBeside(target, temporary));
    if (!out.Ok()) {
        error = SystemError("Can't create", temporary);
        return false;
    }
    bool readFailed = false;
    bool ok = CopyContents(in.Get(), out.Get(), readFailed);
    if (!ok) {
        error = readFailed ? SystemError("Can't read", source) : SystemError("Can't write", temporary);
        out.Close();
    } else if (!Platform::FinishTemporary(out.Release(), mode)) {
        error = SystemError("Can't write", temporary);
        ok = false;
    }
    if (!ok)
        unlink(temporary.fn_str());
    return ok;
}

bool RenameOver(const wxString& temporary, const wxString& target, wxString& error)
{
    if (Platform::RenameOver(temporary, target))
        return true;
    error = SystemError("Can't replace", target);
    return false;
}

bool CopyAtomically(const wxString& source, const wxString& target, int mode, wxString& error)
{
    wxString temporary;
    if (!CopyToTemporary(source, target, mode, temporary, error))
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
        const Descriptor fd(Platform::OpenRegularFile(path));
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
