// Files that are written whole or not at all: the bytes go to a new private
// file beside the target, reach the disk, and only then take the target's
// name by a rename, so that a crash at any moment leaves the old file or the
// complete new one. Temporary names carry a mark of the program's own, the
// computer's name and the writer's process id, so that what a killed writer
// left can be told from the file of one still running and from any file of
// the user's. Files the program did not make are read without ever waiting
// on them: a pipe or a device in their place is refused, not opened.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

namespace Platform
{
/// Mode of a new file the user names: 0666 narrowed by the umask.
int UserFileMode();

/// Whether a look at a path goes through a link at it.
enum class Links
{
    /// The file a link leads to: for a file that is replaced where its link
    /// leads (see LinkTarget), or that is only read.
    Follow,
    /// The path itself: a link there has no mode of its own to keep, since
    /// the new file replaces the link.
    DoNotFollow
};

/// The permission bits of the regular file at `path`, or `fallback` when
/// there is none (also when `links` is DoNotFollow and a link is there).
int ExistingFileMode(const wxString& path, int fallback, Links links);

/// The longest file name, in bytes, that the file system of `folder` takes.
size_t FileNameLimit(const wxString& folder);

/// `name` + `suffix`, with `name` cut at a character boundary where the
/// whole would not fit in a file name of `limit` bytes.
wxString FitFileName(const wxString& name, const wxString& suffix, size_t limit);

/// True when `name` (a file name without folder) is the name of a temporary
/// file (a StagedFile), or of its SQLite journal, log or log index.
bool IsTemporaryName(const wxString& name);

/// Opens the file at `path` for reading without waiting on it: a pipe, a
/// device, a socket or a folder is never opened for good. The descriptor
/// (blocking again), or -1 with errno set; EISDIR for a folder, EINVAL for
/// anything else that is not a regular file.
int OpenRegularFile(const wxString& path);

/// Reads from `fd` until `size` bytes are in `data` or the file ends (a
/// read interrupted by a signal goes on): the count read, -1 with errno set.
ssize_t ReadFull(int fd, char* data, size_t size);

/// Reads the whole regular file at `path` into `bytes` (as OpenRegularFile
/// and ReadFull); false with errno set.
bool ReadWholeFile(const wxString& path, std::string& bytes);

/// False (errno EISDIR or EINVAL) when something that is not a regular file
/// is at `path`, links followed; true when a regular file or nothing is.
bool IsRegularOrAbsent(const wxString& path);

/// The file a write to `path` is meant for: where `path` is a link the user
/// made, the file it leads to (which may not exist yet), else `path`.
wxString LinkTarget(const wxString& path);

/// Writes all `size` bytes at `data` to `fd`; false with errno set.
bool WriteAll(int fd, const char* data, size_t size);

/// A new file that takes the place of its target whole or not at all. The
/// file is made beside the target (hidden, named from the target, the
/// program's mark, this computer and this process), mode 0600, exclusively
/// and never through a link, and is written while private. Finish gives it
/// its mode and puts it on the disk; Commit renames it over the target and
/// flushes the folder entry. A staged file dropped before its commit is
/// removed, with what SQLite may have made beside it (its "-journal", its
/// write-ahead "-wal" and that log's "-shm" index) and the companions it was
/// given (WriteCompanion).
class StagedFile
{
public:
    /// Makes the file beside `target`; Ok() tells, errno says why not.
    explicit StagedFile(const wxString& target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    /// True once the file was made (and until it is committed).
    bool Ok() const { return m_owned; }
    /// The file's own name (the one tried last when it could not be made).
    const wxString& Path() const { return m_path; }
    /// Its descriptor for writing; -1 once it is closed.
    int Fd() const { return m_fd; }

    /// Appends `size` bytes at `data`; false with errno set.
    bool Write(const char* data, size_t size);
    /// Appends everything `from` holds from where it is read on; false with
    /// errno set (`readFailed` true when the read failed, not the write).
    bool WriteFrom(int from, bool& readFailed);
    /// Closes the descriptor (false with errno set when the close failed) so
    /// that SQLite fills the file by its name.
    bool CloseForDatabase();
    /// Copies everything `from` holds from where it is read on into a new
    /// private file beside this one, named after it with `suffix` (SQLite's
    /// "-wal": the log that belongs to the copy), and flushes it to the
    /// disk; false with errno set (`readFailed` true when the read failed).
    bool WriteCompanion(const char* suffix, int from, bool& readFailed);

    /// Gives the file `mode` (only now: the umask must not narrow a file the
    /// user made readable), flushes it to the disk and closes it, checked;
    /// false with errno set. It may then be read back by Path().
    bool Finish(int mode);
    /// Renames the finished file over the target and flushes the folder
    /// entry; false with errno set and the target as it was. Only a regular
    /// file or a link is ever replaced: anything else at the target stays
    /// (EISDIR or EINVAL).
    bool Commit();
    /// Finish(mode), then Commit().
    bool Commit(int mode) { return Finish(mode) && Commit(); }

    /// For tests: runs with the target right after a staged file took its
    /// name, before anything else happens (what a kill at that moment would
    /// leave on the disk is what is there then).
    static std::function<void(const wxString& target)> afterRename;

private:
    wxString m_target;
    wxString m_path;
    int m_fd = -1;
    bool m_owned = false; // made here and not yet committed: removed at the end
    bool m_finished = false;
};

/// Writes `size` bytes at `data` as the whole file `target`. A replaced file
/// keeps its mode; a new one gets `newMode`, and so does a link at `target`,
/// which is replaced (a caller that means the file behind it passes its
/// LinkTarget); anything else that is no regular file is refused (EISDIR or
/// EINVAL). What killed writers left in the folder goes first. False (errno
/// set, `target` as it was, nothing left behind) on failure.
bool WriteWholeFile(const wxString& target, const char* data, size_t size, int newMode);

/// Copies the regular file `source` as the whole file `target`, as
/// WriteWholeFile.
bool CopyWholeFile(const wxString& source, const wxString& target, int newMode);

/// Removes the temporary files (IsTemporaryName) of this user in `folder`
/// whose writers were killed: made on this computer by a process that no
/// longer runs, or on another computer a day ago or longer. Nothing else.
void RemoveStaleTemporaries(const wxString& folder);
} // namespace Platform
