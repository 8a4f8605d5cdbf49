// Closing the gap a delete leaves among its siblings without holding the window.
//
// A delete moves every later sibling up by one place, so that a level that
// was 1..n stays 1..n. On a long level that is tens of thousands of rows,
// each rewritten whole with its overflow pages: seconds at 100,000 notes of
// 2 KB. The delete therefore moves a short level itself, in its own
// transaction, and leaves a long one to a timer that moves it in short steps
// between the window's events, each step its own transaction.
//
// Why every moment is safe: the rows to move are fixed by id when the note
// is deleted (every sibling then after it), and they move in the order of
// their positions, lowest first. A row moves only after every row below it
// in the same set, and the deleted note's place lies below all of them, so
// no move can reach a sibling's position: the level's order is right at
// every moment and a crash leaves gaps only, which the table allows (a note
// appended later goes after the largest stored position). Moves of several
// deletes are decrements of fixed sets, so they commute and stay independent.
// (A move by range of positions would not: a second delete's range may be
// filled by the first one's moves.) Forgetting a waiting move also leaves
// gaps only; what must not happen is another write of positions in the level
// meeting rows that have yet to move. So every other position write first
// finishes the waiting moves, and numbering a level afresh as a whole
// forgets that level's own. Moves by id, not by a range of positions: the
// table has no index on pid, so a statement by range reads the whole table
// (about 80 ms at 100,000 notes) for every step.
//
// Finding the siblings is such a read of the whole table, too long to hold
// the window for on a long table (more when encrypted). The delete reads the
// first rows by id itself and leaves the rest to the same timer, a range of
// ids at a time. The set is still fixed as the positions stand at the delete:
// while a find is under way nothing moves, neither the steps (finds come
// first) nor the delete of another note (its moves wait), and every other
// write of positions in that level first ends the find. A crash before the
// find ends leaves the gap only. The notes below the deleted one are those
// the window shows below it; the find also notices rows that name one of the
// deleted notes as their parent, which a tree in step with the file never
// shows, and they go with their parent, as its children always did.
#include "Core/MyDataProvider.h"

#include "Core/NoteTableWalk.h"

#include <wx/intl.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <climits>

namespace
{
const char* const kShiftFailure =
    wxTRANSLATE("Can't move the notes after a deleted note.\n Error (%d): %s");
// What one step may spend, and the pause between steps that lets the
// window's events in.
const long kShiftStepMs = 40;
const int kShiftPauseMs = 30;
} // namespace

// About 15 ms of rewritten 2 KB rows at 100,000 notes.
int MyDataProvider::folderShiftChunkRows = 500;
// About 15 and 4 ms of a plain table of 2 KB notes.
int MyDataProvider::siblingFindRowsInline = 16384;
int MyDataProvider::siblingFindChunkRows = 4096;

bool MyDataProvider::IsFolderShiftPending() const { return !folderShifts.empty(); }

bool MyDataProvider::BeginSiblingFind(int id, std::vector<int> gone, FolderShift& shift)
{
    wxSQLite3Statement note = db->PrepareStatement(
        "SELECT pid, folderpos FROM notes3 WHERE id=? AND typeof(pid)='integer' AND "
        "typeof(folderpos)='integer';");
    note.Bind(1, id);
    wxSQLite3ResultSet row = note.ExecuteQuery();
    if (!row.NextRow())
        return false;
    SiblingFind find;
    std::sort(gone.begin(), gone.end());
    find.gone = std::move(gone);
    find.gap = row.GetInt64(1).GetValue();
    shift.pid = NoteTableWalk::NoteIdOrThrow(row.GetInt64(0).GetValue());
    row.Finalize();
    find.lastRow =
        db->ExecuteQuery("SELECT ifnull(max(id), 0) FROM notes3;").GetInt64(0).GetValue();
    shift.finding = std::move(find);
    return true;
}

bool MyDataProvider::FindChunk(FolderShift& shift, long long rows)
{
    SiblingFind& find = *shift.finding;
    const long long to = find.lastRow - find.readTo <= rows ? find.lastRow : find.readTo + rows;
    // The siblings by SQLite's own comparison, whatever their columns hold,
    // and the rows whose parent may be one that goes (told apart below).
    wxSQLite3Statement read = db->PrepareStatement(
        "SELECT id, pid=?1 AND folderpos>?2, folderpos, typeof(folderpos)='integer', pid FROM "
        "notes3 WHERE id>?5 AND id<=?6 AND ((pid=?1 AND folderpos>?2) OR pid BETWEEN ?3 AND ?4);");
    read.Bind(1, shift.pid);
    read.Bind(2, wxLongLong(find.gap));
    read.Bind(3, find.gone.front());
    read.Bind(4, find.gone.back());
    read.Bind(5, wxLongLong(find.readTo));
    read.Bind(6, wxLongLong(to));
    wxSQLite3ResultSet found = read.ExecuteQuery();
    // Ids are read whole: cut to an int, one could name a note that goes.
    auto goes = [&find](sqlite3_int64 id) {
        return NoteTableWalk::FitsNoteId(id) &&
               std::binary_search(find.gone.begin(), find.gone.end(), static_cast<int>(id));
    };
    while (found.NextRow()) {
        const sqlite3_int64 id = found.GetInt64(0).GetValue();
        if (goes(id))
            continue; // read before the delete, or named twice
        if (found.GetInt(1) != 0) {
            find.later.emplace_back(found.GetInt64(2).GetValue(),
                                    NoteTableWalk::NoteIdOrThrow(id));
            find.oddPositions = find.oddPositions || found.GetInt(3) == 0;
        } else if (goes(found.GetInt64(4).GetValue())) {
            find.orphans.push_back(NoteTableWalk::NoteIdOrThrow(id));
        }
    }
    find.readTo = to;
    return find.readTo >= find.lastRow;
}

int MyDataProvider::EndSiblingFind(FolderShift& shift)
{
    SiblingFind find = std::move(*shift.finding);
    shift.finding.reset();
    shift.ids.clear();
    if (find.oddPositions) {
        // A position that is no integer has no place on the number line
        // here: SQLite orders them, and any position counts as within reach.
        wxSQLite3Statement ordered = db->PrepareStatement(
            "SELECT id FROM notes3 WHERE pid=?1 AND folderpos>?2 AND id<=?3 ORDER BY folderpos "
            "ASC;");
        ordered.Bind(1, shift.pid);
        ordered.Bind(2, wxLongLong(find.gap));
        ordered.Bind(3, wxLongLong(find.lastRow));
        wxSQLite3ResultSet rows = ordered.ExecuteQuery();
        while (rows.NextRow())
            shift.ids.push_back(NoteTableWalk::NoteIdOrThrow(rows.GetInt64(0).GetValue()));
        shift.top = LLONG_MAX;
    } else {
        // Equal positions keep the table's order, as SQLite's sort does.
        std::stable_sort(find.later.begin(), find.later.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& sibling : find.later)
            shift.ids.push_back(sibling.second);
        shift.top = find.later.empty() ? find.gap : find.later.back().first;
    }
    return find.orphans.empty() ? 0 : DeleteBranches(find.orphans, find.gone);
}

bool MyDataProvider::IsFindingSiblings() const
{
    return std::any_of(folderShifts.begin(), folderShifts.end(),
                       [](const FolderShift& shift) { return shift.finding.has_value(); });
}

int MyDataProvider::CompleteSiblingFind(FolderShift& shift)
{
    FindChunk(shift, LLONG_MAX);
    return EndSiblingFind(shift);
}

void MyDataProvider::FinishSiblingFindsOrThrow()
{
    for (FolderShift& shift : folderShifts)
        if (shift.finding)
            deletedCount += static_cast<uint32_t>(CompleteSiblingFind(shift));
}

bool MyDataProvider::ShiftChunk(FolderShift& shift)
{
    wxSQLite3Statement move =
        db->PrepareStatement("UPDATE notes3 SET folderpos=folderpos-1 WHERE id=? AND pid=?;");
    const size_t end = std::min(shift.ids.size(),
                                shift.next + static_cast<size_t>(std::max(1, folderShiftChunkRows)));
    for (; shift.next < end; ++shift.next) {
        // A row deleted since then simply is not there any more.
        move.Bind(1, shift.ids[shift.next]);
        move.Bind(2, shift.pid);
        move.ExecuteUpdate();
        move.Reset();
    }
    return shift.next >= shift.ids.size();
}

void MyDataProvider::QueueFolderShift(FolderShift shift)
{
    if (!shift.finding && shift.next >= shift.ids.size())
        return;
    folderShifts.push_back(std::move(shift));
    if (!folderShiftTimer)
        folderShiftTimer = MakeStepTimer([this] {
            if (FolderShiftStep())
                folderShiftTimer->StartOnce(kShiftPauseMs);
        });
    if (!folderShiftTimer->IsRunning())
        folderShiftTimer->StartOnce(kShiftPauseMs);
}

bool MyDataProvider::FolderShiftStep()
{
    if (!IsOpen()) {
        folderShifts.clear();
        return false;
    }
    // Never inside someone else's transaction: its rollback would undo moves
    // already counted as done.
    if (!db->GetAutoCommit())
        return true;
    const wxStopWatch clock;
    try {
        while (!folderShifts.empty() && clock.Time() < kShiftStepMs) {
            wxSQLite3Transaction transaction(db.get());
            // Finds first: nothing may move while a set is still being found.
            const auto finding = std::find_if(folderShifts.begin(), folderShifts.end(),
                                              [](const FolderShift& s) { return s.finding; });
            if (finding != folderShifts.end()) {
                const int orphans =
                    FindChunk(*finding, siblingFindChunkRows) ? EndSiblingFind(*finding) : 0;
                transaction.Commit();
                deletedCount += static_cast<uint32_t>(orphans);
                continue;
            }
            const bool done = ShiftChunk(folderShifts.front());
            transaction.Commit();
            if (done)
                folderShifts.pop_front();
        }
    } catch (const wxSQLite3Exception& e) {
        folderShifts.clear(); // what has not moved keeps a gap before it
        LogFailure(kShiftFailure, e);
    }
    return !folderShifts.empty();
}

void MyDataProvider::FinishFolderShiftsOrThrow()
{
    if (folderShifts.empty())
        return;
    if (folderShiftTimer)
        folderShiftTimer->Stop();
    auto moveAll = [&] {
        FinishSiblingFindsOrThrow(); // every set is known before anything moves
        // Counted as done whatever happens: a rollback leaves gaps only.
        std::deque<FolderShift> shifts;
        shifts.swap(folderShifts);
        for (FolderShift& shift : shifts)
            while (!ShiftChunk(shift)) {
            }
    };
    if (db->GetAutoCommit()) {
        wxSQLite3Transaction transaction(db.get());
        moveAll();
        transaction.Commit();
    } else {
        moveAll(); // part of the caller's transaction
    }
}

bool MyDataProvider::FinishFolderShifts()
{
    if (!IsOpen()) {
        folderShifts.clear();
        return true;
    }
    try {
        FinishFolderShiftsOrThrow();
        return true;
    } catch (const wxSQLite3Exception& e) {
        LogFailure(kShiftFailure, e);
        return false;
    }
}

void MyDataProvider::DropFolderShifts(int pid)
{
    FinishSiblingFindsOrThrow(); // a find may still find children to delete
    folderShifts.erase(std::remove_if(folderShifts.begin(), folderShifts.end(),
                                      [pid](const FolderShift& shift) { return shift.pid == pid; }),
                       folderShifts.end());
}

bool MyDataProvider::FolderShiftReaches(int pid, long long folderpos) const
{
    // Rows still to move sit at or below the position the last one had; a
    // find under way has yet to learn where that is.
    return std::any_of(folderShifts.begin(), folderShifts.end(), [&](const FolderShift& shift) {
        return shift.pid == pid && (shift.finding || folderpos <= shift.top);
    });
}
