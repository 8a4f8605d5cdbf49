// Whole-file operations on note database files: copies that appear under
// their final name only once they are complete on disk, and a look at a file
// that tells whether it can serve as a note database. A database file is
// never written in place here, so a crash at any moment leaves either the
// old file or the complete new one.
#pragma once

#include <wx/string.h>

namespace DatabaseFile
{
/// What a file is, as far as can be told without a password.
enum class Kind
{
    NoteDatabase,   ///< opens without a password and holds the notes table
    MaybeEncrypted, ///< no SQLite header: an encrypted database (or noise)
    NotNoteDatabase ///< missing, empty, damaged, or a database of another kind
};

/// A free name beside `target` for a temporary file: hidden, in the same
/// folder (so a rename never crosses file systems) and never ending in
/// ".db", so that no listing of backups ever offers it.
wxString TemporaryNameBeside(const wxString& target);

/// Copies `source` to `temporary` (created, never overwritten) with the
/// permission bits `mode`, and flushes it to the disk. On failure the
/// temporary file is removed and `error` says why.
bool CopyToTemporary(const wxString& source, const wxString& temporary, int mode,
                     wxString& error);

/// Renames `temporary` over `target` and flushes the folder entry.
bool RenameOver(const wxString& temporary, const wxString& target, wxString& error);

/// Copies `source` to `target` through a temporary file beside it: `target`
/// is replaced only by a complete copy, and left as it was on failure.
bool CopyAtomically(const wxString& source, const wxString& target, wxString& error);

/// Looks at the file at `path` (read-only, nothing is created or changed).
Kind Probe(const wxString& path);

/// True when the file opens with `key` (empty: none) and holds the notes
/// table. Never creates a file.
bool OpensWithKey(const wxString& path, const wxString& key);

/// Removes the temporary files in `folder` that this program's copies and
/// password changes left behind when their process was killed (their
/// process no longer runs).
void RemoveStaleTemporaries(const wxString& folder);

/// The permission bits of the file at `path`, or `fallback` when it has none.
int FileMode(const wxString& path, int fallback);
} // namespace DatabaseFile
