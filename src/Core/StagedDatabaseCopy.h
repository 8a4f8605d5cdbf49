// The replacement of a note database file by another file, in two steps so
// that the caller can close its connection in between: Stage copies the new
// file beside the target, flushes it and checks that it can serve as a note
// database, all while the target stays in use; Commit renames it over the
// target. A staged copy that is never committed is removed. A target reached
// through a link stays behind it: the file the link leads to is replaced.
#pragma once

#include <wx/string.h>

#include <memory>

namespace Platform
{
class StagedFile;
}

class StagedDatabaseCopy
{
public:
    explicit StagedDatabaseCopy(const wxString& target);
    ~StagedDatabaseCopy();
    StagedDatabaseCopy(const StagedDatabaseCopy&) = delete;
    StagedDatabaseCopy& operator=(const StagedDatabaseCopy&) = delete;

    /// Copies `source` beside the target and checks the copy; false (with
    /// Error()) when the copy failed or is no note database.
    bool Stage(const wxString& source);
    /// Puts the staged copy in place of the target; false (with Error())
    /// when the target could not be replaced and is unchanged.
    bool Commit();
    /// Why the last step failed.
    const wxString& Error() const { return m_error; }

private:
    wxString m_target;
    std::unique_ptr<Platform::StagedFile> m_staged;
    wxString m_error;
};
