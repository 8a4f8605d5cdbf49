// Which files keep the text of one database's notes, and what new ones are
// named. A kept file carries a short hash of its database's canonical path in
// its name, so that two databases of one name never find, offer, re-key or
// report each other's text, whatever folder a file had to go to. Files from
// before that (named by the database's base name alone) say nothing of their
// database: one counts as the database's only where the database lies beside
// it, and one lying where no database of that name is belongs to nobody for
// sure, so it is only named, never read or moved.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class KeptTextPlaces
{
public:
    /// For the database at `dbPath`; `dataDir` and `homeDir` take what
    /// cannot be written beside it.
    KeptTextPlaces(const wxString& dbPath, const wxString& dataDir, const wxString& homeDir);

    /// Where a new kept file goes, in this order: beside the database, the
    /// data folder, the home folder; and where kept files are looked for.
    const wxArrayString& Folders() const { return m_folders; }
    /// The name of a new encrypted kept file, kept at `stamp`.
    wxString EncryptedName(const wxString& stamp) const;
    /// The name of a new plain kept file of the note `title`, kept at `stamp`.
    wxString PlainName(const wxString& title, const wxString& stamp) const;
    /// This database's encrypted kept files.
    wxArrayString OwnEncrypted() const;
    /// This database's plain kept files.
    wxArrayString OwnPlain() const;
    /// Files named by this database's base name alone where no database of
    /// that name lies: this database's or another's of the same name.
    wxArrayString Unclaimed() const;
    /// The settings key that lists this database's kept files already named
    /// to the user.
    wxString ReportedKey() const;

    /// When the kept file `path` was first kept, as its name says.
    static wxString StampOf(const wxString& path);

private:
    enum class Owner { ThisDatabase, Another, Nobody };
    /// This database's kept files whose names end with `extension`.
    wxArrayString Own(const wxString& extension) const;
    /// Who the files named by the base name alone in `folder` belong to.
    Owner OwnerOfUntagged(const wxString& folder) const;
    /// The files in `folder` named by the base name alone and ending in
    /// `extension`.
    wxArrayString Untagged(const wxString& folder, const wxString& extension) const;

    wxString m_base;      ///< the database's name without its extension
    wxString m_tag;       ///< hash of its canonical path
    wxString m_canonical; ///< its canonical path
    wxString m_beside;    ///< the canonical path of the folder it is named in
    wxArrayString m_folders;
};
