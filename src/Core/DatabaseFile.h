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

/// Copies `source` to a new temporary file beside `target` (private while
/// it is written, never through a link), gives it the permission bits
/// `mode` and flushes it to the disk; its name comes back in `temporary`.
/// On failure nothing is left behind and `error` says why.
bool CopyToTemporary(const wxString& source, const wxString& target, int mode,
                     wxString& temporary, wxString& error);

/// Renames `temporary` over `target` and flushes the folder entry.
bool RenameOver(const wxString& temporary, const wxString& target, wxString& error);

/// Copies `source` to `target` through a temporary file beside it: `target`
/// is replaced only by a complete copy, and left as it was on failure. The
/// copy gets `mode`.
bool CopyAtomically(const wxString& source, const wxString& target, int mode, wxString& error);

/// Looks at the file at `path` (read-only, nothing is created or changed).
Kind Probe(const wxString& path);

/// True when the file opens with `key` (empty: none) and holds the notes
/// table. Never creates a file.
bool OpensWithKey(const wxString& path, const wxString& key);

/// The permission bits of the file at `path`, or `fallback` when it has none.
int FileMode(const wxString& path, int fallback);
} // namespace DatabaseFile
