#include "Core/DatabaseFile.h"

#include "Core/CipherDatabase.h"
#include "Core/LockWait.h"
#include "Platform/Descriptor.h"
#include "Platform/WholeFile.h"
#include "Utility/begutils.h"

#include <sqlcipher/sqlite3.h>

#include <wx/filename.h>
#include <wx/intl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace DatabaseFile
{
namespace
{
const char kSqliteHeader[] = "SQLite format 3"; // 16 bytes with its NUL

/// `format` ("Can't open '%s'") filled with `path`, and the system's reason.
wxString SystemError(const wxString& format, const wxString& path)
{
    const wxString reason = wxString::FromUTF8(strerror(errno));
    return wxString::Format(format, path) + ": " + reason;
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

// True when the journal at `path` holds a write's old pages (its header is
// there: a writer is busy, or was killed): SQLite plays it back onto the file
// beside it. One whose header is zeros was finished with.
bool IsLiveJournal(const wxString& path)
{
    const Descriptor fd(Platform::OpenRegularFile(path));
    char first = 0;
    return fd.Ok() && Platform::ReadFull(fd.Get(), &first, 1) == 1 && first != 0;
}

// True when the log at `path` holds frames: SQLite puts them into the file
// beside it (an empty one is as good as none).
bool IsLiveLog(const wxString& path)
{
    struct stat info;
    return stat(path.fn_str(), &info) == 0 && info.st_size > 0;
}

// The state of a file that tells whether it was written meanwhile.
struct FileState
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified = {};
    timespec changed = {};

    FileState() = default;
    explicit FileState(const struct stat& info)
        : exists(true), device(info.st_dev), inode(info.st_ino), size(info.st_size),
          modified(info.st_mtim), changed(info.st_ctim)
    {
    }
    bool operator==(const FileState& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
    bool operator!=(const FileState& other) const { return !(*this == other); }
};

FileState StateOf(const wxString& path)
{
    struct stat info;
    return stat(path.fn_str(), &info) == 0 ? FileState(info) : FileState();
}

wxString SourceInUseText(const wxString& source)
{
    return wxString::Format(_("'%s' is in use by another program: it is not read. "
                              "Please try again later."),
                            source);
}

// Opens the file to copy; -1 with `error` on failure.
int OpenSource(const wxString& source, wxString& error)
{
    const int fd = Platform::OpenRegularFile(source);
    if (fd < 0)
        error = errno == EINVAL || errno == EISDIR ? BegUtils::FileProblem(source, errno)
                                                   : SystemError(_("Can't open '%s'"), source);
    return fd;
}

// Copies what `in` holds from where it is read on into a staged file beside
// `target`, flushed with `mode`.
std::unique_ptr<Platform::StagedFile> StageFrom(int in, const wxString& source,
                                                const wxString& target, int mode, wxString& error)
{
    auto staged = std::make_unique<Platform::StagedFile>(target);
    if (!staged->Ok()) {
        error = SystemError(_("Can't create '%s'"), staged->Path());
        return nullptr;
    }
    bool readFailed = false;
    if (!staged->WriteFrom(in, readFailed)) {
        error = readFailed ? SystemError(_("Can't read '%s'"), source)
                           : SystemError(_("Can't write '%s'"), staged->Path());
        return nullptr;
    }
    if (!staged->Finish(mode)) {
        error = SystemError(_("Can't write '%s'"), staged->Path());
        return nullptr;
    }
    return staged;
}

// Copies the log at `log` beside the staged copy, as its own.
bool CopyLog(const wxString& log, Platform::StagedFile& staged, wxString& error)
{
    const Descriptor in(OpenSource(log, error));
    if (!in.Ok())
        return false;
    bool readFailed = false;
    if (staged.WriteCompanion("-wal", in.Get(), readFailed))
        return true;
    error = readFailed ? SystemError(_("Can't read '%s'"), log)
                       : SystemError(_("Can't write '%s'"), staged.Path() + "-wal");
    return false;
}

// A copy taken with its write-ahead log: SQLite puts what the log holds into
// the file (the first read finds the log, a wrong key fails there) and makes
// it a rollback-journal file, which removes the log and its index.
void Settle(CipherDatabase& db)
{
    db.ExecuteScalar("SELECT count(*) FROM sqlite_master;");
    if (db.InWriteAheadLogMode())
        db.LeaveWriteAheadLogMode();
}

// Whether the file at `path` (without the plain header) can be encrypted:
// every byte of an encrypted file, from its salt on, looks random, and a run
// of kLongestRun equal bytes is practically never seen in its first page. A
// file of nothing but zeros (a disk's unwritten blocks, a copy that never
// came) is told apart.
const size_t kLongestRun = 16;

Kind LooksLikeNoise(const wxString& path)
{
    const Descriptor fd(Platform::OpenRegularFile(path));
    if (!fd.Ok())
        return Kind::NotNoteDatabase;
    std::vector<char> chunk(1 << 20);
    for (bool first = true;; first = false) {
        const ssize_t n = Platform::ReadFull(fd.Get(), chunk.data(), chunk.size());
        if (n < 0)
            return Kind::NotNoteDatabase;
        const auto end = chunk.begin() + n;
        const bool zeros = std::all_of(chunk.begin(), end, [](char c) { return c == 0; });
        if (zeros && static_cast<size_t>(n) < chunk.size())
            return Kind::ZeroBytes;
        if (zeros)
            continue; // zeros are followed to the end
        if (!first)
            return Kind::NotNoteDatabase;
        const size_t page = std::min<size_t>(static_cast<size_t>(n), 4096);
        size_t run = 1;
        for (size_t i = 1; i < page; ++i) {
            run = chunk[i] == chunk[i - 1] ? run + 1 : 1;
            if (run >= kLongestRun)
                return Kind::NotNoteDatabase;
        }
        return Kind::MaybeEncrypted;
    }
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

wxString UnfinishedWriteBeside(const wxString& path)
{
    if (IsLiveJournal(path + "-journal"))
        return path + "-journal";
    if (IsLiveLog(path + "-wal"))
        return path + "-wal";
    return wxString();
}

std::unique_ptr<Platform::StagedFile> StageCopy(const wxString& source, const wxString& target,
                                                int mode, wxString& error)
{
    const Descriptor in(OpenSource(source, error));
    if (!in.Ok())
        return nullptr;
    // No writer ends a write while this lock is held; a journal beside the
    // file holds one not ended, which only SQLite, writing, can put right.
    if (!TakeSharedLock(in.Get())) {
        error = SourceInUseText(source);
        return nullptr;
    }
    const wxString journal = source + "-journal";
    if (IsLiveJournal(journal)) {
        error = wxString::Format(_("'%s' is in use by another program, or one was stopped while "
                                   "writing it (%s is beside it): it is not read."),
                                 source, wxFileName(journal).GetFullName());
        return nullptr;
    }
    // In WAL mode the file and its log are the database: both are copied, and
    // SQLite makes the copy whole (see SettleAndCheck). Nothing is made or
    // changed beside the source, which may be read-only.
    const wxString log = source + "-wal";
    struct stat info;
    const FileState fileBefore = fstat(in.Get(), &info) == 0 ? FileState(info) : FileState();
    const FileState logBefore = StateOf(log);
    std::unique_ptr<Platform::StagedFile> staged = StageFrom(in.Get(), source, target, mode, error);
    if (staged && logBefore.exists && logBefore.size > 0 && !CopyLog(log, *staged, error))
        return nullptr;
    // A writer in WAL mode does not wait for the lock: what it changed while
    // the two were read makes them no one state of the database.
    if (staged && (StateOf(source) != fileBefore || StateOf(log) != logBefore)) {
        error = SourceInUseText(source);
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

wxString ReplaceError(const wxString& target)
{
    return SystemError(_("Can't replace '%s'"), target);
}

bool CommitOver(Platform::StagedFile& staged, const wxString& target, wxString& error)
{
    // Beside the name and, for a link, beside the file it leads to.
    for (const wxString& path : {target, Platform::LinkTarget(target)}) {
        const wxString beside = UnfinishedWriteBeside(path);
        if (!beside.empty()) {
            error = wxString::Format(_("'%s' is in use by another program, or one was stopped "
                                       "before it finished with it (%s is beside it): it is not "
                                       "replaced."),
                                     target, wxFileName(beside).GetFullName());
            return false;
        }
    }
    if (staged.Commit())
        return true;
    error = ReplaceError(target);
    return false;
}

std::unique_ptr<Platform::StagedFile> StageOpenDatabase(CipherDatabase& db,
                                                        const wxString& target, int mode,
                                                        wxString& error, bool& locked)
{
    locked = false;
    auto staged = std::make_unique<Platform::StagedFile>(target);
    if (!staged->Ok() || !staged->CloseForDatabase()) {
        error = SystemError(_("Can't create '%s'"), staged->Path());
        return nullptr;
    }
    try {
        db.CopyTo(staged->Path());
    } catch (const wxSQLite3Exception& e) {
        locked = LockWait::IsLockFailure(e.GetErrorCode());
        error = locked ? InUseText()
                       : wxString::Format(_("Can't copy the database: %s"), e.GetMessage());
        return nullptr;
    }
    if (!staged->Finish(mode)) {
        error = SystemError(_("Can't write '%s'"), staged->Path());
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
    if (!TakeSharedLock(in.Get()) || !UnfinishedWriteBeside(source).empty()) {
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

Proof SettleAndCheckWithKeyOf(const wxString& path, const CipherDatabase& keyed, wxString& why)
{
    CipherDatabase db;
    return CheckOpened(
        db,
        [&] {
            db.OpenWithKeyOf(keyed, path, WXSQLITE_OPEN_READWRITE);
            Settle(db);
        },
        why);
}

Proof SettleAndCheck(const wxString& path, const wxString& password, wxString& why)
{
    CipherDatabase db;
    return CheckOpened(
        db,
        [&] {
            db.Open(path, password, WXSQLITE_OPEN_READWRITE);
            Settle(db);
        },
        why);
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
        return info.st_size % 512 == 0 ? LooksLikeNoise(path) : Kind::NotNoteDatabase;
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
