// The text of a note that could not be stored in an encrypted database, kept
// in a small file of its own until the user takes it back: an SQLCipher
// database with one row, encrypted with the database's key, so that nothing
// of the note (not even its name) is readable without the password.
#pragma once

#include <wx/string.h>

class CipherDatabase;

namespace KeptTextFile
{
/// What one kept file holds, and where it is.
struct Content
{
    wxString path;
    wxString title;
    wxString text;
};

/// Writes `title` and `text` into a new file `path`, readable by the user
/// only and encrypted with the key `keyed` was opened with. False, with no
/// file left behind, when it could not be written whole (or `path` exists).
bool Write(const CipherDatabase& keyed, const wxString& path, const wxString& title,
           const wxString& text);
/// Puts `kept` back into its file, now encrypted with `keyed`'s key: a new
/// file beside it is written, flushed and read back before it takes the old
/// one's place. False (the old file as it was, nothing left) on failure.
bool Rewrite(const CipherDatabase& keyed, const Content& kept);
/// Reads a file that Write made with the same key; false when `keyed`'s key
/// does not open it or it holds no kept text.
bool Read(const CipherDatabase& keyed, const wxString& path, wxString& title, wxString& text);
} // namespace KeptTextFile
