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

    /// The SQLCipher version that serves this connection ("" if none).
    wxString CipherVersion();

    /// The cipher page size the connection reads with (0 when not encrypted).
    int CipherPageSize();

private:
    void FindCipherPageSize(bool fresh);
    void RewriteWithKey(const wxString& newKey);

    wxString m_path;
    wxString m_key; // needed to reopen the file if a rewrite cannot be put in place
    bool m_encrypted = false;
};
