#include "Core/LockWait.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <set>
#include <string>
#include <thread>

int LockWait::busyTimeMs = 60000;

namespace
{
using Clock = std::chrono::steady_clock;

// The pauses between looks at the lock, as SQLite's own busy time-out
// takes them: short at first, then a tenth of a second.
const int kPausesMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};

// Connections belong to the thread that uses them (the window's).
struct State
{
    int works = 0;                  ///< pieces of work open, nested ones included
    int backgrounds = 0;            ///< background works open
    bool lockMet = false;           ///< a background work found a file locked
    std::set<std::string> outlasted; ///< files whose lock outlasted a wait in this work
    Clock::time_point waitStart;
    long waitsBegun = 0;
    long lastLooksBegun = 0;
    LockWait::Watcher* watcher = nullptr;
};
thread_local State state;

// Set from a signal handler, read by whichever thread waits.
volatile std::sig_atomic_t endingWaits = 0;

// SQLite's busy handler: `count` is 0 when an operation first finds the
// file locked. Returns 1 to look again, 0 to give up with SQLITE_BUSY.
// The handler does not learn which file of the connection is locked: the
// main file stands for all of them.
int OnBusy(void* connection, int count)
{
    const char* name = sqlite3_db_filename(static_cast<sqlite3*>(connection), "main");
    const std::string file = name ? name : "";
    if (count == 0) {
        if (state.backgrounds > 0) {
            state.lockMet = true;
            return 0;
        }
        if (LockWait::busyTimeMs <= 0 || (state.works > 0 && state.outlasted.count(file) > 0))
            return 0;
        ++(endingWaits ? state.lastLooksBegun : state.waitsBegun);
        state.waitStart = Clock::now();
    }
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - state.waitStart);
    const long long limit =
        endingWaits ? std::min(LockWait::busyTimeMs, LockWait::lastWordsMs) : LockWait::busyTimeMs;
    const long long left = limit - static_cast<long long>(waited.count());
    if (left <= 0) {
        if (state.works > 0)
            state.outlasted.insert(file);
        return 0;
    }
    if (state.watcher)
        state.watcher->Waiting(waited.count());
    const int last = static_cast<int>(sizeof kPausesMs / sizeof kPausesMs[0]) - 1;
    const long long pause = std::min<long long>(kPausesMs[std::min(count, last)], left);
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    return 1;
}
} // namespace

void LockWait::Install(sqlite3* connection)
{
    if (connection)
        sqlite3_busy_handler(connection, OnBusy, connection);
}

long LockWait::WaitsBegun() { return state.waitsBegun; }

long LockWait::LastLooksBegun() { return state.lastLooksBegun; }

void LockWait::EndWaits() { endingWaits = 1; }

void LockWait::ResumeWaits() { endingWaits = 0; }

LockWait::Work::Work() { ++state.works; }

LockWait::Work::~Work()
{
    if (--state.works == 0)
        state.outlasted.clear();
}

LockWait::Background::Background() : m_metBefore(state.lockMet)
{
    ++state.backgrounds;
    state.lockMet = false;
}

LockWait::Background::~Background()
{
    --state.backgrounds;
    // The work this one was part of met a lock too when this one did.
    state.lockMet = state.backgrounds > 0 && (m_metBefore || state.lockMet);
}

bool LockWait::Background::MetLock() const { return state.lockMet; }

bool LockWait::InBackground() { return state.backgrounds > 0; }

bool LockWait::LockMet() { return state.backgrounds > 0 && state.lockMet; }

void LockWait::NoteLockMet()
{
    if (state.backgrounds > 0)
        state.lockMet = true;
}

void LockWait::SetWatcher(Watcher* watcher) { state.watcher = watcher; }

LockWait::Watcher* LockWait::CurrentWatcher() { return state.watcher; }

bool LockWait::IsLockFailure(int sqliteCode)
{
    const int primary = sqliteCode & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}
