// Which files keep the text of one database's notes, and what new ones are
// named. A kept file carries a short hash of its database's canonical path
// in its name, so that two databases of one name never find, offer, re-key
// or report each other's text, whatever folder a file had to go to. Beside
// the database its folder and file name say whose it is too: a kept file
// there is the database's wherever the folder is reached from now (a folder
// renamed, a stick mounted elsewhere). A file that had to go to a shared
// folder (the data folder, the home folder) says so in its name; one there
// whose database is not known to be where it was is named to the user, never
// taken. Files from before the hash (named by the database's base name
// alone) count as the database's only where the database lies beside them,
// and are only named where no database of that name lies. Names are cut to
// fit the file system, whatever the database's and the note's names.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

class KeptTextPlaces
{
public:
    /// For the database at `dbPath`; `dataDir` and `homeDir` take what
    /// cannot be written beside it. `otherDatabases` are the paths of the
    /// other databases this program knows of (the recent ones): a kept file
    /// of one of them that still lies where it was is theirs alone.
    KeptTextPlaces(const wxString& dbPath, const wxString& dataDir, const wxString& homeDir,
                   const std::vector<wxString>& otherDatabases = {});

    /// Where a new kept file goes, in this order: beside the database, the
    /// data folder, the home folder; and where kept files are looked for.
    const wxArrayString& Folders() const { return m_folders; }
    /// The name of a new encrypted kept file in `folder` (one of Folders()),
    /// kept at `stamp`.
    wxString EncryptedName(const wxString& folder, const wxString& stamp) const;
    /// The name of a new plain kept file of the note `title` in `folder`
    /// (one of Folders()), kept at `stamp`.
    wxString PlainName(const wxString& folder, const wxString& title, const wxString& stamp) const;
    /// This database's encrypted kept files.
    wxArrayString OwnEncrypted() const;
    /// This database's plain kept files.
    wxArrayString OwnPlain() const;
    /// Kept files of a database of this name that may be this one's or
    /// another's: a database that is not where its file says, or files named
    /// by the base name alone where no database of that name lies.
    wxArrayString Unclaimed() const;
    /// The settings key that lists this database's kept files already named
    /// to the user.
    wxString ReportedKey() const;

    /// When the kept file `path` was first kept, as its name says.
    static wxString StampOf(const wxString& path);

private:
    enum class Owner { ThisDatabase, Another, Nobody };
    /// This database's kept files in `folder` ending with `extension` go to
    /// `own`, those that may be another's too to `unclaimed`.
    void Sort(const wxString& folder, const wxString& extension, wxArrayString& own,
              wxArrayString& unclaimed) const;
    /// Who the files named by the base name alone in `folder` belong to.
    Owner OwnerOfUntagged(const wxString& folder) const;
    /// Whether `folder` is one of the shared ones kept files go to when they
    /// cannot go beside their database.
    bool IsShared(const wxString& folder) const;
    /// The start of a new kept file's name in `folder`.
    wxString Prefix(const wxString& folder) const;

    wxString m_base;      ///< the database's name without its extension
    wxString m_nameBase;  ///< the same, cut to go into a kept file's name
    wxString m_tag;       ///< hash of its canonical path
    wxString m_canonical; ///< its canonical path
    wxString m_beside;    ///< the canonical path of the folder it is named in
    wxArrayString m_shared;    ///< canonical paths of the data and home folders
    wxArrayString m_knownTags; ///< hashes of the other databases that are there
    wxArrayString m_folders;
};
