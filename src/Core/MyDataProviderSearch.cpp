// Searching the stored note texts for the global search: one note, or the
// whole table in one pass. A walk that read note after note would run one
// query per note, which over a large database costs many times the scan
// (bench/search).
#include "Core/MyDataProvider.h"

#include "Core/NoteTableWalk.h"
#include "Core/NoteTextMatcher.h"

#include <wx/intl.h>

namespace
{
const char* const kLoadFailure = wxTRANSLATE("Can't load Note.\n Error (%d): %s");
}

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
            // A note the program cannot name is in no tree; cut to an int,
            // its id would mark another note.
            const long long id = rows.GetInt64(0).GetValue();
            if (NoteTableWalk::FitsNoteId(id) && matcher.Matches(text, static_cast<size_t>(length)))
                ids.insert(static_cast<int>(id));
        }
        return true;
    } catch (const wxSQLite3Exception& e) {
        ReportFailure(kLoadFailure, e);
        return false;
    }
}

bool MyDataProvider::NoteTextContains(int id, const wxString& term, bool matchCase,
                                      bool& contains)
{
    contains = false;
    if (!IsOpen())
        return false;
    try {
        wxSQLite3Statement statement = db->PrepareStatement("SELECT note FROM notes3 WHERE id=?;");
        statement.Bind(1, id);
        wxSQLite3ResultSet row = statement.ExecuteQuery();
        if (row.NextRow()) {
            int length = 0;
            const char* text = reinterpret_cast<const char*>(row.GetBlob(0, length));
            contains = NoteTextMatcher(term, matchCase).Matches(text, static_cast<size_t>(length));
        }
        return true;
    } catch (const wxSQLite3Exception& e) {
        ReportFailure(kLoadFailure, e);
        return false;
    }
}
