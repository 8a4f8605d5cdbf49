// The one check that every command writing to a path the user chose or set
// makes first: no such write may land on the open database (or SQLite's
// journals beside it), its lock file, the settings file or its safety copy,
// nor on the file that the write reads from. Paths are compared as files,
// not as text, so another spelling, a link to the file or a folder reached
// through a link names the same file.
#pragma once

#include <wx/string.h>

#include <vector>

namespace ProtectedFiles
{
/// What a protected file is to the program, for the message.
enum class Role
{
    Database,
    LockFile,
    Settings,
};

struct File
{
    wxString path;
    Role role;
};

/// The protected files of a program working on `dbPath` with the settings
/// file `settingsPath`.
std::vector<File> For(const wxString& dbPath, const wxString& settingsPath);
/// The protected files of this run (the application's database and data folder).
std::vector<File> Current();

/// True when `a` and `b` name one file: the same device and inode when both
/// exist, else the same path once every link and "." or ".." is resolved.
bool SameFile(const wxString& a, const wxString& b);

/// Why writing `target` is refused, or empty when it may be written: it is
/// one of `files`, or the file `source` that the write reads from.
wxString Refusal(const wxString& target, const wxString& source, const std::vector<File>& files);
/// The same against the protected files of this run.
wxString Refusal(const wxString& target, const wxString& source = wxString());

/// Why the open database may not be replaced by `source`, or empty: it is
/// that database itself.
wxString RefusalToReplaceDatabase(const wxString& source);
} // namespace ProtectedFiles
