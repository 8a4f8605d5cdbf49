// How long a connection waits for a lock that another program holds on its
// database file: up to the busy time, and only once in a piece of work. While
// a LockWait::Work lives (a maintenance tick, the opening of a database), a
// file whose lock has already outlasted one wait is not waited for again: the
// operations after it fail at once, as the first one did at the end of its
// wait, instead of each holding the window for the whole busy time. Work that
// nobody asked for (a LockWait::Background: the maintenance tick, the
// compaction) never waits: it finds out that the file is locked and is done
// again later. While a wait lasts, a Watcher (the main window's) may keep
// the windows answering and show that the program waits.
#pragma once

struct sqlite3;

class LockWait
{
public:
    /// The busy time: the longest one wait lasts (SQLite's usual minute).
    static int busyTimeMs;

    /// Gives the open connection this way of waiting in place of SQLite's
    /// own busy time-out.
    static void Install(sqlite3* connection);

    /// Waits begun on this thread since the program started: each time an
    /// operation found a file locked and set out to wait the busy time for
    /// it. The short looks after EndWaits are counted apart.
    static long WaitsBegun();
    static long LastLooksBegun();

    /// The program is ending (the session ends, the display went, the user
    /// quits keeping the text): from now on no wait, the one under way
    /// included, lasts longer than lastWordsMs, so that the text reaches its
    /// kept file before a session manager kills the program. Safe to call
    /// from a signal handler.
    static void EndWaits();
    /// Waits last the busy time again: for a process that goes on after the
    /// window it ended (a test making the next one).
    static void ResumeWaits();
    /// The longest wait once EndWaits was called.
    static constexpr int lastWordsMs = 1000;

    /// One piece of work. Works made while one lives are part of it.
    class Work
    {
    public:
        Work();
        ~Work();
        Work(const Work&) = delete;
        Work& operator=(const Work&) = delete;
    };

    /// Work the user did not ask for. While one lives, a locked file is not
    /// waited for at all, and the store does not report the failures this
    /// causes (the work is put off, not failed).
    class Background
    {
    public:
        Background();
        ~Background();
        Background(const Background&) = delete;
        Background& operator=(const Background&) = delete;
        /// True once something in this work found a file locked.
        bool MetLock() const;

    private:
        bool m_metBefore;
    };

    /// True while a Background lives on this thread.
    static bool InBackground();
    /// True while a Background lives and something in it found a file locked.
    static bool LockMet();
    /// Tells the Background that lives that a file was found locked (a lock
    /// SQLite's busy handler does not see, or a failure already caught).
    static void NoteLockMet();
    /// True for SQLite's failures that mean another connection holds a lock.
    static bool IsLockFailure(int sqliteCode);

    /// Told of the waits of this thread (never of a Background's, which do
    /// not wait). Its calls come from inside SQLite, in the middle of an
    /// operation of the store: nothing may run then that uses the store or
    /// starts a command. The end of a wait, whether the operation got its
    /// lock or failed, is not told: what the program does next shows it.
    class Watcher
    {
    public:
        virtual ~Watcher() = default;
        /// A wait goes on after `waitedMs` (0: it begins); a pause follows.
        virtual void Waiting(long long waitedMs) noexcept = 0;
    };
    /// Makes `watcher` the thread's watcher (null: none).
    static void SetWatcher(Watcher* watcher);
    static Watcher* CurrentWatcher();
};
