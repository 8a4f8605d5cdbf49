#include "Core/KeptTextPlaces.h"

#include "Platform/InstanceLock.h"
#include "Platform/WholeFile.h"
#include "Utility/begutils.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdint>

namespace
{
const char* const kMark = " - unsaved text - ";
const char* const kEncrypted = ".encrypted";
const char* const kPlain = ".txt";
const wxString kPartSeparator = " - ";
// The length of the hash in a name (Platform::PathTag).
const size_t kTagLength = 16;
// At most this much of a name is the database's: with the hash, the stamp
// and the marks an encrypted kept file's name stays within 132 bytes (140
// for SQLite's journal beside it, below the 143 of the shortest common
// limit), and a plain one keeps room for the note's name.
const size_t kBaseBytes = 64;
// As much of the note's name as before names were cut to the file system.
const size_t kTitleLength = 40;

wxArrayString FilesIn(const wxString& folder, const wxString& pattern)
{
    wxArrayString files;
    if (wxDirExists(folder))
        wxDir::GetAllFiles(folder, &files, pattern, wxDIR_FILES);
    return files;
}

void Append(wxArrayString& list, const wxString& item)
{
    if (list.Index(item) == wxNOT_FOUND)
        list.Add(item);
}

// A path hash at `at` in `text`.
bool IsTagAt(const wxString& text, size_t at)
{
    if (text.length() < at + kTagLength)
        return false;
    for (size_t i = at; i < at + kTagLength; ++i) {
        const wxUniChar c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// A short hash of a name that had to be cut, so that two long names alike
// in their first bytes still name different files.
wxString NameHash(const wxString& name)
{
    uint32_t hash = 2166136261u; // FNV-1a
    const wxScopedCharBuffer bytes = name.utf8_str();
    for (size_t i = 0; i < bytes.length(); ++i)
        hash = (hash ^ static_cast<unsigned char>(bytes.data()[i])) * 16777619u;
    return wxString::Format("%08x", hash);
}

// The database's name as it goes into its kept files' names.
wxString NameBase(const wxString& base)
{
    if (Platform::FitFileName(base, wxString(), kBaseBytes) == base)
        return base;
    return Platform::FitFileName(base, "~" + NameHash(base), kBaseBytes);
}

// What a kept file's name says of its database.
struct KeptName
{
    enum Form
    {
        NotThisName, ///< another database's name, and not this one's hash
        Untagged,    ///< the base name alone, from before the hash
        Beside,      ///< written beside the database (or from before the mark)
        Shared,      ///< written to a shared folder
    };
    Form form = NotThisName;
    wxString tag;
};
} // namespace

KeptTextPlaces::KeptTextPlaces(const wxString& dbPath, const wxString& dataDir,
                               const wxString& homeDir, const std::vector<wxString>& otherDatabases)
    : m_base(wxFileName(dbPath).GetName()),
      m_nameBase(NameBase(m_base)),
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
    for (const wxString& folder : {wxFileName::DirName(dataDir).GetPath(), homeDir}) {
        if (!folder.empty())
            Append(m_shared, Platform::CanonicalPath(folder));
    }
    for (const wxString& other : otherDatabases) {
        if (wxFileExists(other) && Platform::PathTag(other) != m_tag)
            Append(m_knownTags, Platform::PathTag(other));
    }
}

wxString KeptTextPlaces::Prefix(const wxString& folder) const
{
    // Beside the database the hash only tells that the file is of the hash's
    // time; in a shared folder it alone tells whose the file is.
    const bool beside = Platform::CanonicalPath(folder) == m_beside;
    return m_nameBase + kMark + (beside ? m_tag : "[" + m_tag + "]") + kPartSeparator;
}

wxString KeptTextPlaces::EncryptedName(const wxString& folder, const wxString& stamp) const
{
    return Prefix(folder) + stamp + kEncrypted;
}

wxString KeptTextPlaces::PlainName(const wxString& folder, const wxString& title,
                                   const wxString& stamp) const
{
    wxString note = title;
    BegUtils::MakeValidFileName(note, "_", true);
    const wxString prefix = Prefix(folder);
    const size_t limit = Platform::FileNameLimit(folder);
    const size_t prefixBytes = wxString(prefix).utf8_str().length();
    return prefix + Platform::FitFileName(note.Left(kTitleLength), kPartSeparator + stamp + kPlain,
                                          limit > prefixBytes ? limit - prefixBytes : 0);
}

wxArrayString KeptTextPlaces::OwnEncrypted() const
{
    wxArrayString own, unclaimed;
    for (const wxString& folder : m_folders)
        Sort(folder, kEncrypted, own, unclaimed);
    return own;
}

wxArrayString KeptTextPlaces::OwnPlain() const
{
    wxArrayString own, unclaimed;
    for (const wxString& folder : m_folders)
        Sort(folder, kPlain, own, unclaimed);
    return own;
}

wxArrayString KeptTextPlaces::Unclaimed() const
{
    wxArrayString own, unclaimed;
    for (const wxString& folder : m_folders) {
        Sort(folder, kPlain, own, unclaimed);
        Sort(folder, kEncrypted, own, unclaimed);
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

void KeptTextPlaces::Sort(const wxString& folder, const wxString& extension, wxArrayString& own,
                          wxArrayString& unclaimed) const
{
    const wxString ownTag = kMark + m_tag + kPartSeparator;
    const wxString ownSharedTag = kMark + wxString("[") + m_tag + "]" + kPartSeparator;
    const Owner untaggedOwner = OwnerOfUntagged(folder);
    for (const wxString& file : FilesIn(folder, wxString("*") + kMark + "*" + extension)) {
        const wxString name = wxFileName(file).GetFullName();
        // The hash decides wherever it is: a link to the database may carry
        // another name.
        if (name.Contains(ownTag) || name.Contains(ownSharedTag)) {
            Append(own, file);
            continue;
        }
        KeptName kept;
        wxString rest;
        if (name.StartsWith(m_nameBase + kMark, &rest) || name.StartsWith(m_base + kMark, &rest)) {
            if (IsTagAt(rest, 0) && rest.Mid(kTagLength).StartsWith(kPartSeparator))
                kept = {KeptName::Beside, rest.Left(kTagLength)};
            else if (rest.StartsWith("[") && IsTagAt(rest, 1) &&
                     rest.Mid(kTagLength + 1).StartsWith("]" + kPartSeparator))
                kept = {KeptName::Shared, rest.Mid(1, kTagLength)};
            else
                kept.form = KeptName::Untagged;
        }
        // A database that is still where its file says has it.
        if (kept.form == KeptName::NotThisName || m_knownTags.Index(kept.tag) != wxNOT_FOUND)
            continue;
        switch (kept.form) {
        case KeptName::Untagged:
        case KeptName::Beside:
            // A file beside a database of its name is that database's, also
            // when the folder was reached by another path then.
            if (untaggedOwner == Owner::ThisDatabase)
                Append(own, file);
            else if (untaggedOwner == Owner::Nobody)
                Append(unclaimed, file);
            break;
        case KeptName::Shared:
            // Another database of this name had to put it here; in a folder
            // no shared one, it can only have been moved here by the user.
            if (untaggedOwner == Owner::ThisDatabase && !IsShared(folder))
                Append(own, file);
            else
                Append(unclaimed, file);
            break;
        case KeptName::NotThisName:
            break;
        }
    }
}

bool KeptTextPlaces::IsShared(const wxString& folder) const
{
    return m_shared.Index(Platform::CanonicalPath(folder)) != wxNOT_FOUND;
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
