#include "Core/KeptTextFile.h"

#include "Core/CipherDatabase.h"
#include "Platform/WholeFile.h"

#include <wx/file.h>
#include <wx/filefn.h>

namespace KeptTextFile
{
namespace
{
// Fills the empty file `path` with the one row, encrypted with `keyed`'s key.
bool Fill(const CipherDatabase& keyed, const wxString& path, const wxString& title,
          const wxString& text)
{
    try {
        CipherDatabase kept;
        kept.OpenWithKeyOf(keyed, path, WXSQLITE_OPEN_READWRITE);
        {
            wxSQLite3Transaction transaction(&kept);
            kept.ExecuteUpdate("CREATE TABLE kept_text(title TEXT NOT NULL, text TEXT NOT NULL);");
            wxSQLite3Statement insert =
                kept.PrepareStatement("INSERT INTO kept_text (title, text) VALUES (?, ?);");
            insert.Bind(1, title);
            insert.Bind(2, text);
            insert.ExecuteUpdate();
            transaction.Commit();
        }
        kept.Close();
        return true;
    } catch (const wxSQLite3Exception&) {
        return false;
    }
}

void RemoveWithJournal(const wxString& path)
{
    wxRemoveFile(path);
    wxRemoveFile(path + "-journal");
}
} // namespace

bool Write(const CipherDatabase& keyed, const wxString& path, const wxString& title,
           const wxString& text)
{
    // Made empty and private first: SQLite would give the file (and its
    // journal, which follows the file) the umask's mode.
    wxFile file;
    if (!file.Create(path, false, wxS_IRUSR | wxS_IWUSR) || !file.Close())
        return false;
    if (Fill(keyed, path, title, text))
        return true;
    RemoveWithJournal(path);
    return false;
}

bool Rewrite(const CipherDatabase& keyed, const Content& kept)
{
    Platform::StagedFile staged(kept.path);
    if (!staged.Ok() || !staged.CloseForDatabase())
        return false;
    // The new file must be whole on the disk, and hold the very text, before
    // the only other copy of the text goes.
    wxString title, text;
    return Fill(keyed, staged.Path(), kept.title, kept.text) && staged.Finish(0600) &&
           Read(keyed, staged.Path(), title, text) && title == kept.title && text == kept.text &&
           staged.Commit();
}

bool Read(const CipherDatabase& keyed, const wxString& path, wxString& title, wxString& text)
{
    try {
        CipherDatabase kept;
        kept.OpenWithKeyOf(keyed, path, WXSQLITE_OPEN_READONLY);
        wxSQLite3ResultSet row = kept.ExecuteQuery("SELECT title, text FROM kept_text LIMIT 1;");
        if (!row.NextRow())
            return false;
        title = row.GetAsString(0);
        text = row.GetAsString(1);
        return true;
    } catch (const wxSQLite3Exception&) {
        return false; // another key, or no file of ours
    }
}
} // namespace KeptTextFile
