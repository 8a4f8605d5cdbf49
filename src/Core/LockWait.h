// How long a connection waits for a lock that another program holds on its
// database file: up to the busy time, and only once in a piece of work. While
// a LockWait::Work lives (a maintenance tick, the opening of a database), a
// file whose lock has already outlasted one wait is not waited for again: the
// operations after it fail at once, as the first one did at the end of its
// wait, instead of each holding the window for the whole busy time.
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
    /// operation found a file locked and set out to wait for it.
    static long WaitsBegun();

    /// One piece of work. Works made while one lives are part of it.
    class Work
    {
    public:
        Work();
        ~Work();
        Work(const Work&) = delete;
        Work& operator=(const Work&) = delete;
    };
};
