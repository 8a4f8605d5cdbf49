// The replacement of a note database file by another file, in two steps so
// that the caller can close its connection in between: Stage copies the new
// file beside the target, flushes it and proves that it is a whole note
// database, all while the target stays in use; Commit renames it over the
// target. A staged copy that is never committed is removed. A target reached
// through a link stays behind it: the file the link leads to is replaced.
#pragma once

#include "Core/DatabaseFile.h"

#include <wx/string.h>

#include <functional>
#include <memory>

class CipherDatabase;

namespace Platform
{
class StagedFile;
}

class StagedDatabaseCopy
{
public:
    /// Asks the user for the password of `file`, which the database's own
    /// does not open (`again`: the last one given did not either); false
    /// when none is given.
    using PasswordQuestion =
        std::function<bool(const wxString& file, bool again, wxString& password)>;

    explicit StagedDatabaseCopy(const wxString& target);
    ~StagedDatabaseCopy();
    StagedDatabaseCopy(const StagedDatabaseCopy&) = delete;
    StagedDatabaseCopy& operator=(const StagedDatabaseCopy&) = delete;

    /// Copies `source` beside the target as SQLite reads it (its write-ahead
    /// log too: the copy takes what it holds and is a rollback-journal file
    /// of its own) and proves the copy a whole note database: it opens (an
    /// encrypted one with the password `keyed` was opened with, or with one
    /// that `ask` gets), holds the notes table and passes SQLite's integrity
    /// check. A file that can be no encrypted database is refused without
    /// asking. Nothing beside the source is made or changed. False (with
    /// Error()) otherwise.
    bool Stage(const wxString& source, const CipherDatabase* keyed = nullptr,
               const PasswordQuestion& ask = {});
    /// Puts the staged copy in place of the target; false (with Error())
    /// when the target could not be replaced and is unchanged. Refused while
    /// a journal or log beside the target holds writes of the file there
    /// (see CipherDatabase::EmptyLogBeforeReplacement for the open database).
    bool Commit();
    /// Why the last step failed.
    const wxString& Error() const { return m_error; }

private:
    bool Prove(const wxString& source, const CipherDatabase* keyed, const PasswordQuestion& ask);
    /// The copy, with no plain header, opened with the password of `keyed`
    /// or those `ask` gets, settled and checked.
    DatabaseFile::Proof ProveEncrypted(const wxString& source, const CipherDatabase* keyed,
                                       const PasswordQuestion& ask, wxString& why);

    wxString m_name;   // the target as named (a link, perhaps)
    wxString m_target; // the file it leads to, which is replaced
    std::unique_ptr<Platform::StagedFile> m_staged;
    wxString m_error;
};
