// Compacting the note file after deletions without holding the window.
//
// A full VACUUM rewrites the whole file: seconds at 100,000 notes. Files in
// SQLite's incremental auto-vacuum mode instead keep freed pages on a list
// that "PRAGMA incremental_vacuum(N)" returns to the file system N pages at
// a time, each call its own transaction, so a crash at any moment leaves a
// good file. A delete frees pages for a short while itself; what is left is
// freed in steps from a timer, between the window's events. The counter of
// deleted notes goes back to 0 when the last page is freed.
//
// A file made without that mode gets it at its next full VACUUM (the mode is
// asked for whenever a file is opened): the maintenance timer's, or the one
// that the deletion rule runs. That one runs at once for a small file and
// otherwise waits until the user has left the program alone for a while.
//
// Nobody asks for a compaction: it never waits for another program's lock.
// A file that is locked is compacted later (the next delete, a later tick).
//
// Figures (bench/program, 100,000 notes of 2 KB, 410 MB): a full VACUUM
// takes 3.6-4.5 s; freeing 11 pages 21 ms, 1,000 pages 52 ms.
#include "Core/MyDataProvider.h"

#include "Core/LockWait.h"
#include "Core/UserActivity.h"

#include <wx/intl.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

namespace
{
const char* const kCompactionFailure = wxTRANSLATE("Can't compact the database.\n Error (%d): %s");
// Pages one step frees: about 25 ms.
const int kPagesPerStep = 500;
// What a delete may spend on compaction before it returns.
const long kDeleteBudgetMs = 10; // one step
// What one later step may spend, and the pause between steps.
const long kStepBudgetMs = 40;
const int kStepPauseMs = 30;
// How often a waiting full VACUUM looks whether the user is away.
const int kIdleCheckMs = 1000;

const int kAutoVacuumNone = 0;
const int kAutoVacuumIncremental = 2;
} // namespace

long long MyDataProvider::compactionImmediateBytes = 16LL << 20; // about 150 ms
long MyDataProvider::compactionIdleMs = 5000;

namespace
{
class StepTimer : public wxTimer
{
public:
    explicit StepTimer(std::function<void()> step) : m_step(std::move(step)) {}
    void Notify() override { m_step(); }

private:
    std::function<void()> m_step;
};
} // namespace

std::unique_ptr<wxTimer> MyDataProvider::MakeStepTimer(std::function<void()> step)
{
    return std::make_unique<StepTimer>(std::move(step));
}

void MyDataProvider::RequestIncrementalVacuum()
{
    // On a file without tables the mode takes effect at once; on any other
    // it is the mode the next VACUUM on this connection gives the file. A
    // connection that may not write asks for nothing: SQLite refuses the
    // request there, and no VACUUM will come.
    if (db->IsReadOnly())
        return;
    if (db->ExecuteScalar("PRAGMA auto_vacuum;") == kAutoVacuumNone)
        db->ExecuteUpdate("PRAGMA auto_vacuum = INCREMENTAL;");
}

bool MyDataProvider::IsCompactionPending() const { return compactionMode != CompactionMode::None; }

void MyDataProvider::StartCompaction()
{
    StopCompaction();
    const LockWait::Background background;
    try {
        if (db->ExecuteScalar("PRAGMA auto_vacuum;") == kAutoVacuumIncremental) {
            if (CompactionSteps(kDeleteBudgetMs))
                return;
            compactionMode = CompactionMode::Steps;
        } else {
            const long long bytes =
                static_cast<long long>(db->ExecuteScalar("PRAGMA page_count;")) *
                db->ExecuteScalar("PRAGMA page_size;");
            if (bytes <= compactionImmediateBytes) {
                FullCompaction();
                return;
            }
            UserActivity::Get(); // the quiet moment is counted from now at the latest
            compactionMode = CompactionMode::FullWhenIdle;
        }
    } catch (const wxSQLite3Exception& e) {
        CompactionFailed(e);
        return;
    }
    if (!compactionTimer)
        compactionTimer = MakeStepTimer([this] { ContinueCompaction(); });
    compactionTimer->StartOnce(compactionMode == CompactionMode::Steps ? kStepPauseMs
                                                                       : kIdleCheckMs);
}

void MyDataProvider::ContinueCompaction()
{
    const CompactionMode mode = compactionMode;
    compactionMode = CompactionMode::None;
    if (!IsOpen() || mode == CompactionMode::None) {
        compactionDone.clear();
        compactionPutOff.clear();
        return;
    }
    const LockWait::Background background;
    if (mode == CompactionMode::FullWhenIdle) {
        if (UserActivity::Get().IdleMilliseconds() >= compactionIdleMs) {
            FullCompaction();
            return;
        }
    } else {
        try {
            if (CompactionSteps(kStepBudgetMs))
                return;
        } catch (const wxSQLite3Exception& e) {
            CompactionFailed(e);
            return; // the counter stays: the next delete tries again
        }
    }
    compactionMode = mode;
    compactionTimer->StartOnce(mode == CompactionMode::Steps ? kStepPauseMs : kIdleCheckMs);
}

bool MyDataProvider::CompactionSteps(long budgetMs)
{
    const wxStopWatch clock;
    while (db->ExecuteScalar("PRAGMA freelist_count;") > 0) {
        if (clock.Time() >= budgetMs)
            return false;
        // The pragma frees its pages only when stepped to its end.
        wxSQLite3ResultSet step = db->ExecuteQuery(
            wxString::Format("PRAGMA incremental_vacuum(%d);", kPagesPerStep));
        while (step.NextRow()) {
        }
    }
    deletedCount = 0;
    CompactionSucceeded();
    return true;
}

namespace
{
void CallAll(std::vector<std::function<void()>>& calls)
{
    std::vector<std::function<void()>> now;
    now.swap(calls);
    for (const std::function<void()>& call : now)
        call();
}
} // namespace

void MyDataProvider::CompactionSucceeded()
{
    compactionPutOff.clear();
    CallAll(compactionDone);
}

void MyDataProvider::CompactionFailed(const wxSQLite3Exception& e)
{
    compactionDone.clear(); // not compacted: the callers' stamps stay
    // Silent for a lock: another program works on the file, and the
    // compaction is put off, not failed.
    LogFailure(kCompactionFailure, e);
    if (LockWait::IsLockFailure(e.GetErrorCode()))
        CallAll(compactionPutOff);
    else
        compactionPutOff.clear();
}

void MyDataProvider::CompactInSteps(std::function<void()> done, std::function<void()> putOff)
{
    if (!IsOpen())
        return;
    if (done)
        compactionDone.push_back(std::move(done));
    if (putOff)
        compactionPutOff.push_back(std::move(putOff));
    StartCompaction();
}

void MyDataProvider::FullCompaction()
{
    try {
        Compact();
    } catch (const wxSQLite3Exception& e) {
        CompactionFailed(e);
        return;
    }
    CompactionSucceeded();
}

void MyDataProvider::Compact()
{
    StopCompaction();
    if (!db)
        throw wxSQLite3Exception(WXSQLITE_ERROR, _("Database not open"));
    db->Vacuum();
    deletedCount = 0;
}

void MyDataProvider::StopCompaction()
{
    compactionMode = CompactionMode::None;
    if (compactionTimer)
        compactionTimer->Stop();
}
