#include "Core/KeptTextPlaces.h"

#include "Platform/InstanceLock.h"
#include "Utility/begutils.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

namespace
{
const char* const kMark = " - unsaved text - ";
const char* const kEncrypted = ".encrypted";
const char* const kPlain = ".txt";
const wxString kPartSeparator = " - ";
// The length of the hash in a name (Platform::PathTag).
const size_t kTagLength = 16;

wxArrayString FilesIn(const wxString& folder, const wxString& pattern)
{
    wxArrayString files;
    if (wxDirExists(folder))
        wxDir::GetAllFiles(folder, &files, pattern, wxDIR_FILES);
    return files;
}

void Append(wxArrayString& list, const wxArrayString& more)
{
    for (const wxString& item : more) {
        if (list.Index(item) == wxNOT_FOUND)
            list.Add(item);
    }
}

// A name part that is a path hash followed by the next part's separator.
bool StartsWithTag(const wxString& rest)
{
    if (rest.Mid(kTagLength, kPartSeparator.length()) != kPartSeparator)
        return false;
    for (size_t i = 0; i < kTagLength; ++i) {
        const wxUniChar c = rest[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}
} // namespace

KeptTextPlaces::KeptTextPlaces(const wxString& dbPath, const wxString& dataDir,
                               const wxString& homeDir)
    : m_base(wxFileName(dbPath).GetName()),
      m_tag(Platform::PathTag(dbPath)),
      m_canonical(Platform::CanonicalPath(dbPath)),
      m_beside(Platform::CanonicalPath(wxFileName(dbPath).GetPath()))
{
    // One folder reached under two names is looked at once.
    wxArrayString seen;
    for (const wxString& folder : {wxFileName(dbPath).GetPath(),
                                   wxFileName::DirName(dataDir).GetPath(), homeDir}) {
        if (folder.empty())
            continue;
        const wxString canonical = Platform::CanonicalPath(folder);
        if (seen.Index(canonical) == wxNOT_FOUND) {
            seen.Add(canonical);
            m_folders.Add(folder);
        }
    }
}

wxString KeptTextPlaces::EncryptedName(const wxString& stamp) const
{
    return m_base + kMark + m_tag + kPartSeparator + stamp + kEncrypted;
}

wxString KeptTextPlaces::PlainName(const wxString& title, const wxString& stamp) const
{
    wxString note = title;
    BegUtils::MakeValidFileName(note, "_", true);
    return m_base + kMark + m_tag + kPartSeparator + note.Left(40) + kPartSeparator + stamp +
           kPlain;
}

wxArrayString KeptTextPlaces::OwnEncrypted() const { return Own(kEncrypted); }

wxArrayString KeptTextPlaces::OwnPlain() const { return Own(kPlain); }

wxArrayString KeptTextPlaces::Own(const wxString& extension) const
{
    wxArrayString own;
    for (const wxString& folder : m_folders) {
        // The hash alone decides: the base name is only for the user's eye,
        // and a link to the database may carry another.
        Append(own,
               FilesIn(folder, wxString("*") + kMark + m_tag + kPartSeparator + "*" + extension));
        if (OwnerOfUntagged(folder) == Owner::ThisDatabase)
            Append(own, Untagged(folder, extension));
    }
    return own;
}

wxArrayString KeptTextPlaces::Unclaimed() const
{
    wxArrayString unclaimed;
    for (const wxString& folder : m_folders) {
        if (OwnerOfUntagged(folder) != Owner::Nobody)
            continue;
        Append(unclaimed, Untagged(folder, kPlain));
        Append(unclaimed, Untagged(folder, kEncrypted));
    }
    return unclaimed;
}

wxString KeptTextPlaces::ReportedKey() const { return "/KeptTextsReported/" + m_tag; }

wxString KeptTextPlaces::StampOf(const wxString& path)
{
    const wxString name = wxFileName(path).GetName();
    const size_t last = name.rfind(kPartSeparator);
    return last == wxString::npos ? name : name.Mid(last + kPartSeparator.length());
}

KeptTextPlaces::Owner KeptTextPlaces::OwnerOfUntagged(const wxString& folder) const
{
    // Such a file went beside its database whenever it could.
    if (Platform::CanonicalPath(folder) == m_beside)
        return Owner::ThisDatabase;
    // Elsewhere it is the file of a database of its name lying there, if any
    // (a journal left behind says one was there); this database's only when
    // that is this very file.
    Owner owner = Owner::Nobody;
    wxArrayString namesakes = FilesIn(folder, m_base + ".*");
    if (wxFileExists(wxFileName(folder, m_base).GetFullPath()))
        namesakes.Add(wxFileName(folder, m_base).GetFullPath());
    for (const wxString& file : namesakes) {
        if (wxFileName(file).GetName() != m_base)
            continue;
        if (Platform::CanonicalPath(file) == m_canonical)
            return Owner::ThisDatabase;
        owner = Owner::Another;
    }
    return owner;
}

wxArrayString KeptTextPlaces::Untagged(const wxString& folder, const wxString& extension) const
{
    wxArrayString untagged;
    const wxString prefix = m_base + kMark;
    for (const wxString& file : FilesIn(folder, prefix + "*" + extension)) {
        if (!StartsWithTag(wxFileName(file).GetFullName().Mid(prefix.length())))
            untagged.Add(file);
    }
    return untagged;
}
