// A wxSQLite3 connection that can be opened with a password. The program links
// SQLCipher under the wrapper, so the key is applied through sqlite3_key right
// after opening; setting, changing or removing a password rewrites the file
// through an encrypted (or plain) export that replaces it by a rename, so a
// crash leaves either the old file or the new one. Files it encrypts get
// large cipher pages; the page size is not kept in the file, so opening
// finds it by trying the cipher's default first and then the large size.
#pragma once

#include <wx/string.h>
#include <wx/wxsqlite3.h>

class CipherDatabase : public wxSQLite3Database
{
public:
    /// Cipher page size of every file this class encrypts: a read of the
    /// whole tree is several times faster than with the default 1 KB pages.
    static constexpr int kCipherPageSize = 16384;

    /// Opens `fileName`; a non-empty `key` is handed to sqlite3_key at once
    /// and the file's cipher page size is found (an empty or new file gets
    /// kCipherPageSize). A wrong key is not reported here: the caller's first
    /// read fails with SQLITE_NOTADB, as with any file the key does not open.
    void Open(const wxString& fileName, const wxString& key,
              int flags = WXSQLITE_OPEN_READWRITE | WXSQLITE_OPEN_CREATE);

    /// Opens `fileName` with the password `keyed` was opened with (none when
    /// it has none), so that a file of the program's own is encrypted like
    /// the database without the password ever leaving the connections.
    void OpenWithKeyOf(const CipherDatabase& keyed, const wxString& fileName, int flags)
    {
        Open(fileName, keyed.m_key, flags);
    }

    /// True when the connection was opened (or re-keyed) with a password.
    bool IsEncrypted() const { return m_encrypted; }

    /// Changes, sets or removes (empty `newKey`) the password of the open file.
    /// Throws wxSQLite3Exception; on failure the file keeps its old password.
    void ReKey(const wxString& newKey);

    /// Writes a copy of the open database into the existing, empty file
    /// `fileName`, read inside one read transaction of this connection, so
    /// that another program's unfinished write never reaches it: the file's
    /// bytes as they are on disk, or, for a database with a write-ahead log
    /// (where the file alone is not the database), SQLite's online backup
    /// under this connection's password. Either way the copy is a file of
    /// its own in rollback-journal mode, with nothing beside it. Throws
    /// wxSQLite3Exception (SQLITE_BUSY when the file stayed locked for the
    /// whole wait).
    void CopyTo(const wxString& fileName);

    /// True when the file is in write-ahead-log mode (another tool may have
    /// put it there).
    bool InWriteAheadLogMode();
    /// Makes the file a rollback-journal file of its own: SQLite puts what
    /// its log holds into it and removes the log and the log's index. For
    /// the program's own copies only. Throws wxSQLite3Exception.
    void LeaveWriteAheadLogMode();

    /// Takes SQLite's write lock on the file and keeps it, also across
    /// transactions, until ReleaseWriteLock or Close: no other program reads
    /// or writes the file meanwhile, while this connection works as usual.
    /// Throws wxSQLite3Exception (SQLITE_BUSY when the lock could not be
    /// had); a failed attempt leaves no lock behind.
    void HoldWriteLock();
    /// Gives the lock HoldWriteLock took back to the other programs; never
    /// throws, and never leaves a lock behind (at worst the connection is
    /// opened anew, or closed when that fails).
    void ReleaseWriteLock();

    /// Under the write lock, before another file takes this one's name:
    /// puts what the write-ahead log beside the file holds into the file and
    /// empties the log on the disk, so that nothing beside the file belongs
    /// to it any more (SQLite would play an old log onto the new file).
    /// Throws wxSQLite3Exception when the log could not be emptied.
    void EmptyLogBeforeReplacement();

    /// Gives a held write lock back when it goes, unless dismissed (the
    /// connection's close gives it up then).
    class WriteLockRelease
    {
    public:
        explicit WriteLockRelease(CipherDatabase& db) : m_db(&db) {}
        ~WriteLockRelease();
        WriteLockRelease(const WriteLockRelease&) = delete;
        WriteLockRelease& operator=(const WriteLockRelease&) = delete;
        void Dismiss() { m_db = nullptr; }

    private:
        CipherDatabase* m_db;
    };

    /// The SQLCipher version that serves this connection ("" if none).
    wxString CipherVersion();

    /// The cipher page size the connection reads with (0 when not encrypted).
    int CipherPageSize();

private:
    void GiveUpLocks(bool afterFailedAttempt);
    void Reopen();
    void FindCipherPageSize(bool fresh);
    void RewriteWithKey(const wxString& newKey);
    void ExportWithKey(const wxString& temp, const wxString& newKey);
    void BackupTo(const wxString& fileName);
    void CopyBytesTo(const wxString& fileName);
    void EndReadTransaction();

    wxString m_path;
    wxString m_key; // needed to reopen the file if a rewrite cannot be put in place
    int m_flags = 0;
    bool m_encrypted = false;
};
