// Searching the stored note texts for the global search. The whole table is
// read in one pass: a walk that reads note after note runs one query per
// note, which over a large database costs many times the single scan
// (bench/search).
#include "Core/MyDataProvider.h"

#include "Core/NoteTextMatcher.h"

#include <wx/intl.h>

bool MyDataProvider::FindNotesWithText(const wxString& term, bool matchCase,
                                       std::unordered_set<int>& ids)
{
    ids.clear();
    if (!IsOpen())
        return false;
    try {
        NoteTextMatcher matcher(term, matchCase);
        wxSQLite3ResultSet rows = db->ExecuteQuery("SELECT id, note FROM notes3;");
        while (rows.NextRow()) {
            int length = 0;
            const char* text = reinterpret_cast<const char*>(rows.GetBlob(1, length));
            if (matcher.Matches(text, static_cast<size_t>(length)))
                ids.insert(rows.GetInt(0));
        }
        return true;
    } catch (const wxSQLite3Exception& e) {
        ReportFailure(wxTRANSLATE("Can't load Note.\n Error (%d): %s"), e);
        return false;
    }
}
