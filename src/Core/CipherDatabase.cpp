#include "Core/CipherDatabase.h"

#include "Core/DatabaseFile.h"
#include "Core/LockWait.h"
#include "Platform/Descriptor.h"
#include "Platform/WholeFile.h"
#include "Utility/begutils.h"

#include <sqlcipher/sqlite3.h>

#include <wx/filename.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
sqlite3* Handle(void* raw) { return static_cast<sqlite3*>(raw); }

void ThrowIfFailed(sqlite3* db, int rc, const char* what)
{
    if (rc != SQLITE_OK)
        throw wxSQLite3Exception(rc, wxString::FromUTF8(what) + ": " +
                                         wxString::FromUTF8(sqlite3_errmsg(db)));
}

// A new database file is as private as the notes in it: SQLite would make
// it readable for everyone the umask lets in.
void CreatePrivately(const wxString& path)
{
    const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        close(fd);
}

// True for a file that does not exist yet or holds nothing: its pages are
// laid out by this connection.
bool IsFresh(const wxString& path)
{
    struct stat info;
    return stat(path.fn_str(), &info) != 0 || info.st_size == 0;
}

void SetCipherPageSize(sqlite3* db, const char* schema, int size)
{
    const std::string sql = std::string("PRAGMA ") + schema + ".cipher_page_size = " +
                            std::to_string(size) + ";";
    ThrowIfFailed(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr),
                  "cipher_page_size");
}

// Reads the first page: SQLITE_NOTADB when the key and page size do not
// open the file; other failures are thrown.
int FirstRead(sqlite3* db)
{
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_NOTADB)
        ThrowIfFailed(db, rc, "first read");
    return rc;
}

} // namespace

void CipherDatabase::Open(const wxString& fileName, const wxString& key, int flags)
{
    m_path = fileName;
    m_key.clear();
    m_flags = flags;
    m_encrypted = false;
    // A pipe or a device in the database's place would hold the first read
    // for good.
    if (!Platform::IsRegularOrAbsent(fileName))
        throw wxSQLite3Exception(SQLITE_CANTOPEN, BegUtils::FileProblem(fileName, errno));
    const bool fresh = IsFresh(fileName);
    if ((flags & WXSQLITE_OPEN_CREATE) != 0)
        CreatePrivately(fileName);
    wxSQLite3Database::Open(fileName, wxEmptyString, flags);
    LockWait::Install(Handle(GetDatabaseHandle())); // before the first read, which may meet a lock
    if (key.empty())
        return;
    sqlite3* db = Handle(GetDatabaseHandle());
    const wxScopedCharBuffer utf8 = key.utf8_str();
    ThrowIfFailed(db, sqlite3_key(db, utf8.data(), (int)utf8.length()), "sqlite3_key");
    FindCipherPageSize(fresh);
    m_key = key;
    m_encrypted = true;
}

// Files encrypted before the large pages have the default size and open
// at the first try; files of ours need the second. When neither reads, the
// key is wrong (or the file is no database): the connection stays keyed,
// and the caller's first read reports it as before.
void CipherDatabase::FindCipherPageSize(bool fresh)
{
    sqlite3* db = Handle(GetDatabaseHandle());
    if (fresh) {
        SetCipherPageSize(db, "main", kCipherPageSize);
        return;
    }
    if (FirstRead(db) == SQLITE_OK)
        return;
    SetCipherPageSize(db, "main", kCipherPageSize);
    FirstRead(db);
}

int CipherDatabase::CipherPageSize()
{
    if (!m_encrypted)
        return 0;
    return ExecuteScalar("PRAGMA cipher_page_size;");
}

wxString CipherDatabase::CipherVersion()
{
    wxSQLite3ResultSet rs = ExecuteQuery("PRAGMA cipher_version;");
    return rs.NextRow() ? rs.GetAsString(0) : wxString();
}

bool CipherDatabase::InWriteAheadLogMode()
{
    wxSQLite3ResultSet mode = ExecuteQuery("PRAGMA main.journal_mode;");
    return mode.NextRow() && mode.GetAsString(0).IsSameAs("wal", false);
}

void CipherDatabase::CopyTo(const wxString& fileName)
{
    if (InWriteAheadLogMode())
        BackupTo(fileName);
    else
        CopyBytesTo(fileName);
}

// Reads the file through SQLite's own handle of it: a descriptor of its own
// would, when closed, give up the locks SQLite holds on the file.
void CipherDatabase::CopyBytesTo(const wxString& fileName)
{
    sqlite3* db = Handle(GetDatabaseHandle());
    const bool ownTransaction = GetAutoCommit();
    if (ownTransaction)
        ExecuteUpdate("BEGIN;");
    try {
        // The first read takes the shared lock (waiting for a writer as any
        // read does, and putting back what a killed writer left half done):
        // from now until the end of the transaction nobody writes the file.
        ExecuteScalar("SELECT count(*) FROM sqlite_master;");
        sqlite3_file* file = nullptr;
        ThrowIfFailed(db, sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file),
                      "file handle");
        if (!file || !file->pMethods)
            throw wxSQLite3Exception(SQLITE_MISUSE, "no file behind the connection");
        sqlite3_int64 size = 0;
        ThrowIfFailed(db, file->pMethods->xFileSize(file, &size), "file size");
        Platform::Descriptor out(open(fileName.fn_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
        if (!out.Ok())
            throw wxSQLite3Exception(SQLITE_CANTOPEN, "cannot open " + fileName);
        std::vector<char> chunk(1 << 20);
        for (sqlite3_int64 at = 0; at < size;) {
            const int length = static_cast<int>(std::min<sqlite3_int64>(chunk.size(), size - at));
            ThrowIfFailed(db, file->pMethods->xRead(file, chunk.data(), length, at), "read");
            if (!Platform::WriteAll(out.Get(), chunk.data(), static_cast<size_t>(length)))
                throw wxSQLite3Exception(SQLITE_IOERR, "cannot write " + fileName + ": " +
                                                           wxString::FromUTF8(strerror(errno)));
            at += length;
        }
        if (close(out.Release()) != 0)
            throw wxSQLite3Exception(SQLITE_IOERR, "cannot write " + fileName + ": " +
                                                       wxString::FromUTF8(strerror(errno)));
    } catch (...) {
        if (ownTransaction)
            EndReadTransaction();
        throw;
    }
    if (ownTransaction)
        EndReadTransaction();
}

// Nothing was written: the end of the transaction only gives its shared lock
// up. A rollback that fails finds the transaction ended already.
void CipherDatabase::EndReadTransaction()
{
    if (GetAutoCommit())
        return;
    try {
        ExecuteUpdate("ROLLBACK;");
    } catch (const wxSQLite3Exception&) {
        // The failure the caller reports is the one that tells what happened.
    }
}

void CipherDatabase::BackupTo(const wxString& fileName)
{
    CipherDatabase copy;
    copy.OpenWithKeyOf(*this, fileName, WXSQLITE_OPEN_READWRITE);
    sqlite3* to = Handle(copy.GetDatabaseHandle());
    // SQLite copies the pages as they are: both sides use one page size.
    if (m_encrypted)
        SetCipherPageSize(to, "main", CipherPageSize());
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", Handle(GetDatabaseHandle()), "main");
    if (!backup)
        ThrowIfFailed(to, sqlite3_errcode(to), "backup");
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) {
        // The step's own failure (a lock that outlasted the wait) tells
        // more than the finish, which only repeats it.
        throw wxSQLite3Exception(stepped, wxString::FromUTF8("backup: ") +
                                              wxString::FromUTF8(sqlite3_errstr(stepped)));
    }
    ThrowIfFailed(to, finished, "backup");
    // The first page came with the source's mark of WAL mode: the copy would
    // keep a log and its index beside itself wherever it goes.
    copy.LeaveWriteAheadLogMode();
    copy.Close();
}

void CipherDatabase::LeaveWriteAheadLogMode()
{
    wxSQLite3ResultSet mode = ExecuteQuery("PRAGMA main.journal_mode = DELETE;");
    if (!mode.NextRow() || !mode.GetAsString(0).IsSameAs("delete", false))
        throw wxSQLite3Exception(SQLITE_IOERR, "the file keeps its write-ahead log");
}

void CipherDatabase::HoldWriteLock()
{
    // In SQLite's exclusive locking mode a connection keeps the lock of its
    // first write transaction; an empty one takes it without changing a page.
    ExecuteUpdate("PRAGMA main.locking_mode = EXCLUSIVE;");
    try {
        ExecuteUpdate("BEGIN EXCLUSIVE;");
        ExecuteUpdate("COMMIT;");
    } catch (const wxSQLite3Exception&) {
        // The failed attempt keeps what it took half way, the lock that keeps
        // new readers out, until it is given up: nobody could read the file.
        GiveUpLocks(true);
        throw;
    }
}

void CipherDatabase::ReleaseWriteLock() { GiveUpLocks(false); }

// Back in the normal locking mode, a connection gives its lock up at the end
// of its next transaction. In WAL mode, though, the lock that a failed
// attempt took half way stays until the connection closes: that connection
// is opened anew. So is one that fails on the way out: no lock outlives this.
void CipherDatabase::GiveUpLocks(bool afterFailedAttempt)
{
    try {
        if (!GetAutoCommit())
            ExecuteUpdate("ROLLBACK;");
        ExecuteUpdate("PRAGMA main.locking_mode = NORMAL;");
        if (!afterFailedAttempt || !InWriteAheadLogMode()) {
            ExecuteScalar("SELECT count(*) FROM sqlite_master;");
            return;
        }
    } catch (const wxSQLite3Exception&) {
        // Reopened below.
    }
    Reopen();
}

// The same file with the same password, without creating it anew. A
// connection that cannot be opened again stays closed: its store finds it
// closed, as after any failed opening.
void CipherDatabase::Reopen()
{
    const wxString path = m_path;
    const wxString key = m_key;
    const int flags = m_flags & ~WXSQLITE_OPEN_CREATE;
    try {
        Close();
        Open(path, key, flags);
    } catch (const wxSQLite3Exception&) {
        try {
            if (IsOpen())
                Close();
        } catch (const wxSQLite3Exception&) {
            // Nothing more can be done with it.
        }
    }
}

CipherDatabase::WriteLockRelease::~WriteLockRelease()
{
    if (m_db)
        m_db->ReleaseWriteLock();
}

void CipherDatabase::EmptyLogBeforeReplacement()
{
    if (!InWriteAheadLogMode())
        return; // a journal beside it under the write lock is none SQLite plays back
    wxSQLite3ResultSet checkpoint = ExecuteQuery("PRAGMA main.wal_checkpoint(TRUNCATE);");
    const bool blocked = !checkpoint.NextRow() || checkpoint.GetInt(0) != 0;
    checkpoint.Finalize();
    const wxString log = GetDatabaseFilename("main") + "-wal";
    struct stat info;
    if (blocked || (stat(log.fn_str(), &info) == 0 && info.st_size != 0))
        throw wxSQLite3Exception(SQLITE_BUSY, "the write-ahead log could not be emptied");
    // The emptied log reaches the disk before the rename: after a power cut
    // an old log beside the new file would be played onto it.
    const Platform::Descriptor file(open(log.fn_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.Ok() && fsync(file.Get()) != 0)
        throw wxSQLite3Exception(SQLITE_IOERR, "cannot flush " + log + ": " +
                                                   wxString::FromUTF8(strerror(errno)));
}

void CipherDatabase::ReKey(const wxString& newKey)
{
    if (!m_encrypted && newKey.empty())
        return;
    // Always through a new file, also from one password to another: a
    // process killed during an in-place rekey was seen to leave a journal
    // behind, while a rename leaves either the old file or the new one.
    RewriteWithKey(newKey);
}

// Export every table into a new file under the new key, check that the copy
// opens with that key, and only then rename it over the original.
void CipherDatabase::RewriteWithKey(const wxString& newKey)
{
    // A database reached through a link stays behind its link: the file the
    // link leads to is replaced (the database's lock is on that file too).
    const wxString opened = m_path;
    const wxString target = Platform::LinkTarget(opened);
    const int mode = Platform::ExistingFileMode(target, 0600, Platform::Links::Follow);
    // A new, empty, private file beside the target, made here exclusively and
    // never through a link planted beside the database; SQLite then writes
    // into this very file. The rename at the end never crosses file systems.
    Platform::StagedFile staged(target);
    if (!staged.Ok() || !staged.CloseForDatabase())
        throw wxSQLite3Exception(SQLITE_CANTOPEN, "cannot create a temporary file beside " + target);
    const wxString temp = staged.Path();
    // From the export until the rename nobody else may write the file: a
    // change made in between would be in the old file only, and lost.
    HoldWriteLock();
    WriteLockRelease release(*this); // on failure; Close gives it up otherwise
    ExportWithKey(temp, newKey);
    // The mode of the file it replaces, and on the disk, so the rename below
    // cannot expose a half-written or wider copy.
    if (!staged.Finish(mode))
        throw wxSQLite3Exception(SQLITE_IOERR, "cannot flush " + temp);
    {
        CipherDatabase check;
        check.Open(temp, newKey, WXSQLITE_OPEN_READWRITE);
        check.ExecuteScalar("SELECT count(*) FROM sqlite_master;");
    }
    EmptyLogBeforeReplacement();
    // The new file takes the name while the lock is held; the close gives
    // the lock up, and other programs find the new file from then on.
    wxString why;
    const bool replaced = DatabaseFile::CommitOver(staged, opened, why);
    const wxString oldKey = m_key; // Open starts by forgetting it
    release.Dismiss();
    Close();
    if (!replaced) {
        Open(opened, oldKey); // the old file is untouched: keep working on it
        throw wxSQLite3Exception(SQLITE_IOERR, why);
    }
    Open(opened, newKey);
}

// Copies every table into the new file `temp` under `newKey`.
void CipherDatabase::ExportWithKey(const wxString& temp, const wxString& newKey)
{
    wxSQLite3Statement attach = PrepareStatement("ATTACH DATABASE ? AS rekey_target KEY ?;");
    attach.Bind(1, temp);
    attach.Bind(2, newKey);
    attach.ExecuteUpdate();
    try {
        if (!newKey.empty())
            SetCipherPageSize(Handle(GetDatabaseHandle()), "rekey_target", kCipherPageSize);
        // The export copies tables, not the file's settings: the new file
        // frees its pages the way the old one did.
        ExecuteUpdate(wxString::Format("PRAGMA rekey_target.auto_vacuum = %d;",
                                       ExecuteScalar("PRAGMA main.auto_vacuum;")));
        ExecuteQuery("SELECT sqlcipher_export('rekey_target');").NextRow();
    } catch (...) {
        try {
            ExecuteUpdate("DETACH DATABASE rekey_target;");
        } catch (const wxSQLite3Exception&) {
            // The export's own failure is the one to tell; the close detaches.
        }
        throw;
    }
    ExecuteUpdate("DETACH DATABASE rekey_target;");
}
