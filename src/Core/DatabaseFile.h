// Whole-file operations on note database files: copies that appear under
// their final name only once they are complete on disk, and a look at a file
// that tells whether it can serve as a note database. A database file is
// never written in place here, so a crash at any moment leaves either the
// old file or the complete new one.
#pragma once

#include <wx/string.h>

#include <memory>

namespace Platform
{
class StagedFile;
}

namespace DatabaseFile
{
/// What a file is, as far as can be told without a password.
enum class Kind
{
    NoteDatabase,   ///< opens without a password and holds the notes table
    MaybeEncrypted, ///< no SQLite header: an encrypted database (or noise)
    NotNoteDatabase ///< missing, empty, damaged, or a database of another kind
};

/// Copies `source` to a new staged file beside `target` (see
/// Platform::StagedFile), gives it the permission bits `mode` and flushes it
/// to the disk, ready to be checked and committed. On failure nothing is
/// left behind, the result is empty and `error` says why.
std::unique_ptr<Platform::StagedFile> StageCopy(const wxString& source, const wxString& target,
                                                int mode, wxString& error);

/// What to tell when the commit of a staged copy over `target` failed.
wxString ReplaceError(const wxString& target);

/// The mode a copy of `source` over `target` gets: the target's, which the
/// user may have given it, else the source's (else 0600). Both are looked
/// at where their links lead: a database is as private as the file it is.
int CopyMode(const wxString& source, const wxString& target);

/// Copies `source` to `target` through a temporary file beside it: `target`
/// is replaced only by a complete copy, and left as it was on failure. The
/// copy gets `mode`.
bool CopyAtomically(const wxString& source, const wxString& target, int mode, wxString& error);

/// Looks at the file at `path` (read-only, nothing is created or changed).
Kind Probe(const wxString& path);

/// True when the file opens with `key` (empty: none) and holds the notes
/// table. Never creates a file.
bool OpensWithKey(const wxString& path, const wxString& key);
} // namespace DatabaseFile
