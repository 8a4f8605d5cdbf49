// Whole-file operations on note database files: copies that appear under
// their final name only once they are complete on disk, and a look at a file
// that tells whether it can serve as a note database. A database file is
// never written in place here, so a crash at any moment leaves either the
// old file or the complete new one.
#pragma once

#include <wx/string.h>

#include <memory>

class CipherDatabase;

namespace Platform
{
class StagedFile;
}

namespace DatabaseFile
{
/// What a file is, as far as can be told without a password.
enum class Kind
{
    NoteDatabase,    ///< opens without a password and holds the notes table
    MaybeEncrypted,  ///< no SQLite header: an encrypted database (or noise)
    ZeroBytes,       ///< nothing but zero bytes: no database of any kind
    NotNoteDatabase  ///< missing, empty, damaged, or a database of another kind
};

/// Copies the database file `source`, which no connection of this program
/// has open, to a new staged file beside `target` (see Platform::StagedFile)
/// as SQLite would read it: the file, and the write-ahead log beside it as
/// the copy's own log (SettleAndCheck puts it into the copy). It is read
/// under SQLite's shared lock, so that no writer ends a write meanwhile, and
/// refused when a journal beside it holds a write not ended, or when it or
/// its log changed all the same. Nothing beside the source is made or
/// changed. The copy gets the permission bits `mode` and is flushed to the
/// disk. On failure nothing is left behind, the result is empty and `error`
/// says why.
std::unique_ptr<Platform::StagedFile> StageCopy(const wxString& source, const wxString& target,
                                                int mode, wxString& error);

/// The journal beside the database file at `path` that holds a write not
/// ended (its header is there), or the write-ahead log beside it that holds
/// frames: SQLite plays either onto whatever file has that name. Empty when
/// there is none.
wxString UnfinishedWriteBeside(const wxString& path);

/// Renames the finished `staged` copy over `target` (see
/// Platform::StagedFile::Commit), unless a journal or a log beside the
/// target (UnfinishedWriteBeside) still holds writes of the file there,
/// which SQLite would play onto the new one. False with `error` otherwise.
bool CommitOver(Platform::StagedFile& staged, const wxString& target, wxString& error);

/// What to tell when the commit of a staged copy over `target` failed.
wxString ReplaceError(const wxString& target);

/// The mode a copy of `source` over `target` gets: the target's, which the
/// user may have given it, else the source's (else 0600). Both are looked
/// at where their links lead: a database is as private as the file it is.
int CopyMode(const wxString& source, const wxString& target);

/// Copies the database open on `db` into a new staged file beside `target`
/// inside one read transaction (CipherDatabase::CopyTo): it waits for another
/// program's write as SQLite's busy handling does, and an unfinished write of
/// another program never reaches the copy. The copy gets `mode` and is
/// flushed, ready to be checked and committed.
/// On failure nothing is left behind, the result is empty, `error` says why
/// and `locked` whether the file stayed locked.
std::unique_ptr<Platform::StagedFile> StageOpenDatabase(CipherDatabase& db,
                                                        const wxString& target, int mode,
                                                        wxString& error, bool& locked);

/// The same for the database file at `source` that no connection of this
/// program has open (its password may not be known): its bytes are copied
/// while SQLite's shared lock is held on it, so that no other program writes
/// it meanwhile. Never waits: a file that is locked, or that a writer left
/// unfinished (a hot journal, a write-ahead log), is not copied (`locked`).
std::unique_ptr<Platform::StagedFile> StageClosedDatabase(const wxString& source,
                                                          const wxString& target, int mode,
                                                          wxString& error, bool& locked);

/// What a check with a password finds in a file meant to become the database.
enum class Proof
{
    Whole,    ///< it opens, holds the notes table and passes SQLite's integrity check
    WrongKey, ///< the password does not open it (or it is no database at all)
    Damaged,  ///< it opens, but is no whole note database
};

/// Checks the file at `path` with the password `keyed` was opened with (none
/// when it has none); `why` tells what was wrong. Read-only.
Proof CheckWithKeyOf(const wxString& path, const CipherDatabase& keyed, wxString& why);

/// Opens the staged copy at `path` (StageCopy) with `password`, has SQLite
/// put what the log copied beside it holds into the file and make it a
/// rollback-journal file with nothing beside it, then checks it as
/// CheckWithKeyOf does. A wrong password changes nothing.
Proof SettleAndCheck(const wxString& path, const wxString& password, wxString& why);
/// The same with the password `keyed` was opened with.
Proof SettleAndCheckWithKeyOf(const wxString& path, const CipherDatabase& keyed, wxString& why);

/// Looks at the file at `path` (read-only, nothing is created or changed
/// beside a file in rollback-journal mode).
Kind Probe(const wxString& path);

/// True when the file opens with `key` (empty: none) and holds the notes
/// table. Never creates a file.
bool OpensWithKey(const wxString& path, const wxString& key);
} // namespace DatabaseFile
