// Filling the notes tree from the table notes3. The table is read in one
// pass and its levels are built in memory: notes3 has no index on pid, so
// a query per level would scan the whole table once for every note.
#include "Core/MyDataProvider.h"

#include "Core/MyTWTreeCtrl.h"
#include "Core/NoteTableWalk.h"
#include "Core/NoteTextMatcher.h"

#include <sqlcipher/sqlite3.h>

#include <wx/intl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
const char* const kFillFailure = wxTRANSLATE("Can't fill Notes Tree .\n Error (%d): %s");

// Rows are read in table order and each level is sorted here by folderpos,
// stably, as SQLite's sort of one level leaves rows of equal position in
// table order. (Sorting in SQL would drag every note text through the
// sorter.)
const char* const kFillSql = "SELECT id, pid, folderpos, name, created, modified FROM notes3;";
const char* const kSearchSql =
    "SELECT id, pid, folderpos, name, created, modified, note FROM notes3;";
const char* const kLargestIdSql = "SELECT max(rowid) FROM notes3;";
// Ids far beyond the notes there are (many deleted) reserve no more than this.
const sqlite3_int64 kMostRowsReserved = 1 << 20;
enum Column { ColId, ColPid, ColPos, ColName, ColCreated, ColModified, ColNote };

struct NoteRow
{
    sqlite3_int64 id = 0; // whole: cut to an int it could be another note's
    sqlite3_int64 pid = 0;
    bool hasParent = false; // false: the pid can equal no note id
    NoteTableWalk::PosKey pos;
    // The stored bytes up to the first NUL, as the wrapper's GetString reads
    // them; the tree makes them text when the item is shown (a std::string
    // also moves when the rows grow, where this toolkit's wxString is copied).
    std::string name;
    wxDateTime created;
    wxDateTime modified;
    bool hit = true;
};

// Days in a month of the proleptic Gregorian calendar.
int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Reads stored times ("%Y-%m-%d %H:%M:%S", local time). The usual form is
// read directly; anything else goes through wxDateTime::ParseISOCombined,
// so a value that does not parse stays invalid. The C library looks at the
// zone file on every local-time conversion, so each local hour is converted
// once; an hour holding a clock change is converted time by time.
class StoredTimeReader
{
public:
    wxDateTime Read(const char* text, int length);

private:
    wxDateTime Local(int year, int month, int day, int hour, int minute, int second);

    struct Hour
    {
        wxLongLong start; // milliseconds of hh:00:00
        bool regular;     // no clock change near this hour
    };
    std::unordered_map<long long, Hour> m_hours;
};

wxDateTime StoredTimeReader::Read(const char* text, int length)
{
    static const char pattern[] = "dddd-dd-dd dd:dd:dd";
    bool plain = text && length == 19;
    for (int i = 0; plain && i < 19; ++i)
        plain = pattern[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == pattern[i];
    if (plain) {
        auto number = [text](int at, int digits) {
            int value = 0;
            for (int i = 0; i < digits; ++i)
                value = value * 10 + (text[at + i] - '0');
            return value;
        };
        const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
        const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
        if (year >= 1900 && year <= 2999 && month >= 1 && month <= 12 && day >= 1 &&
            day <= DaysInMonth(year, month) && hour <= 23 && minute <= 59 && second <= 59)
            return Local(year, month, day, hour, minute, second);
    }
    wxDateTime time;
    if (text && length > 0)
        time.ParseISOCombined(wxString::FromUTF8(text, static_cast<size_t>(length)), ' ');
    return time;
}

wxDateTime StoredTimeReader::Local(int year, int month, int day, int hour, int minute,
                                   int second)
{
    auto exact = [&](int m, int s) {
        return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day),
                          static_cast<wxDateTime::Month>(month - 1), year,
                          static_cast<wxDateTime::wxDateTime_t>(hour),
                          static_cast<wxDateTime::wxDateTime_t>(m),
                          static_cast<wxDateTime::wxDateTime_t>(s));
    };
    const long long key = ((year * 13LL + month) * 32 + day) * 24 + hour;
    auto found = m_hours.find(key);
    if (found == m_hours.end()) {
        // Regular: the clock reads hh-1:00, hh:00 and hh+1:00 an hour apart,
        // so no local time of this hour is skipped or repeated.
        const wxDateTime start = exact(0, 0);
        bool regular = start.IsValid() && exact(59, 59).GetValue() - start.GetValue() ==
                                              wxLongLong(3599000);
        for (int step = -1; regular && step <= 1; ++step) {
            const wxDateTime::Tm tm = (start + wxTimeSpan::Hours(step)).GetTm();
            regular = tm.hour == (hour + 24 + step) % 24 && tm.min == 0 && tm.sec == 0;
        }
        found = m_hours.emplace(key, Hour{start.IsValid() ? start.GetValue() : 0, regular}).first;
    }
    if (!found->second.regular)
        return exact(minute, second);
    return wxDateTime(found->second.start + (minute * 60 + second) * 1000);
}

std::string ReadName(wxSQLite3ResultSet& rows, int column)
{
    int length = 0;
    const char* text = reinterpret_cast<const char*>(rows.GetBlob(column, length));
    return text ? std::string(text, strnlen(text, static_cast<size_t>(length))) : std::string();
}

wxDateTime ReadTime(wxSQLite3ResultSet& rows, int column, StoredTimeReader& times)
{
    int length = 0;
    const unsigned char* text = rows.GetBlob(column, length);
    return times.Read(reinterpret_cast<const char*>(text), length);
}

// Reads every row in table order. With a matcher, `hit` tells whether
// the note's name or text contains the term. `idsBeyondRange` tells whether
// a row's id or parent is one the program cannot name a note by.
std::vector<NoteRow> ReadRows(wxSQLite3Database& db, NoteTextMatcher* matcher,
                              bool& idsBeyondRange)
{
    idsBeyondRange = false;
    std::vector<NoteRow> result;
    StoredTimeReader times;
    // Room for every row at once: the largest id (read from the end of the
    // table, not a count) is the row count unless notes were deleted. Growing
    // instead moves the rows read so far several times (bench/tree).
    wxSQLite3ResultSet largest = db.ExecuteQuery(kLargestIdSql);
    const sqlite3_int64 largestId = largest.NextRow() ? largest.GetInt64(0).GetValue() : 0;
    result.reserve(static_cast<size_t>(std::clamp<sqlite3_int64>(largestId, 0, kMostRowsReserved)));
    wxSQLite3ResultSet rows = db.ExecuteQuery(matcher ? kSearchSql : kFillSql);
    while (rows.NextRow()) {
        NoteRow row;
        row.id = rows.GetInt64(ColId).GetValue();
        row.hasParent = NoteTableWalk::ReadParent(rows, ColPid, row.pid);
        if (!NoteTableWalk::FitsNoteId(row.id) ||
            (row.hasParent && !NoteTableWalk::FitsNoteId(row.pid)))
            idsBeyondRange = true;
        row.pos = NoteTableWalk::ReadPos(rows, ColPos);
        row.name = ReadName(rows, ColName);
        row.created = ReadTime(rows, ColCreated, times);
        row.modified = ReadTime(rows, ColModified, times);
        if (matcher) {
            int length = 0;
            const char* name = reinterpret_cast<const char*>(rows.GetBlob(ColName, length));
            row.hit = matcher->Matches(name, static_cast<size_t>(length));
            if (!row.hit) {
                const char* note = reinterpret_cast<const char*>(rows.GetBlob(ColNote, length));
                row.hit = matcher->Matches(note, static_cast<size_t>(length));
            }
        }
        result.push_back(std::move(row));
    }
    return result;
}

wxTreeItemId AddHiddenRoot(CMyTWTreeCtrl* tree)
{
    return tree->AddRootItem(_("Notes"), 0);
}

// Which places of `branch` can be shown: a note whose id the program cannot
// name could only be shown as another note, so it is left out, and so are
// the notes below it. Empty when every note can be shown.
std::vector<char> ShownPlaces(const std::vector<NoteRow>& rows, const NoteTableWalk::Branch& branch,
                              bool idsBeyondRange)
{
    std::vector<char> shown;
    if (!idsBeyondRange)
        return shown;
    shown.resize(branch.rows.size());
    for (size_t at = 0; at < branch.rows.size(); ++at) {
        const long parentAt = branch.parentAt[at];
        shown[at] = NoteTableWalk::FitsNoteId(rows[branch.rows[at]].id) &&
                    (parentAt < 0 || shown[static_cast<size_t>(parentAt)]);
    }
    return shown;
}

// Adds the items of `branch` under `top`; `keep` (when not empty) names the
// places to show; `withHits` records each note's search result.
void AddItems(CMyTWTreeCtrl* tree, std::vector<NoteRow>& rows, const NoteTableWalk::Branch& branch,
              const wxTreeItemId& top, const std::vector<char>& keep, bool withHits)
{
    std::vector<wxTreeItemId> items(branch.rows.size());
    for (size_t at = 0; at < branch.rows.size(); ++at) {
        if (!keep.empty() && !keep[at])
            continue;
        NoteRow& row = rows[branch.rows[at]]; // its name moves into the item
        const long parentAt = branch.parentAt[at];
        const wxTreeItemId parent = parentAt < 0 ? top : items[static_cast<size_t>(parentAt)];
        items[at] = tree->AppendStoredNoteItem(std::move(row.name), static_cast<int>(row.id),
                                               row.created, row.modified, parent);
        if (withHits)
            tree->GetNoteData(items[at])->found = row.hit;
    }
}

// The connection, or the wrapper's own failure when there is none.
wxSQLite3Database& Connection(CipherDatabase* db)
{
    if (!db)
        throw wxSQLite3Exception(WXSQLITE_ERROR, _("No Database opened"));
    return *db;
}
} // namespace

bool MyDataProvider::FillTree(CMyTWTreeCtrl* tree, int pid, wxTreeItemId parentItem)
{
    try {
        bool beyondRange = false;
        std::vector<NoteRow> rows = ReadRows(Connection(db.get()), nullptr, beyondRange);
        if (beyondRange)
            RefuseWritesForIdsBeyondRange();
        if (!parentItem.IsOk())
            parentItem = AddHiddenRoot(tree);
        const NoteTableWalk::Branch branch = NoteTableWalk::WalkFrom(rows, pid);
        AddItems(tree, rows, branch, parentItem, ShownPlaces(rows, branch, beyondRange), false);
        return true;
    } catch (const wxSQLite3Exception& e) {
        ReportFailure(kFillFailure, e);
        return false;
    }
}

bool MyDataProvider::FillTreeForSearch(CMyTWTreeCtrl* tree, const wxString& term,
                                       bool matchCase, int pid, wxTreeItemId parentItem)
{
    if (!parentItem.IsOk())
        parentItem = AddHiddenRoot(tree);
    try {
        NoteTextMatcher matcher(term, matchCase);
        bool beyondRange = false;
        std::vector<NoteRow> rows = ReadRows(Connection(db.get()), &matcher, beyondRange);
        if (beyondRange)
            RefuseWritesForIdsBeyondRange();
        const NoteTableWalk::Branch branch = NoteTableWalk::WalkFrom(rows, pid);
        const std::vector<char> shown = ShownPlaces(rows, branch, beyondRange);
        // A note stays when it is a hit or holds one below it; children come
        // after their parent in pre-order, so one backward pass settles it.
        std::vector<char> keep(branch.rows.size(), 0);
        for (size_t at = branch.rows.size(); at-- > 0;) {
            if (rows[branch.rows[at]].hit && (shown.empty() || shown[at]))
                keep[at] = 1;
            if (keep[at] && branch.parentAt[at] >= 0)
                keep[static_cast<size_t>(branch.parentAt[at])] = 1;
        }
        AddItems(tree, rows, branch, parentItem, keep, true);
        return true;
    } catch (const wxSQLite3Exception& e) {
        ReportFailure(kFillFailure, e);
        return false;
    }
}
