#include "Platform/WholeFile.h"

#include "Platform/Descriptor.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/regex.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Platform
{
namespace
{
// After a rename the folder entry itself must reach the disk too.
void SyncFolderOf(const wxString& path)
{
    const Descriptor dir(
        open(wxFileName(path).GetPath().fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Ok())
        fsync(dir.Get());
}

// Errno for a path that names something other than a regular file.
int NotRegularError(mode_t mode) { return S_ISDIR(mode) ? EISDIR : EINVAL; }

// A file, a link or nothing may be replaced by a new file. A pipe, a device
// or a socket is no file whose contents a new one could take the place of,
// and the program did not make it: it stays (errno EINVAL, EISDIR for a
// folder).
bool IsReplaceable(const wxString& target)
{
    struct stat info;
    if (lstat(target.fn_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))
        return true;
    errno = NotRegularError(info.st_mode);
    return false;
}

bool ProcessIsGone(long pid)
{
    return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The mark that no file of the user's carries: a temporary file's name is
// "." + target + kMark + host + "." + pid + "." + n.
const char* const kMark = ".tarnwick-temp.";
// The files SQLite makes beside a temporary that serves as a database, named
// after it: its rollback journal, its write-ahead log and the log's index.
// The journal's ending is the longest.
const char* const kJournal = "-journal";
const char* const kCompanions[] = {kJournal, "-wal", "-shm"};
// Another computer's writer cannot be asked whether it still runs: what it
// left is only taken for a leftover once it is plainly old.
const time_t kForeignLeftoverAge = 24 * 60 * 60;

// This computer's name as it goes into a file name: letters, digits and '-'
// only, so that the name reads back unambiguously.
const wxString& HostPart()
{
    static const wxString host = [] {
        char name[256] = {};
        if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
            return wxString("localhost");
        wxString part;
        for (const char* c = name; *c && part.length() < 64; ++c) {
            const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                               (*c >= '0' && *c <= '9') || *c == '-';
            part += plain ? *c : '_';
        }
        return part;
    }();
    return host;
}

const wxRegEx& TemporaryPattern()
{
    static const wxRegEx pattern(
        "^\\..+\\.tarnwick-temp\\.([A-Za-z0-9_-]+)\\.([0-9]+)\\.[0-9]+(-journal|-wal|-shm)?$");
    return pattern;
}

// True when the temporary `name` in `folder` is this user's and its writer
// is gone for certain.
bool IsLeftover(const wxString& folder, const wxString& name)
{
    const wxRegEx& pattern = TemporaryPattern();
    long pid = 0;
    if (!pattern.Matches(name) || !pattern.GetMatch(name, 2).ToLong(&pid))
        return false;
    struct stat info;
    if (lstat(wxFileName(folder, name).GetFullPath().fn_str(), &info) != 0 ||
        !S_ISREG(info.st_mode) || info.st_uid != geteuid())
        return false;
    if (pattern.GetMatch(name, 1) == HostPart())
        return ProcessIsGone(pid);
    return time(nullptr) - info.st_mtime >= kForeignLeftoverAge;
}

// The bytes of `name` as a file name (UTF-8 where it cannot be converted).
size_t NameBytes(const wxString& name)
{
    const wxCharBuffer bytes = name.fn_str();
    return bytes.data() ? bytes.length() : name.utf8_str().length();
}

// Appends everything `from` holds from where it is read on to `to`; false
// with errno set (`readFailed` true when the read failed).
bool CopyAll(int from, int to, bool& readFailed)
{
    readFailed = false;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ReadFull(from, buffer.data(), buffer.size());
        if (n < 0) {
            readFailed = true;
            return false;
        }
        if (!WriteAll(to, buffer.data(), static_cast<size_t>(n)))
            return false;
        if (static_cast<size_t>(n) < buffer.size())
            return true;
    }
}

// A new empty private file beside `target`: its descriptor, or -1 with errno
// set; the name comes back in `temporary`, leaving room for SQLite's
// "-journal" after it.
int CreateTemporaryBeside(const wxString& target, wxString& temporary)
{
    const wxFileName name(target);
    // A target whose name nearly fills the limit still gets a temporary, and
    // SQLite can still add its journal's ending to it.
    const size_t limit = FileNameLimit(name.GetPath()) - strlen(kJournal);
    for (int i = 0; i < 1000; ++i) {
        temporary = name.GetPathWithSep() +
                    FitFileName("." + name.GetFullName(),
                                wxString::Format("%s%s.%d.%d", kMark, HostPart(),
                                                 static_cast<int>(getpid()), i),
                                limit);
        // O_EXCL never follows a link: a name planted in a shared folder is
        // passed over, never written through.
        const int fd = open(temporary.fn_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}
} // namespace

size_t FileNameLimit(const wxString& folder)
{
    const long limit = pathconf(folder.fn_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
}

wxString FitFileName(const wxString& name, const wxString& suffix, size_t limit)
{
    const size_t suffixBytes = NameBytes(suffix);
    const size_t room = limit > suffixBytes ? limit - suffixBytes : 0;
    if (NameBytes(name) <= room)
        return name + suffix;
    // The longest prefix that fits: its size only grows with its length.
    size_t fits = 0, tooLong = name.length();
    while (tooLong - fits > 1) {
        const size_t middle = fits + (tooLong - fits) / 2;
        (NameBytes(name.Left(middle)) <= room ? fits : tooLong) = middle;
    }
    return name.Left(fits) + suffix;
}

int UserFileMode()
{
    const mode_t mask = umask(0077);
    umask(mask);
    return static_cast<int>(0666 & ~mask);
}

int ExistingFileMode(const wxString& path, int fallback, Links links)
{
    struct stat info;
    const int looked = links == Links::Follow ? stat(path.fn_str(), &info)
                                              : lstat(path.fn_str(), &info);
    if (looked != 0 || !S_ISREG(info.st_mode))
        return fallback;
    return static_cast<int>(info.st_mode & 07777);
}

bool IsTemporaryName(const wxString& name) { return TemporaryPattern().Matches(name); }

int OpenRegularFile(const wxString& path)
{
    // Without O_NONBLOCK the open of a pipe waits for a writer for good.
    Descriptor file(open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info;
    if (!file.Ok() || fstat(file.Get(), &info) != 0)
        return -1;
    if (!S_ISREG(info.st_mode)) {
        errno = NotRegularError(info.st_mode);
        return -1;
    }
    const int flags = fcntl(file.Get(), F_GETFL);
    if (flags < 0 || fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return -1;
    return file.Release();
}

ssize_t ReadFull(int fd, char* data, size_t size)
{
    size_t total = 0;
    while (total < size) {
        const ssize_t n = read(fd, data + total, size - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        total += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(total);
}

bool ReadWholeFile(const wxString& path, std::string& bytes)
{
    bytes.clear();
    const Descriptor in(OpenRegularFile(path));
    if (!in.Ok())
        return false;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ReadFull(in.Get(), buffer, sizeof buffer);
        if (n < 0)
            return false;
        bytes.append(buffer, static_cast<size_t>(n));
        if (static_cast<size_t>(n) < sizeof buffer)
            return true;
    }
}

bool IsRegularOrAbsent(const wxString& path)
{
    struct stat info;
    if (stat(path.fn_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    if (S_ISREG(info.st_mode))
        return true;
    errno = NotRegularError(info.st_mode);
    return false;
}

wxString LinkTarget(const wxString& path)
{
    wxString at = path;
    // Links of links are followed as far as the system itself would.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(at.fn_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return at;
        char buffer[PATH_MAX];
        const ssize_t n = readlink(at.fn_str(), buffer, sizeof buffer - 1);
        if (n <= 0)
            return at;
        const wxString next = wxString(buffer, wxConvFile, static_cast<size_t>(n));
        at = next.StartsWith("/") ? next : wxFileName(at).GetPathWithSep() + next;
    }
    return at;
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

StagedFile::StagedFile(const wxString& target) : m_target(target)
{
    m_fd = CreateTemporaryBeside(target, m_path);
    m_owned = m_fd >= 0;
}

std::function<void(const wxString& target)> StagedFile::afterRename;

StagedFile::~StagedFile()
{
    const int error = errno; // a failure the caller is still reporting
    if (m_fd >= 0)
        close(m_fd);
    if (m_owned) {
        unlink(m_path.fn_str());
        // Named after a file this process made: they are its own too.
        for (const char* companion : kCompanions)
            unlink((m_path + companion).fn_str());
    }
    errno = error;
}

bool StagedFile::Write(const char* data, size_t size) { return WriteAll(m_fd, data, size); }

bool StagedFile::WriteFrom(int from, bool& readFailed) { return CopyAll(from, m_fd, readFailed); }

bool StagedFile::CloseForDatabase() { return close(std::exchange(m_fd, -1)) == 0; }

bool StagedFile::WriteCompanion(const char* suffix, int from, bool& readFailed)
{
    readFailed = false;
    if (!m_owned) {
        errno = EBADF;
        return false;
    }
    // As private as the file, made here exclusively and never through a link.
    Descriptor companion(open((m_path + suffix).fn_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    return companion.Ok() && CopyAll(from, companion.Get(), readFailed) &&
           fsync(companion.Get()) == 0 && companion.Close();
}

bool StagedFile::Finish(int mode)
{
    if (!m_owned) {
        errno = EBADF;
        return false;
    }
    // A file SQLite filled by its name is opened again, never through a link.
    Descriptor file(m_fd >= 0 ? std::exchange(m_fd, -1)
                              : open(m_path.fn_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (!file.Ok())
        return false;
    // The mode is set explicitly and only now: the umask must not narrow a
    // file the user made readable, and the copy is private while written.
    bool ok = fchmod(file.Get(), static_cast<mode_t>(mode)) == 0;
    // The data must be on the disk before the rename makes it the file.
    ok = ok && fsync(file.Get()) == 0;
    const int error = errno;
    const bool closed = file.Close(); // a full disk may only show here
    if (!ok)
        errno = error;
    m_finished = ok && closed;
    return m_finished;
}

bool StagedFile::Commit()
{
    if (!m_finished) {
        errno = EINVAL;
        return false;
    }
    if (!IsReplaceable(m_target) || rename(m_path.fn_str(), m_target.fn_str()) != 0)
        return false;
    if (afterRename)
        afterRename(m_target);
    m_owned = false;
    SyncFolderOf(m_target);
    return true;
}

bool WriteWholeFile(const wxString& target, const char* data, size_t size, int newMode)
{
    if (!IsReplaceable(target))
        return false;
    const int mode = ExistingFileMode(target, newMode, Links::DoNotFollow);
    // What a killed writer left in this folder goes at its next use.
    RemoveStaleTemporaries(wxFileName(target).GetPath());
    StagedFile staged(target);
    return staged.Ok() && staged.Write(data, size) && staged.Commit(mode);
}

bool CopyWholeFile(const wxString& source, const wxString& target, int newMode)
{
    std::string bytes;
    return ReadWholeFile(source, bytes) &&
           WriteWholeFile(target, bytes.data(), bytes.size(), newMode);
}

void RemoveStaleTemporaries(const wxString& folder)
{
    // Only names with the program's mark: a file of the user's, whatever its
    // name, and leftovers of older versions without the mark all stay.
    wxDir dir;
    if (!wxDir::Exists(folder) || !dir.Open(folder))
        return;
    wxArrayString stale;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name)) {
        if (IsLeftover(folder, name))
            stale.push_back(wxFileName(folder, name).GetFullPath());
    }
    for (const wxString& path : stale)
        unlink(path.fn_str());
}
} // namespace Platform
