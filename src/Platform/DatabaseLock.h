// An advisory lock that belongs to one database file, whoever opens it: a
// lock file beside the database, held with a write lock for as long as this
// instance works on that database and removed when it is given up. It keeps
// a second instance out even when that one runs with another home, runtime
// folder or user, where the per-user instance check cannot see the first.
// A lock file that another user owns is never used: in a folder others may
// write, anyone could have made it, and a lock held on it proves nothing.
#pragma once

#include <wx/string.h>

namespace Platform
{
class DatabaseLock
{
public:
    enum class Result
    {
        Taken,         ///< this process holds the database now
        HeldElsewhere, ///< another process holds it
        NotOwned,      ///< the lock file is another user's; it is left as it is
        Unavailable,   ///< no lock file can be made or opened for writing (read-only folder)
    };

    DatabaseLock() = default;
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    /// Gives up any lock held so far and tries to lock the database at `dbPath`.
    Result Take(const wxString& dbPath);
    void Release();
    bool Held() const { return m_fd >= 0; }
    /// The last Take found a lock file of another user's.
    bool FoundOthersFile() const { return m_othersFile; }
    /// The lock file of the database last taken (or tried).
    const wxString& Path() const { return m_path; }

    /// The lock file that belongs to the database at `dbPath`.
    static wxString LockFileFor(const wxString& dbPath);
    /// True when another holder has the lock of the database at `dbPath`, as
    /// Take would find; nothing is made, taken or changed. A lock of this
    /// process's own counts too: ask only about a database not held here.
    static bool HeldElsewhere(const wxString& dbPath);

private:
    int m_fd = -1;
    wxString m_path;
    bool m_othersFile = false;
};
} // namespace Platform
