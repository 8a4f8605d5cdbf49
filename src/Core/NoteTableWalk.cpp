/*
 * Reads the id, parent id and position of a notes row from a SQLite result set in the forms the
 * level walk compares them by: an id beyond the program's int note ids stops the operation with an
 * exception, and a parent counts only when its value is integral.
 */
#include "Core/NoteTableWalk.h"

#include <sqlcipher/sqlite3.h>

#include <wx/intl.h>

#include <cmath>

namespace NoteTableWalk
{
int NoteIdOrThrow(long long id)
{
    if (!FitsNoteId(id))
        throw wxSQLite3Exception(
            SQLITE_MISMATCH,
            wxString::Format(_("The database holds the note id %s, which is beyond the note ids "
                               "Tarnwick can handle."),
                             wxLongLong(id).ToString()));
    return static_cast<int>(id);
}

bool ReadParent(wxSQLite3ResultSet& rows, int column, long long& pid)
{
    switch (rows.GetColumnType(column)) {
    case SQLITE_INTEGER:
        pid = rows.GetInt64(column).GetValue();
        return true;
    case SQLITE_FLOAT: {
        const double value = rows.GetDouble(column);
        // A parent of 3.0 names note 3, as pid=3 would match it; 3.5, or any value above 9.0e15 in
        // size, names no note.
        if (value != std::floor(value) || std::fabs(value) > 9.0e15)
            return false;
        pid = static_cast<long long>(value);
        return true;
    }
    default:
        return false;
    }
}

PosKey ReadPos(wxSQLite3ResultSet& rows, int column)
{
    PosKey key;
    switch (rows.GetColumnType(column)) {
    case SQLITE_INTEGER: key.number = rows.GetInt64(column).GetValue(); break;
    case SQLITE_FLOAT: key.number = rows.GetDouble(column); break;
    case SQLITE_NULL: key.kind = 0; break;
    default: {
        // Text and blobs keep their raw bytes and sort by them within their kind, every text
        // before any blob.
        key.kind = rows.GetColumnType(column) == SQLITE_TEXT ? 2 : 3;
        int length = 0;
        const unsigned char* bytes = rows.GetBlob(column, length);
        key.bytes.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    }
    }
    return key;
}
} // namespace NoteTableWalk
