#include "Platform/InstanceLock.h"

#include "Platform/Descriptor.h"
#include "Platform/Paths.h"

#include <wx/utils.h>

#include <openssl/evp.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform
{
namespace
{
std::string ParentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string Resolve(const std::string& path)
{
    std::string resolved;
    if (char* r = realpath(path.c_str(), nullptr)) {
        resolved = r;
        free(r);
    }
    return resolved;
}

wxString HashText(const wxString& text)
{
    const wxCharBuffer bytes = text.fn_str();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.length(), digest, &length, EVP_sha256(), nullptr);
    // 64 bits keep the socket path short (sun_path holds 108 bytes) and
    // still make a clash between two of one user's databases negligible.
    wxString hex;
    for (unsigned int i = 0; i < 8 && i < length; ++i)
        hex << wxString::Format("%02x", digest[i]);
    return hex;
}
} // namespace

wxString CanonicalPath(const wxString& path)
{
    std::string absolute(path.fn_str());
    if (absolute.empty() || absolute[0] != '/') {
        char cwd[PATH_MAX];
        absolute = std::string(getcwd(cwd, sizeof cwd) ? cwd : "/") + "/" + absolute;
    }

    // Resolve the longest part that exists; what does not exist yet cannot
    // hold links, so the rest is joined as written.
    std::vector<std::string> missing;
    std::string head = absolute;
    std::string resolved = Resolve(head);
    while (resolved.empty() && head != "/") {
        missing.push_back(head.substr(head.find_last_of('/') + 1));
        head = ParentOf(head);
        resolved = Resolve(head);
    }
    if (resolved.empty())
        resolved = "/";
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (it->empty() || *it == ".")
            continue;
        if (*it == "..")
            resolved = ParentOf(resolved);
        else
            resolved += (resolved == "/" ? "" : "/") + *it;
    }
    return wxString(resolved.c_str(), *wxConvFileName);
}

wxString PathTag(const wxString& path) { return HashText(CanonicalPath(path)); }

InstanceNames InstanceNamesFor(const wxString& appName, const wxString& dbPath)
{
    wxString runtime;
    InstanceNames names;
    if (wxGetEnv("XDG_RUNTIME_DIR", &runtime) && runtime.StartsWith("/"))
        names.folder = runtime + "/" + appName;
    else
        names.folder = UserDataDir(appName);
    const wxString base = appName + "_" + PathTag(dbPath);
    names.lockName = base + ".lock";
    names.socketPath = names.folder + "/" + base + ".sock";
    return names;
}

bool PreparePrivateFolder(const wxString& folder)
{
    if (!MakePrivateDir(folder, 0700))
        return false;
    struct stat st;
    if (lstat(folder.fn_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return false;
    return (st.st_mode & 077) == 0 || chmod(folder.fn_str(), 0700) == 0;
}

InstanceLockGuard::InstanceLockGuard(const wxString& folder)
    : m_fd(open(folder.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_fd >= 0) {
        while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
}

InstanceLockGuard::~InstanceLockGuard()
{
    if (m_fd >= 0)
        close(m_fd); // releases the flock
}

namespace
{
// A running instance keeps a POSIX lock on the whole file; the kernel drops
// it when that process dies, however it died. False when the lock could not
// be looked at; `held` does not count locks of this process.
bool ProbeLock(int fd, bool& held)
{
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (fcntl(fd, F_GETLK, &probe) != 0)
        return false;
    held = probe.l_type != F_UNLCK;
    return true;
}
} // namespace

void RemoveStaleLock(const wxString& lockPath)
{
    const Descriptor fd(open(lockPath.fn_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    bool held = true;
    if (fd.Ok() && ProbeLock(fd.Get(), held) && !held)
        unlink(lockPath.fn_str());
}

bool LockHeldByOtherProcess(const wxString& lockPath)
{
    const Descriptor fd(open(lockPath.fn_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    bool held = false;
    return fd.Ok() && ProbeLock(fd.Get(), held) && held;
}

bool MakeOwnerOnly(const wxString& path)
{
    return chmod(path.fn_str(), 0600) == 0;
}

bool PeerIsCurrentUser(int fd)
{
    struct ucred peer = {};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == geteuid();
}
} // namespace Platform
