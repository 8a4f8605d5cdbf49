// Files that are written whole or not at all: the bytes go to a new private
// file beside the target, reach the disk, and only then take the target's
// name by a rename, so that a crash at any moment leaves the old file or the
// complete new one. Temporary names carry the writer's process id, so that
// what a killed writer left can be told from the file of one still running.
#pragma once

#include <wx/string.h>

#include <cstddef>

namespace Platform
{
/// Mode of a new file the user names: 0666 narrowed by the umask.
int UserFileMode();

/// The permission bits of the regular file at `path` (a link is not
/// followed), or `fallback` when there is none.
int ExistingFileMode(const wxString& path, int fallback);

/// The longest file name, in bytes, that the file system of `folder` takes.
size_t FileNameLimit(const wxString& folder);

/// `name` + `suffix`, with `name` cut at a character boundary where the
/// whole would not fit in a file name of `limit` bytes.
wxString FitFileName(const wxString& name, const wxString& suffix, size_t limit);

/// Creates a new empty file beside `target` (hidden, named from the target
/// and this process), mode 0600, exclusively and never through a link. Its
/// descriptor, or -1 with errno set; the name comes back in `temporary`.
int CreateTemporaryBeside(const wxString& target, wxString& temporary);

/// Writes all `size` bytes at `data` to `fd`; false with errno set.
bool WriteAll(int fd, const char* data, size_t size);

/// Gives the written temporary file `mode`, flushes it to the disk and
/// closes `fd` (in every case); false with errno set when any step failed.
bool FinishTemporary(int fd, int mode);

/// Renames `temporary` over `target` and flushes the folder entry; false
/// with errno set.
bool RenameOver(const wxString& temporary, const wxString& target);

/// Writes `size` bytes at `data` as the whole file `target`. A replaced file
/// keeps its mode; a new one gets `newMode`; a device or pipe is written as
/// it is. What killed writers left in the folder goes first. False (errno
/// set, `target` as it was, nothing left behind) on failure.
bool WriteWholeFile(const wxString& target, const char* data, size_t size, int newMode);

/// Copies the file `source` as the whole file `target`, as WriteWholeFile.
bool CopyWholeFile(const wxString& source, const wxString& target, int newMode);

/// Removes the temporary files in `folder` whose writers were killed
/// (their process no longer runs).
void RemoveStaleTemporaries(const wxString& folder);
} // namespace Platform
