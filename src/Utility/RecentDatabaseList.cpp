/*
 * Reads the recent list from the settings store, updates it when the user switches databases, and
 * writes it back in the same text form. Each path there ends with the separator, the last one
 * included.
 */
#include "Utility/RecentDatabaseList.h"

#include "Utility/begutils.h"

#include <wx/config.h>

#include <algorithm>

namespace
{
const char* const kKey = "/Options/RecentDatabases";
const char* const kSeparator = "DBS-SEPARATOR;";
} // namespace

RecentDatabaseList RecentDatabaseList::Load()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    return Parse(config ? config->Read(kKey, wxString()) : wxString());
}

RecentDatabaseList RecentDatabaseList::Parse(const wxString& value)
{
    RecentDatabaseList list;
    // Parse keeps every path it finds; only Remember and Format cut the list to kMaxEntries.
    for (const wxString& path : BegUtils::SplitString(value, kSeparator, false))
        list.m_paths.push_back(path);
    return list;
}

void RecentDatabaseList::Remember(const wxString& previous, const wxString& next)
{
    // Only the first entry matching `next` in any letter case is removed, and `previous` is
    // inserted as given. For example [A,B,C,D,E] with Remember(F, "b") becomes [A,C,D,E], then
    // [F,A,C,D,E]: five entries, so nothing is cut.
    const wxString nextLower = BegUtils::ToLowerCase(next);
    const auto same = std::find_if(m_paths.begin(), m_paths.end(), [&](const wxString& path) {
        return BegUtils::ToLowerCase(path) == nextLower;
    });
    if (same != m_paths.end())
        m_paths.erase(same);
    m_paths.insert(m_paths.begin(), previous);
    if (m_paths.size() > kMaxEntries)
        m_paths.resize(kMaxEntries);
}

wxString RecentDatabaseList::Format() const
{
    wxString value;
    for (size_t i = 0; i < m_paths.size() && i < kMaxEntries; ++i)
        value << m_paths[i] << kSeparator;
    return value;
}

void RecentDatabaseList::Save() const
{
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Write(kKey, Format());
}
