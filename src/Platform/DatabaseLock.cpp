#include "Platform/DatabaseLock.h"

#include "Platform/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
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

DatabaseLock::Result DatabaseLock::Take(const wxString& dbPath)
{
    Release();
    const wxCharBuffer path = LockFileFor(dbPath).fn_str();
    // A lock file, never the database itself: closing any descriptor of the
    // database would drop SQLite's own locks on it. Another user who may not
    // write the folder can still lock the file the first one made.
    int fd = open(path.data(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fd = open(path.data(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Result::Unavailable;
    int rc;
    do
        rc = flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return held ? Result::HeldElsewhere : Result::Unavailable;
    }
    m_fd = fd;
    return Result::Taken;
}

void DatabaseLock::Release()
{
    if (m_fd >= 0) {
        close(m_fd); // also ends the flock
        m_fd = -1;
    }
}
} // namespace Platform
