// The databases that were open before the current one, most recent first, as
// kept in /Options/RecentDatabases: each path followed by "DBS-SEPARATOR;".
#pragma once

#include <wx/string.h>

#include <vector>

class RecentDatabaseList
{
public:
    /// At most this many paths are kept and offered.
    static constexpr size_t kMaxEntries = 5;

    /// The list stored in the settings (empty without a settings store).
    static RecentDatabaseList Load();
    /// Reads the stored form.
    static RecentDatabaseList Parse(const wxString& value);

    /// Records that `previous` was left for `next`: the first entry equal to
    /// `next` in any letter case goes, `previous` comes first, and only the
    /// first kMaxEntries stay.
    void Remember(const wxString& previous, const wxString& next);
    /// The stored form of the first kMaxEntries paths.
    wxString Format() const;
    /// Writes the stored form to the settings.
    void Save() const;

    const std::vector<wxString>& Paths() const { return m_paths; }

private:
    std::vector<wxString> m_paths;
};
