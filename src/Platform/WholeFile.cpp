#include "Platform/WholeFile.h"

#include "Platform/Descriptor.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/regex.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

// A device, a pipe or a socket is written as it is: it has no contents
// that a new file could take the place of.
bool IsSpecialFile(const wxString& path)
{
    struct stat info;
    return lstat(path.fn_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode) &&
           !S_ISDIR(info.st_mode);
}

bool WriteInPlace(const wxString& path, const char* data, size_t size)
{
    Descriptor out(open(path.fn_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    return out.Ok() && WriteAll(out.Get(), data, size) && out.Close();
}

bool ProcessIsGone(long pid)
{
    return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The bytes of `name` as a file name (UTF-8 where it cannot be converted).
size_t NameBytes(const wxString& name)
{
    const wxCharBuffer bytes = name.fn_str();
    return bytes.data() ? bytes.length() : name.utf8_str().length();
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

int ExistingFileMode(const wxString& path, int fallback)
{
    struct stat info;
    if (lstat(path.fn_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return fallback;
    return static_cast<int>(info.st_mode & 07777);
}

int CreateTemporaryBeside(const wxString& target, wxString& temporary)
{
    const wxFileName name(target);
    // A target whose name nearly fills the limit still gets a temporary.
    const size_t limit = FileNameLimit(name.GetPath());
    for (int i = 0; i < 1000; ++i) {
        temporary = name.GetPathWithSep() +
                    FitFileName("." + name.GetFullName(),
                                wxString::Format(".tmp-%d-%d", static_cast<int>(getpid()), i),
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

bool FinishTemporary(int fd, int mode)
{
    Descriptor file(fd);
    // The mode is set explicitly and only now: the umask must not narrow a
    // file the user made readable, and the copy is private while written.
    bool ok = fchmod(file.Get(), static_cast<mode_t>(mode)) == 0;
    // The data must be on the disk before the rename makes it the file.
    ok = ok && fsync(file.Get()) == 0;
    const int error = errno;
    const bool closed = file.Close(); // a full disk may only show here
    if (!ok)
        errno = error;
    return ok && closed;
}

bool RenameOver(const wxString& temporary, const wxString& target)
{
    if (rename(temporary.fn_str(), target.fn_str()) != 0)
        return false;
    SyncFolderOf(target);
    return true;
}

bool WriteWholeFile(const wxString& target, const char* data, size_t size, int newMode)
{
    if (IsSpecialFile(target))
        return WriteInPlace(target, data, size);
    const int mode = ExistingFileMode(target, newMode);
    // What a killed writer left in this folder goes at its next use.
    RemoveStaleTemporaries(wxFileName(target).GetPath());
    wxString temporary;
    const int fd = CreateTemporaryBeside(target, temporary);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, data, size);
    const int error = errno;
    if (!written)
        close(fd);
    if (written && FinishTemporary(fd, mode) && RenameOver(temporary, target))
        return true;
    const int failure = written ? errno : error;
    unlink(temporary.fn_str());
    errno = failure;
    return false;
}

bool CopyWholeFile(const wxString& source, const wxString& target, int newMode)
{
    const Descriptor in(open(source.fn_str(), O_RDONLY | O_CLOEXEC));
    if (!in.Ok())
        return false;
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(in.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return WriteWholeFile(target, bytes.data(), bytes.size(), newMode);
}

void RemoveStaleTemporaries(const wxString& folder)
{
    // ".<name>.tmp-<pid>-<n>" from here, ".<name>.rekey<pid>-<n>" from a
    // password change and "<name>.txt.<pid>-<n>.part" from a text export of
    // older versions; each possibly with SQLite's "-journal". The export's
    // old name is matched with its ".txt": the folder is the user's, and a
    // file of theirs that merely ends in numbers and ".part" stays.
    static const wxRegEx hidden("^\\..+\\.(tmp-|rekey)([0-9]+)-[0-9]+(-journal)?$");
    static const wxRegEx part("^.+\\.txt\\.([0-9]+)-[0-9]+\\.part$");
    wxDir dir;
    if (!wxDir::Exists(folder) || !dir.Open(folder))
        return;
    wxArrayString stale;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name)) {
        long pid = 0;
        const bool matched = (hidden.Matches(name) && hidden.GetMatch(name, 2).ToLong(&pid)) ||
                             (part.Matches(name) && part.GetMatch(name, 1).ToLong(&pid));
        if (matched && ProcessIsGone(pid))
            stale.push_back(wxFileName(folder, name).GetFullPath());
    }
    for (const wxString& path : stale)
        unlink(path.fn_str());
}
} // namespace Platform
