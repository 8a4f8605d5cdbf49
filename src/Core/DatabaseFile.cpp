#include "Core/DatabaseFile.h"

#include "Core/CipherDatabase.h"
#include "Core/LockWait.h"
#include "Platform/Descriptor.h"
#include "Platform/WholeFile.h"
#include "Utility/begutils.h"

#include <sqlcipher/sqlite3.h>

#include <wx/filename.h>
#include <wx/intl.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

wxString InUseText()
{
    return _("The database file is in use by another program: no copy was made. "
             "Please try again later.");
}

// SQLite's locks are byte ranges of the database file, the same for every
// program that opens it: the pending byte, the reserved byte and the range
// of shared locks that follows them.
const off_t kPendingByte = 0x40000000;
const off_t kSharedFirst = kPendingByte + 2;
const off_t kSharedSize = 510;

bool SetLock(int fd, short type, off_t start, off_t length)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Takes a shared lock as SQLite does: a writer may not end its write while
// it is held. Through the pending byte first, so that a writer already
// waiting for its turn is not kept waiting by a new reader.
bool TakeSharedLock(int fd)
{
    if (!SetLock(fd, F_RDLCK, kPendingByte, 1))
        return false;
    const bool taken = SetLock(fd, F_RDLCK, kSharedFirst, kSharedSize);
    SetLock(fd, F_UNLCK, kPendingByte, 1);
    return taken;
}

// A journal that holds a write's old pages (a writer busy or killed), or a
// write-ahead log: the file alone is not the database then, and only SQLite
// with the database's password can make it whole.
bool HasUnfinishedWrite(const wxString& path)
{
    for (const char* suffix : {"-journal", "-wal"}) {
        struct stat info;
        if (stat((path + suffix).fn_str(), &info) == 0 && info.st_size > 0)
            return true;
    }
    return false;
}

// Opens the file to copy; -1 with `error` on failure.
int OpenSource(const wxString& source, wxString& error)
{
    const int fd = Platform::OpenRegularFile(source);
    if (fd < 0)
        error = errno == EINVAL || errno == EISDIR ? BegUtils::FileProblem(source, errno)
                                                   : SystemError("Can't open", source);
    return fd;
}

// Copies what `in` holds from where it is read on into a staged file beside
// `target`, flushed with `mode`.
std::unique_ptr<Platform::StagedFile> StageFrom(int in, const wxString& source,
                                                const wxString& target, int mode, wxString& error)
{
    auto staged = std::make_unique<Platform::StagedFile>(target);
    if (!staged->Ok()) {
        error = SystemError("Can't create", staged->Path());
        return nullptr;
    }
    bool readFailed = false;
    if (!staged->WriteFrom(in, readFailed)) {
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

// Opens a file with `open` and checks that it is a whole note database.
template <class OpenFile>
Proof CheckOpened(CipherDatabase& db, const OpenFile& open, wxString& why)
{
    try {
        open();
        db.ExecuteScalar("SELECT count(*) FROM sqlite_master;");
        if (!db.TableExists("notes3")) {
            why = _("it holds no notes");
            return Proof::Damaged;
        }
        wxSQLite3ResultSet check = db.ExecuteQuery("PRAGMA integrity_check;");
        const wxString verdict = check.NextRow() ? check.GetAsString(0) : wxString();
        if (verdict != "ok") {
            why = verdict.BeforeFirst('\n');
            return Proof::Damaged;
        }
        return Proof::Whole;
    } catch (const wxSQLite3Exception& e) {
        if ((e.GetErrorCode() & 0xFF) == SQLITE_NOTADB)
            return Proof::WrongKey;
        why = e.GetMessage();
        return Proof::Damaged;
    }
}
} // namespace

std::unique_ptr<Platform::StagedFile> StageCopy(const wxString& source, const wxString& target,
                                                int mode, wxString& error)
{
    const Descriptor in(OpenSource(source, error));
    return in.Ok() ? StageFrom(in.Get(), source, target, mode, error) : nullptr;
}

int CopyMode(const wxString& source, const wxString& target)
{
    using Platform::Links;
    return Platform::ExistingFileMode(
        target, Platform::ExistingFileMode(source, 0600, Links::Follow), Links::Follow);
}

wxString ReplaceError(const wxString& target) { return SystemError("Can't replace", target); }

std::unique_ptr<Platform::StagedFile> StageOpenDatabase(CipherDatabase& db,
                                                        const wxString& target, int mode,
                                                        wxString& error, bool& locked)
{
    locked = false;
    auto staged = std::make_unique<Platform::StagedFile>(target);
    if (!staged->Ok() || !staged->CloseForDatabase()) {
        error = SystemError("Can't create", staged->Path());
        return nullptr;
    }
    try {
        db.CopyTo(staged->Path());
    } catch (const wxSQLite3Exception& e) {
        locked = LockWait::IsLockFailure(e.GetErrorCode());
        error = locked ? InUseText() : wxString::Format("Can't copy the database: %s", e.GetMessage());
        return nullptr;
    }
    if (!staged->Finish(mode)) {
        error = SystemError("Can't write", staged->Path());
        return nullptr;
    }
    return staged;
}

std::unique_ptr<Platform::StagedFile> StageClosedDatabase(const wxString& source,
                                                          const wxString& target, int mode,
                                                          wxString& error, bool& locked)
{
    locked = false;
    const Descriptor in(OpenSource(source, error));
    if (!in.Ok())
        return nullptr;
    // Held by this descriptor's own lock until it is closed, whatever else
    // of this program opens or closes the file meanwhile.
    if (!TakeSharedLock(in.Get()) || HasUnfinishedWrite(source)) {
        locked = true;
        error = InUseText();
        return nullptr;
    }
    return StageFrom(in.Get(), source, target, mode, error);
}

Proof CheckWithKeyOf(const wxString& path, const CipherDatabase& keyed, wxString& why)
{
    CipherDatabase db;
    return CheckOpened(db, [&] { db.OpenWithKeyOf(keyed, path, WXSQLITE_OPEN_READONLY); }, why);
}

Proof CheckWithPassword(const wxString& path, const wxString& password, wxString& why)
{
    CipherDatabase db;
    return CheckOpened(db, [&] { db.Open(path, password, WXSQLITE_OPEN_READONLY); }, why);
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
