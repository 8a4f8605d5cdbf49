#include "Platform/DatabaseLock.h"

#include "Platform/Descriptor.h"
#include "Platform/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{
DatabaseLock::~DatabaseLock() { Release(); }

wxString DatabaseLock::LockFileFor(const wxString& dbPath)
{
    // Named from the resolved path, so that a link to the database and the
    // database itself share one lock.
    return CanonicalPath(dbPath) + ".lock";
}

namespace
{
// The mode of the database (its lock is no more open to others than the
// notes are, and its owner can always write it); a database not made yet
// will be private.
mode_t DatabaseMode(const wxString& dbPath)
{
    struct stat info;
    return stat(dbPath.fn_str(), &info) == 0 ? ((info.st_mode & 0666) | 0600) : 0600;
}

// Opens the lock file for writing, creating it, never through a link.
int OpenLockFile(const char* path, mode_t mode)
{
    const int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST)
        return open(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    return fd;
}

// True when the file (or whatever else has the name) is another user's.
bool OthersFile(int fd)
{
    struct stat info;
    return fstat(fd, &info) == 0 && info.st_uid != geteuid();
}

bool OthersName(const char* path)
{
    struct stat info;
    return lstat(path, &info) == 0 && info.st_uid != geteuid();
}

// A write lock of the open file description: it needs a descriptor open for
// writing, so that whoever may only read the file cannot take it.
bool LockForWriting(int fd, bool& held)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    int rc;
    do
        rc = fcntl(fd, F_OFD_SETLK, &lock);
    while (rc != 0 && errno == EINTR);
    held = rc != 0 && (errno == EAGAIN || errno == EACCES);
    return rc == 0;
}

// True while `fd` is still the file under `path`: a holder that released it
// in the meantime has removed it.
bool StillNamed(int fd, const char* path)
{
    struct stat open, named;
    return fstat(fd, &open) == 0 && lstat(path, &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}
} // namespace

DatabaseLock::Result DatabaseLock::Take(const wxString& dbPath)
{
    Release();
    m_path = LockFileFor(dbPath);
    m_othersFile = false;
    const wxCharBuffer path = m_path.fn_str();
    const mode_t mode = DatabaseMode(dbPath);
    // A lock file, never the database itself: closing any descriptor of the
    // database would drop SQLite's own locks on it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        Descriptor fd(OpenLockFile(path.data(), mode));
        // Another user's file (or link) says nothing, and is not touched:
        // who may write where the database is may have made it.
        m_othersFile = fd.Ok() ? OthersFile(fd.Get()) : OthersName(path.data());
        if (m_othersFile)
            return Result::NotOwned;
        if (!fd.Ok())
            return Result::Unavailable;
        // The umask must not narrow what the database allows, and a file
        // left by an older version, open to everyone, is narrowed.
        fchmod(fd.Get(), mode);
        bool held = false;
        if (!LockForWriting(fd.Get(), held))
            return held ? Result::HeldElsewhere : Result::Unavailable;
        if (StillNamed(fd.Get(), path.data())) {
            m_fd = fd.Release();
            return Result::Taken;
        }
    }
    return Result::Unavailable;
}

bool DatabaseLock::HeldElsewhere(const wxString& dbPath)
{
    const wxCharBuffer path = LockFileFor(dbPath).fn_str();
    // No lock file: nobody holds the database. Another user's file (or a
    // link) says nothing, as for Take.
    Descriptor fd(open(path.data(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Ok() || OthersFile(fd.Get()))
        return false;
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    return fcntl(fd.Get(), F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

void DatabaseLock::Release()
{
    if (m_fd >= 0) {
        // Removed while still held: nothing stays beside the database, and a
        // start that opened the file before finds it gone once it locks.
        unlink(m_path.fn_str());
        close(m_fd); // also ends the lock
        m_fd = -1;
    }
}
} // namespace Platform
