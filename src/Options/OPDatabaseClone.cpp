// The clone of the open database file: a copy that takes its final name only
// once it is complete on disk and equal to the original, so that a failed
// clone never leaves a damaged file under the chosen name.
#include "Options/OPDatabase.h"

#include "Core/MyDataProvider.h"
#include "MyApp.h"
#include "Platform/Descriptor.h"
#include "Platform/WholeFile.h"
#include "Utility/ProtectedFiles.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
const size_t kChunk = 1 << 16;

wxString SystemError() { return wxString::FromUTF8(std::strerror(errno)); }

ssize_t ReadSome(int fd, char* data, size_t size)
{
    ssize_t got;
    do
        got = ::read(fd, data, size);
    while (got < 0 && errno == EINTR);
    return got;
}

// Reads exactly `size` bytes unless the file ends first; the count read.
ssize_t ReadFull(int fd, char* data, size_t size)
{
    size_t total = 0;
    while (total < size) {
        const ssize_t got = ReadSome(fd, data + total, size - total);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(total);
}

bool CopyBytes(int in, int out, wxString& error)
{
    std::vector<char> buffer(kChunk);
    for (;;) {
        const ssize_t got = ReadSome(in, buffer.data(), buffer.size());
        if (got == 0)
            return true;
        if (got < 0 || !Platform::WriteAll(out, buffer.data(), static_cast<size_t>(got))) {
            error = SystemError();
            return false;
        }
    }
}

bool SameBytes(const wxString& a, const wxString& b)
{
    Platform::Descriptor first(Platform::OpenRegularFile(a));
    Platform::Descriptor second(Platform::OpenRegularFile(b));
    if (first.Get() < 0 || second.Get() < 0)
        return false;
    std::vector<char> one(kChunk), two(kChunk);
    for (;;) {
        const ssize_t got = ReadFull(first.Get(), one.data(), one.size());
        if (got < 0 || ReadFull(second.Get(), two.data(), two.size()) != got)
            return false;
        if (got == 0)
            return true;
        if (std::memcmp(one.data(), two.data(), static_cast<size_t>(got)) != 0)
            return false;
    }
}

} // namespace

bool COPDatabase::CloneDatabaseFile(const wxString& source, const wxString& target,
                                    wxString& error)
{
    error = ProtectedFiles::Refusal(target, wxGetApp().ProtectedPaths(), source);
    if (!error.empty())
        return false;
    // Hidden and not ending in ".db": no listing of databases or backups
    // ever offers a half-made clone. What a killed clone left goes first.
    Platform::RemoveStaleTemporaries(wxFileName(target).GetPath());
    wxString temporary;
    Platform::Descriptor out(Platform::CreateTemporaryBeside(target, temporary));
    if (out.Get() < 0) {
        error = SystemError();
        return false;
    }
    bool done = false;
    struct RemoveUnlessDone
    {
        const wxString& path;
        const bool& done;
        ~RemoveUnlessDone()
        {
            if (!done)
                ::unlink(path.fn_str());
        }
    } cleanup{temporary, done};

    Platform::Descriptor in(Platform::OpenRegularFile(source));
    struct stat info;
    if (in.Get() < 0 || ::fstat(in.Get(), &info) != 0) {
        error = SystemError();
        return false;
    }
    if (!CopyBytes(in.Get(), out.Get(), error))
        return false;
    // The clone is as private as the original.
    if (!Platform::FinishTemporary(out.Release(), static_cast<int>(info.st_mode & 07777))) {
        error = SystemError();
        return false;
    }
    // The copy must be the original, byte for byte, and read as one.
    if (!SameBytes(source, temporary) ||
        MyDataProvider::Inspect(temporary, wxString()) != MyDataProvider::Inspect(source, wxString())) {
        error = _("The copy differs from the database.");
        return false;
    }
    if (!Platform::RenameOver(temporary, target)) {
        error = SystemError();
        return false;
    }
    done = true;
    return true;
}
