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
#include <vector>

namespace
{
const size_t kChunk = 1 << 16;

wxString SystemError() { return wxString::FromUTF8(std::strerror(errno)); }

bool SameBytes(const wxString& a, const wxString& b)
{
    Platform::Descriptor first(Platform::OpenRegularFile(a));
    Platform::Descriptor second(Platform::OpenRegularFile(b));
    if (first.Get() < 0 || second.Get() < 0)
        return false;
    std::vector<char> one(kChunk), two(kChunk);
    for (;;) {
        const ssize_t got = Platform::ReadFull(first.Get(), one.data(), one.size());
        if (got < 0 || Platform::ReadFull(second.Get(), two.data(), two.size()) != got)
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
    Platform::StagedFile staged(target);
    if (!staged.Ok()) {
        error = SystemError();
        return false;
    }
    Platform::Descriptor in(Platform::OpenRegularFile(source));
    bool readFailed = false;
    if (!in.Ok() || !staged.WriteFrom(in.Get(), readFailed)) {
        error = SystemError();
        return false;
    }
    // The clone is as private as the original, where its link leads.
    if (!staged.Finish(Platform::ExistingFileMode(source, 0600, Platform::Links::Follow))) {
        error = SystemError();
        return false;
    }
    // The copy must be the original, byte for byte, and read as one.
    if (!SameBytes(source, staged.Path()) || MyDataProvider::Inspect(staged.Path(), wxString()) !=
                                                 MyDataProvider::Inspect(source, wxString())) {
        error = _("The copy differs from the database.");
        return false;
    }
    if (!staged.Commit()) {
        error = SystemError();
        return false;
    }
    return true;
}
