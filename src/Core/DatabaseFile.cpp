#include "Core/DatabaseFile.h"

#include "Core/CipherDatabase.h"
#include "Platform/Descriptor.h"
#include "Platform/WholeFile.h"
#include "Utility/begutils.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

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
} // namespace

std::unique_ptr<Platform::StagedFile> StageCopy(const wxString& source, const wxString& target,
                                                int mode, wxString& error)
{
    const Descriptor in(Platform::OpenRegularFile(source));
    if (!in.Ok()) {
        error = errno == EINVAL || errno == EISDIR ? BegUtils::FileProblem(source, errno)
                                                   : SystemError("Can't open", source);
        return nullptr;
    }
    auto staged = std::make_unique<Platform::StagedFile>(target);
    if (!staged->Ok()) {
        error = SystemError("Can't create", staged->Path());
        return nullptr;
    }
    bool readFailed = false;
    if (!staged->WriteFrom(in.Get(), readFailed)) {
        error = readFailed ? SystemError("Can't read", source)
                           : SystemError("Can't write", staged->Path());
        return nullptr;
    }
    if (!staged->Finish(mode)) {
        error = SystemError("Can't write", staged->Path());
        return nullptr;
    }
    return staged;
}

int CopyMode(const wxString& source, const wxString& target)
{
    using Platform::Links;
    return Platform::ExistingFileMode(
        target, Platform::ExistingFileMode(source, 0600, Links::Follow), Links::Follow);
}

wxString ReplaceError(const wxString& target) { return SystemError("Can't replace", target); }

bool CopyAtomically(const wxString& source, const wxString& target, int mode, wxString& error)
{
    const std::unique_ptr<Platform::StagedFile> staged = StageCopy(source, target, mode, error);
    if (!staged)
        return false;
    if (staged->Commit())
        return true;
    error = ReplaceError(target);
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
        if (!fd.Ok() ||
            Platform::ReadFull(fd.Get(), header, sizeof header) != static_cast<ssize_t>(sizeof header))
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
