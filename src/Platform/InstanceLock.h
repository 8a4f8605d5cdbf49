// Where and under which names one instance per database keeps its lock and
// its hand-over socket, and the per-user checks around them.
#pragma once

#include <wx/string.h>

namespace Platform
{
/// The lock file name and socket path that belong to one database.
struct InstanceNames
{
    wxString folder;     ///< private runtime folder, without trailing separator
    wxString lockName;   ///< file name of the lock inside `folder`
    wxString socketPath; ///< full path of the hand-over socket
};

/// `path` made absolute with every symbolic link, "." and ".." resolved; the
/// parts that do not exist yet are appended as written (a database that will
/// be created still gets the name it will have).
wxString CanonicalPath(const wxString& path);

/// A short hash (16 hex digits) of `path`'s canonical form: it names what
/// belongs to one database, whatever name the path is given under.
wxString PathTag(const wxString& path);

/// Names for the database at `dbPath`, from a hash of its canonical path.
/// The folder is $XDG_RUNTIME_DIR/<appName>, or the per-user data folder
/// where no runtime folder is set.
InstanceNames InstanceNamesFor(const wxString& appName, const wxString& dbPath);

/// Creates `folder` when missing and makes sure it is ours and 0700.
/// False when the folder cannot be made private.
bool PreparePrivateFolder(const wxString& folder);

/// Serialises the lock check of all starts of this user for as long as it
/// lives, so that a stale lock is never removed under a starting instance.
class InstanceLockGuard
{
public:
    explicit InstanceLockGuard(const wxString& folder);
    ~InstanceLockGuard();
    InstanceLockGuard(const InstanceLockGuard&) = delete;
    InstanceLockGuard& operator=(const InstanceLockGuard&) = delete;

private:
    int m_fd = -1;
};

/// Removes the lock file at `lockPath` when no living process holds it (left
/// behind by a killed instance). Call it under an InstanceLockGuard.
void RemoveStaleLock(const wxString& lockPath);

/// True when another living process holds the lock file at `lockPath`;
/// nothing is made, taken or removed. Never for a lock file this process
/// holds: closing the look's descriptor would end this process's lock.
bool LockHeldByOtherProcess(const wxString& lockPath);

/// Restricts the socket file to its owner (read and write).
bool MakeOwnerOnly(const wxString& path);

/// True when the process at the other end of the connected Unix socket `fd`
/// runs as the same user as this one.
bool PeerIsCurrentUser(int fd);
} // namespace Platform
