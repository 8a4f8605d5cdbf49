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
#include "Core/MyDataProvider.h"

#include <wx/intl.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <algorithm>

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

bool MyDataProvider::IsFolderShiftPending() const { return !folderShifts.empty(); }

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
    if (shift.next >= shift.ids.size())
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
            wxSQLite3Transaction transaction(db);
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
    // Counted as done whatever happens: a rollback leaves gaps only.
    std::deque<FolderShift> shifts;
    shifts.swap(folderShifts);
    auto moveAll = [&] {
        for (FolderShift& shift : shifts)
            while (!ShiftChunk(shift)) {
            }
    };
    if (db->GetAutoCommit()) {
        wxSQLite3Transaction transaction(db);
        moveAll();
        transaction.Commit();
    } else {
        moveAll(); // part of the caller's transaction
    }
}

void MyDataProvider::FinishFolderShifts()
{
    if (!IsOpen()) {
        folderShifts.clear();
        return;
    }
    try {
        FinishFolderShiftsOrThrow();
    } catch (const wxSQLite3Exception& e) {
        LogFailure(kShiftFailure, e);
    }
}

void MyDataProvider::DropFolderShifts(int pid)
{
    folderShifts.erase(std::remove_if(folderShifts.begin(), folderShifts.end(),
                                      [pid](const FolderShift& shift) { return shift.pid == pid; }),
                       folderShifts.end());
}

bool MyDataProvider::FolderShiftReaches(int pid, long long folderpos) const
{
    // Rows still to move sit at or below the position the last one had.
    return std::any_of(folderShifts.begin(), folderShifts.end(), [&](const FolderShift& shift) {
        return shift.pid == pid && folderpos <= shift.top;
    });
}
