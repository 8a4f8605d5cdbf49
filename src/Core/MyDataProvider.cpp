#include "Core/MyDataProvider.h"

#include "Core/ExTimeMacros.h"
#include "Core/LockWait.h"
#include "Core/MyTWTreeCtrl.h"
#include "Utility/begutils.h"
#include "Core/NoteTableWalk.h"

#include <sqlcipher/sqlite3.h>

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/timer.h>

#include <algorithm>
#include <climits>
#include <unistd.h>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
const char* const kCreateTableSql =
    "CREATE TABLE notes3(id INTEGER PRIMARY KEY AUTOINCREMENT,pid INTEGER not null default 0,"
    "folderpos INTEGER not null default 1,name TEXT not null default '',note TEXT not null "
    "default '',pos INTEGER not null default 0,created TIMESTAMP not null default "
    "CURRENT_TIMESTAMP,modified TIMESTAMP not null default CURRENT_TIMESTAMP,trash boolean "
    "not null default 0,type INTEGER not null default 0);";

const char* const kCounterKey = "/Service/CountDeletedNotes";
} // namespace

MyDataProvider::MyDataProvider()
{
    if (wxConfigBase* config = wxConfigBase::Get(false))
        deletedCount = static_cast<uint32_t>(config->ReadLong(kCounterKey, 0));
}

MyDataProvider::~MyDataProvider()
{
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Write(kCounterKey, static_cast<long>(deletedCount));
    Close();
}

bool MyDataProvider::IsOpen() const { return db && db->IsOpen(); }

bool MyDataProvider::IsReadOnly() const
{
    if (!IsOpen())
        return false;
    if (idsBeyondRange || db->IsReadOnly())
        return true;
    // Every write needs its journal beside the database.
    const wxString folder = wxFileName(db->GetDatabaseFilename("main")).GetPath();
    return access((folder.empty() ? wxString(".") : folder).fn_str(), W_OK | X_OK) != 0;
}

wxString MyDataProvider::StoreMessage(const wxSQLite3Exception& e)
{
    // The wrapper puts the code's own text and the code before SQLite's
    // message; the reports give the code themselves.
    const int code = e.GetExtendedErrorCode();
    const wxString prefix = wxSQLite3Exception::ErrorCodeAsString(code) +
                            wxString::Format("[%d]: ", code);
    wxString message = e.GetMessage();
    message.StartsWith(prefix, &message);
    return message;
}

namespace
{
wxString FailureText(const char* messageTemplate, const wxSQLite3Exception& e, bool translate)
{
    const wxString format = translate ? wxGetTranslation(messageTemplate)
                                      : wxString::FromUTF8(messageTemplate);
    wxString text =
        wxString::Format(format, e.GetErrorCode(), MyDataProvider::StoreMessage(e));
    // SQLite's own words for this ("attempt to write a readonly database")
    // do not tell the user what happened to the file.
    if (e.GetExtendedErrorCode() == SQLITE_READONLY_DBMOVED)
        text << "\n\n"
             << _("The database file was deleted, moved or replaced while Tarnwick had it open; "
                  "nothing more can be written to it.");
    return text;
}
} // namespace

namespace
{
// Background work that found the file locked is put off, not failed.
bool PutOff(const wxSQLite3Exception& e)
{
    if (!LockWait::InBackground() || !LockWait::IsLockFailure(e.GetErrorCode()))
        return false;
    LockWait::NoteLockMet();
    return true;
}
} // namespace

void MyDataProvider::ReportFailure(const char* messageTemplate, const wxSQLite3Exception& e,
                                   bool translate)
{
    if (PutOff(e))
        return;
    const wxString text = FailureText(messageTemplate, e, translate);
    wxFAIL_MSG(text);
    wxLogError("%s", text);
}

void MyDataProvider::LogFailure(const char* messageTemplate, const wxSQLite3Exception& e,
                                bool translate)
{
    if (PutOff(e))
        return;
    wxLogError("%s", FailureText(messageTemplate, e, translate));
}

bool MyDataProvider::Open(const wxString& path, const wxString& password, bool create,
                          bool readOnly)
{
    Close();
    db = std::make_unique<CipherDatabase>();
    openFailure = 0;
    idsBeyondRange = false;
    create = create && !readOnly;
    try {
        db->Open(path, password,
                 readOnly ? WXSQLITE_OPEN_READONLY
                          : create ? WXSQLITE_OPEN_READWRITE | WXSQLITE_OPEN_CREATE
                                   : WXSQLITE_OPEN_READWRITE);
        RequestIncrementalVacuum();
        if (db->TableExists("notes3"))
            return true;
        if (create && CreateTables())
            return true;
        db->Close();
        return false;
    } catch (const wxSQLite3Exception& e) {
        openFailure = e.GetErrorCode();
        // SQLITE_NOTADB: wrong or missing password, or not a database. The
        // caller asks for a password; nothing is reported here.
        if (e.GetErrorCode() != SQLITE_NOTADB) {
            const wxString text = wxString::Format(
                _("Can't open database: %s. Select correct path in program options. \n Error (%d): %s"),
                path, e.GetErrorCode(), StoreMessage(e));
            wxFAIL_MSG(text);
            wxLogError("%s", text);
        }
        if (db->IsOpen())
            db->Close();
        return false;
    }
}

void MyDataProvider::RefuseWritesForIdsBeyondRange()
{
    idsBeyondRange = true;
    // SQLite itself refuses every write on this connection from now on,
    // whichever operation tries one.
    db->ExecuteUpdate("PRAGMA query_only = ON;");
}

void MyDataProvider::Close()
{
    FinishFolderShifts(); // the file must be left dense wherever it goes next
    StopCompaction();
    compactionDone.clear();
    compactionPutOff.clear();
    if (db && db->IsOpen())
        db->Close();
    db.reset();
}

bool MyDataProvider::CreateTables()
{
    try {
        // One transaction: a file must never be left with the table but
        // without its first note (the next start would not repair it).
        wxSQLite3Transaction transaction(db.get());
        db->ExecuteUpdate(kCreateTableSql);
        if (AddNote(0, 1, GetNewNoteName(), _("Write your note here"), 1) <= 0)
            return false; // already reported; the transaction rolls back
        transaction.Commit();
        return true;
    } catch (const wxSQLite3Exception& e) {
        ReportFailure(wxTRANSLATE("Can't create main table.\n Error (%d): %s"), e);
        return false;
    }
}

namespace
{
const char* const kInsertSavepoint = "note_insert";

// Undoes what was written since the savepoint was set, and ends it.
void UndoInsert(wxSQLite3Database& db)
{
    // After some failures SQLite has ended the transaction, savepoint and
    // all, itself: there is nothing left to undo then.
    try {
        db.Rollback(kInsertSavepoint);
        db.ReleaseSavepoint(kInsertSavepoint);
    } catch (const wxSQLite3Exception&) {
    }
}

// Runs `insert`, which adds one note row, and returns the row's id. SQLite's
// ids are 64-bit; an id the program cannot name a note by (an int) undoes
// the insert and throws: cut to an int it would be another note's id.
template <class Insert>
int InsertWithNoteId(wxSQLite3Database& db, Insert insert)
{
    db.Savepoint(kInsertSavepoint);
    try {
        insert();
        const wxLongLong id = db.GetLastRowId();
        if (!NoteTableWalk::FitsNoteId(id.GetValue()))
            throw wxSQLite3Exception(
                SQLITE_FULL, wxString::Format(_("The database has no more note ids that Tarnwick "
                                                "can handle: the new note would get the id %s."),
                                              id.ToString()));
        db.ReleaseSavepoint(kInsertSavepoint);
        return static_cast<int>(id.GetValue());
    } catch (const wxSQLite3Exception&) {
        UndoInsert(db);
        throw;
    }
}

// Inserts one note row; throws on failure.
int InsertNoteRow(wxSQLite3Database& db, int pid, int folderpos, const wxString& name,
                  const wxString& note, int type)
{
    return InsertWithNoteId(db, [&] {
        wxSQLite3Statement st = db.PrepareStatement(
            "INSERT INTO notes3 (name, note, pid, folderpos, created, modified, type) VALUES "
            "(?, ?, ?, ?, datetime('now', 'localtime'), datetime('now', 'localtime'), ?);");
        st.Bind(1, name);
        st.Bind(2, note);
        st.Bind(3, pid);
        st.Bind(4, folderpos);
        st.Bind(5, type);
        st.ExecuteUpdate();
    });
}

// Writes one position; true when a row changed. Throws on failure.
bool WriteFolderPos(wxSQLite3Database& db, int id, int folderpos)
{
    return db.ExecuteUpdate(wxString::Format("UPDATE notes3 SET folderpos=%i WHERE id=%i;",
                                             folderpos, id)) > 0;
}

const char* const kInsertFailure = wxTRANSLATE("Can't insert new Note.\n Error (%d): %s");
} // namespace

int MyDataProvider::AddNote(int pid, int folderpos, const wxString& name, const wxString& note,
                            int type)
{
    if (!IsOpen())
        return 0;
    try {
        if (FolderShiftReaches(pid, folderpos))
            FinishFolderShiftsOrThrow();
        return InsertNoteRow(*db, pid, folderpos, name, note, type);
    } catch (const wxSQLite3Exception& e) {
        ReportFailure(kInsertFailure, e);
        return -1;
    }
}

int MyDataProvider::AddNoteAt(int pid, size_t index, const std::vector<int>& siblings,
                              const wxString& name, const wxString& note, int type)
{
    if (!IsOpen())
        return 0;
    try {
        // The row and the level's new numbers stand or fall together: a
        // row left at a provisional position would sort wrongly next time.
        wxSQLite3Transaction transaction(db.get());
        DropFolderShifts(pid); // the level is numbered afresh below
        index = std::min(index, siblings.size());
        const int id = InsertNoteRow(*db, pid, static_cast<int>(index) + 1, name, note, type);
        std::vector<int> level = siblings;
        level.insert(level.begin() + static_cast<std::ptrdiff_t>(index), id);
        for (size_t i = 0; i < level.size(); ++i)
            WriteFolderPos(*db, level[i], static_cast<int>(i) + 1);
        transaction.Commit();
        return id;
    } catch (const wxSQLite3Exception& e) {
        ReportFailure(kInsertFailure, e);
        return -1;
    }
}

int MyDataProvider::NextFolderPos(int pid)
{
    if (!IsOpen())
        return 0;
    try {
        // Positions are compared as the tree's fill orders them; text that a
        // damaged row may hold is no number to count on.
        wxSQLite3Statement st = db->PrepareStatement(
            "SELECT max(folderpos) FROM notes3 WHERE pid=? AND typeof(folderpos) IN "
            "('integer', 'real');");
        st.Bind(1, pid);
        wxSQLite3ResultSet row = st.ExecuteQuery();
        if (!row.NextRow() || row.IsNull(0))
            return 1;
        const double largest = row.GetDouble(0);
        if (largest < 0)
            return 1;
        return largest >= INT_MAX - 1 ? INT_MAX : static_cast<int>(std::floor(largest)) + 1;
    } catch (const wxSQLite3Exception& e) {
        ReportFailure(kInsertFailure, e);
        return -1;
    }
}

namespace
{
// The hidden root of the tree; no row has this id.
const int kRootId = 0;
// More deleted rows than this since the last compaction compact the file.
const uint32_t kDeletionsBeforeCompaction = 10;

// The connection for operations whose caller handles the failure: a store
// without one fails like one whose connection is closed.
wxSQLite3Database& Connection(CipherDatabase* db)
{
    if (!db)
        throw wxSQLite3Exception(WXSQLITE_ERROR, _("Database not open"));
    return *db;
}

// A single-row write that changed nothing wrote to a note that is not there.
void RequireOneRow(int changed, int id)
{
    if (changed != 1)
        throw wxSQLite3Exception(SQLITE_NOTFOUND,
                                 wxString::Format(_("Note %d does not exist."), id));
}

// Parent, id and position of every row, from one pass over the table: it
// has no index on pid, so every look-up by parent reads the whole table
// (about 80 ms at 100,000 notes of 2 KB, more when encrypted). Ids and
// parents are held whole: cut to an int, one could name another note.
struct TableLinks
{
    using RowId = sqlite3_int64;
    std::vector<std::pair<RowId, RowId>> byParent;         // (pid, id), sorted
    std::vector<std::pair<RowId, sqlite3_int64>> positions; // (pid, folderpos) by row, as read
    std::vector<RowId> ids;                                 // by row, as read
    bool plain = true; // every pid and folderpos is an integer
};

TableLinks ReadLinks(wxSQLite3Database& db)
{
    TableLinks links;
    wxSQLite3ResultSet rows = db.ExecuteQuery(
        "SELECT pid, id, folderpos, typeof(pid)='integer' AND typeof(folderpos)='integer' "
        "FROM notes3;");
    while (rows.NextRow()) {
        const sqlite3_int64 pid = rows.GetInt64(0).GetValue();
        const sqlite3_int64 id = rows.GetInt64(1).GetValue();
        links.byParent.emplace_back(pid, id);
        links.positions.emplace_back(pid, rows.GetInt64(2).GetValue());
        links.ids.push_back(id);
        links.plain = links.plain && rows.GetInt(3) != 0;
    }
    rows.Finalize();
    std::sort(links.byParent.begin(), links.byParent.end());
    return links;
}

// The ids of the branch under and including `id`, parents before children.
// A damaged file whose parents form a cycle cannot make this loop.
std::vector<sqlite3_int64> BranchIds(const TableLinks& links, sqlite3_int64 id)
{
    std::vector<sqlite3_int64> branch{id};
    std::unordered_set<sqlite3_int64> seen{id};
    for (size_t next = 0; next < branch.size(); ++next) {
        auto child = std::lower_bound(links.byParent.begin(), links.byParent.end(),
                                      std::make_pair(branch[next], LLONG_MIN));
        for (; child != links.byParent.end() && child->first == branch[next]; ++child)
            if (seen.insert(child->second).second)
                branch.push_back(child->second);
    }
    return branch;
}

// The siblings after note `id`, in the order of their positions, which the
// delete moves up by one (`ids`, `top`: the last one's position). A file
// holding positions that are no plain integers gets SQLite's own comparison
// of whatever the columns hold, at once. Run before the delete: it finds the
// gap through the note's own row.
void LaterSiblings(wxSQLite3Database& db, const TableLinks& links, int id, int& pid,
                   std::vector<int>& ids, long long& top)
{
    if (!links.plain) {
        db.ExecuteUpdate(wxString::Format(
            "UPDATE notes3 SET folderpos=folderpos-1 WHERE folderpos>(SELECT folderpos FROM "
            "notes3 WHERE id=%i) AND pid=(SELECT pid FROM notes3 WHERE id=%i);",
            id, id));
        return;
    }
    const auto row = std::find(links.ids.begin(), links.ids.end(), id);
    if (row == links.ids.end())
        return;
    const std::pair<sqlite3_int64, sqlite3_int64> gap = links.positions[row - links.ids.begin()];
    std::vector<std::pair<sqlite3_int64, sqlite3_int64>> later; // (folderpos, id)
    for (size_t at = 0; at < links.ids.size(); ++at)
        if (links.positions[at].first == gap.first && links.positions[at].second > gap.second)
            later.emplace_back(links.positions[at].second, links.ids[at]);
    std::sort(later.begin(), later.end());
    // The moves wait by int ids: a sibling the program cannot name stops the
    // delete rather than move another note.
    pid = NoteTableWalk::NoteIdOrThrow(gap.first);
    ids.reserve(later.size());
    for (const auto& sibling : later)
        ids.push_back(NoteTableWalk::NoteIdOrThrow(sibling.second));
    top = later.empty() ? gap.second : later.back().first;
}

int DeleteRows(wxSQLite3Database& db, const std::vector<sqlite3_int64>& branch)
{
    wxSQLite3Statement remove = db.PrepareStatement("DELETE FROM notes3 WHERE id=?;");
    for (auto it = branch.rbegin(); it != branch.rend(); ++it) { // children first
        remove.Bind(1, wxLongLong(*it));
        remove.ExecuteUpdate();
        remove.Reset();
    }
    return static_cast<int>(branch.size());
}
} // namespace

int MyDataProvider::CopyItem(int srcId, int newPid, int folderpos, const wxDateTime& now)
{
    if (!IsOpen())
        return 0;
    wxCHECK_MSG(srcId != kRootId, -1, "CopyItem: the hidden root is not a note");
    try {
        FinishFolderShiftsOrThrow();
        wxSQLite3Statement st = db->PrepareStatement(
            "INSERT INTO notes3 SELECT NULL, ?, ?, name, note, pos, ?, ?, trash, type from notes3 "
            "WHERE id = ?;");
        st.Bind(1, newPid);
        st.Bind(2, folderpos);
        st.BindDateTime(3, now);
        st.BindDateTime(4, now);
        st.Bind(5, srcId);
        return InsertWithNoteId(*db, [&] { RequireOneRow(st.ExecuteUpdate(), srcId); });
    } catch (const wxSQLite3Exception& e) {
        ReportFailure(wxTRANSLATE("Can't copy item.\n Error (%d): %s"), e);
        return -1;
    }
}

bool MyDataProvider::DeleteNote(int id, bool hasNotesBelow)
{
    const std::vector<int> none;
    return DeleteNoteRows(id, hasNotesBelow ? nullptr : &none);
}

bool MyDataProvider::DeleteNoteAndBelow(int id, const std::vector<int>& below)
{
    return DeleteNoteRows(id, &below);
}

bool MyDataProvider::DeleteNoteRows(int id, const std::vector<int>* below)
{
    if (!IsOpen())
        return false;
    // Deleting the root's branch would delete every note.
    wxCHECK_MSG(id != kRootId, false, "DeleteNote: the hidden root is not a note");
    int orphans = 0;
    try {
        wxSQLite3Transaction transaction(db.get());
        FolderShift shift;
        std::vector<int> known{id};
        if (below)
            known.insert(known.end(), below->begin(), below->end());
        std::vector<sqlite3_int64> branch(known.begin(), known.end());
        // A note in a level of plain numbers whose branch is known reads no
        // more of the table than its share; the steps read the rest.
        if (below && BeginSiblingFind(id, known, shift)) {
            if (FindChunk(shift, siblingFindRowsInline))
                orphans = EndSiblingFind(shift);
        } else {
            FinishSiblingFindsOrThrow(); // positions may move here and now
            const TableLinks links = ReadLinks(*db); // one pass serves both steps
            LaterSiblings(*db, links, id, shift.pid, shift.ids, shift.top);
            branch = BranchIds(links, id);
        }
        // A short level is done here and now, unless an earlier delete's
        // siblings are still being found; a long one wholly by the steps,
        // so that the delete's own transaction journals no moved rows.
        if (!shift.finding && !IsFindingSiblings() &&
            shift.ids.size() <= static_cast<size_t>(std::max(1, folderShiftChunkRows)))
            ShiftChunk(shift);
        const int rows = DeleteRows(*db, branch);
        transaction.Commit();
        deletedCount += static_cast<uint32_t>(rows + orphans);
        QueueFolderShift(std::move(shift));
    } catch (const wxSQLite3Exception& e) {
        ReportFailure(wxTRANSLATE("Can't delete Note.\n Error (%d): %s"), e);
        return false;
    }
    // The delete is done whatever happens here; a failed compaction keeps
    // the counter, so the next delete tries again.
    if (deletedCount > kDeletionsBeforeCompaction)
        StartCompaction();
    return true;
}

int MyDataProvider::DeleteBranches(const std::vector<int>& roots, const std::vector<int>& gone)
{
    wxSQLite3Database& connection = Connection(db.get());
    const TableLinks links = ReadLinks(connection);
    std::vector<sqlite3_int64> rows;
    // A damaged file's cycle leads back.
    std::unordered_set<sqlite3_int64> seen(gone.begin(), gone.end());
    for (int root : roots)
        for (sqlite3_int64 id : BranchIds(links, root))
            if (seen.insert(id).second)
                rows.push_back(id);
    return DeleteRows(connection, rows);
}

int MyDataProvider::CountDescendants(int id)
{
    if (!IsOpen())
        return 0;
    try {
        // The same walk as the delete's, so the number is the one it removes.
        return static_cast<int>(BranchIds(ReadLinks(*db), id).size()) - 1;
    } catch (const wxSQLite3Exception& e) {
        ReportFailure(wxTRANSLATE("Can't delete Note.\n Error (%d): %s"), e);
        return -1;
    }
}

int MyDataProvider::CountChildren(int pid)
{
    if (!IsOpen())
        return 0;
    try {
        // A row that is its own parent is no child the tree would show.
        wxSQLite3Statement st =
            db->PrepareStatement("SELECT count(*) FROM notes3 WHERE pid=? AND id<>pid;");
        st.Bind(1, pid);
        return st.ExecuteScalar();
    } catch (const wxSQLite3Exception& e) {
        ReportFailure(wxTRANSLATE("Can't read the notes.\n Error (%d): %s"), e);
        return -1;
    }
}

namespace
{
/// The text of a note's stored bytes; `exact` tells whether saving that text
/// would store the same bytes again.
wxString NoteTextFromBytes(const unsigned char* bytes, int length, bool isText, bool& exact)
{
    const char* data = reinterpret_cast<const char*>(bytes);
    const size_t size = length > 0 ? static_cast<size_t>(length) : 0;
    const bool hasNul = size && std::memchr(data, '\0', size) != nullptr;
    wxString text = size ? wxString::FromUTF8(data, size) : wxString();
    // The decoder lets encoded surrogates through, which the editor refuses
    // as it refuses a NUL: it would show nothing, and the first edit would
    // store that nothing.
    exact = isText && !hasNul && (size == 0 || !text.empty()) && BegUtils::IsShowableText(text);
    if (exact)
        return text;
    // Shown as well as it goes; the caller keeps such a note from being saved.
    text = wxString(data, wxMBConvUTF8(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA), size);
    wxString shown;
    shown.reserve(text.length());
    for (const wxUniChar c : text)
        shown += BegUtils::IsShowableText(wxString(c)) ? c : wxUniChar(0xFFFD);
    return shown;
}
} // namespace

bool MyDataProvider::LoadNote(int id, wxString& note, int& pos, bool* shownUnchanged)
{
    if (!IsOpen())
        return false;
    wxCHECK_MSG(id != kRootId, false, "LoadNote: the hidden root is not a note");
    try {
        // The bytes as stored: a text the editor cannot hold unchanged (a NUL
        // ends it, invalid UTF-8 is dropped) must be recognised before it is
        // shown, or the first edit would store what is left of it.
        wxSQLite3ResultSet row = db->ExecuteQuery(wxString::Format(
            "SELECT CAST(note AS BLOB), pos, typeof(note) IN ('text', 'null') FROM notes3 "
            "WHERE id=%i;",
            id));
        if (!row.NextRow())
            return false;
        int length = 0;
        const unsigned char* bytes = row.GetBlob(0, length);
        bool exact = true;
        const wxString text = NoteTextFromBytes(bytes, length, row.GetInt(2) != 0, exact);
        // A caret past int goes to the text's end, not where its low bits point.
        const int caret = static_cast<int>(
            std::clamp<wxLongLong_t>(row.GetInt64(1).GetValue(), INT_MIN, INT_MAX));
        note = text;
        pos = caret;
        if (shownUnchanged)
            *shownUnchanged = exact;
        return true;
    } catch (const wxSQLite3Exception& e) {
        ReportFailure(wxTRANSLATE("Can't load Note.\n Error (%d): %s"), e);
        return false;
    }
}

bool MyDataProvider::SaveNote(int id, const wxString& note, int pos, const wxDateTime& modified)
{
    if (!IsOpen())
        return false;
    wxCHECK_MSG(id != kRootId, false, "SaveNote: the hidden root is not a note");
    try {
        wxSQLite3Statement st =
            db->PrepareStatement("UPDATE notes3 SET note=?, pos=?, modified=? WHERE id=?;");
        st.Bind(1, note);
        st.Bind(2, pos);
        st.BindDateTime(3, modified);
        st.Bind(4, id);
        RequireOneRow(st.ExecuteUpdate(), id);
        return true;
    } catch (const wxSQLite3Exception& e) {
        ReportFailure(wxTRANSLATE("Can't save Note.\n Error (%d): %s"), e);
        return false;
    }
}

bool MyDataProvider::SetNoteName(int id, const wxString& name)
{
    if (!IsOpen())
        return false;
    wxCHECK_MSG(id != kRootId, false, "SetNoteName: the hidden root is not a note");
    try {
        wxSQLite3Statement st =
            db->PrepareStatement("UPDATE notes3 SET name=?, modified=? WHERE id=?;");
        st.Bind(1, name);
        st.BindDateTime(2, wxDateTime::Now());
        st.Bind(3, id);
        RequireOneRow(st.ExecuteUpdate(), id);
        return true;
    } catch (const wxSQLite3Exception& e) {
        ReportFailure(wxTRANSLATE("Can't Rename Note.\n Error (%d): %s"), e);
        return false;
    }
}

bool MyDataProvider::SetFolderPos(int id, int folderpos)
{
    wxSQLite3Database& connection = Connection(db.get());
    FinishFolderShiftsOrThrow();
    return WriteFolderPos(connection, id, folderpos);
}

bool MyDataProvider::SetParent(int id, int pid)
{
    wxSQLite3Database& connection = Connection(db.get());
    FinishFolderShiftsOrThrow(); // the row may join a level whose rows still move
    return connection.ExecuteUpdate(
               wxString::Format("UPDATE notes3 SET pid=%i WHERE id=%i;", pid, id)) > 0;
}

void MyDataProvider::Rollback()
{
    // SQLite may already have ended the transaction itself (after some errors).
    if (IsOpen() && !db->GetAutoCommit())
        db->Rollback();
}

bool MyDataProvider::ResetFolderPosFromTreeToDataBase(CMyTWTreeCtrl* tree,
                                                      const wxTreeItemId& parent, bool recursive)
{
    wxCHECK_MSG(parent.IsOk(), false, "ResetFolderPosFromTreeToDataBase: parent is NULL");
    if (tree->GetChildrenCount(parent, false) == 0)
        return true;
    try {
        wxSQLite3Transaction transaction(&Connection(db.get()));
        ResetFolderPosFromTreeToDataBaseSimple(tree, parent, recursive);
        transaction.Commit();
        return true;
    } catch (const wxSQLite3Exception& e) {
        LogFailure(
            wxTRANSLATE("ResetFolderPosFromTreeToDataBase does not work.\n Error (%d): %s"), e);
        return false;
    }
}

void MyDataProvider::ResetFolderPosFromTreeToDataBaseSimple(CMyTWTreeCtrl* tree,
                                                            const wxTreeItemId& parent,
                                                            bool recursive)
{
    wxCHECK_RET(parent.IsOk(), "ResetFolderPosFromTreeToDataBaseSimple: parent is NULL");
    wxSQLite3Database& connection = Connection(db.get());
    // The tree's order replaces every position of the level: rows still to
    // move up must not move afterwards. Other levels keep theirs.
    DropFolderShifts(tree->GetItemDataID(parent));
    int position = 0;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie)) {
        const auto* data = dynamic_cast<CMyTWTreeCtrl::MyItemData*>(tree->GetItemData(child));
        wxCHECK_RET(data, "ResetFolderPosFromTreeToDataBaseSimple: item data is NULL");
        WriteFolderPos(connection, data->noteId, ++position);
        if (recursive && tree->GetChildrenCount(child, false) > 0)
            ResetFolderPosFromTreeToDataBaseSimple(tree, child, true);
    }
}
