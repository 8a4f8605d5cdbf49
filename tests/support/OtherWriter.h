// Another program (the sqlite3 tool) in the middle of a write transaction on
// a database: its statements have run, its changes may already be in the
// file with the originals in its journal, and it commits or rolls back when
// the test says so, or by itself a while later.
#pragma once

#include <wx/string.h>

#include <sys/types.h>
#include <thread>

class OtherWriter
{
public:
    /// Starts the tool on `db` and runs `statements` after `begin` ("BEGIN"
    /// or "BEGIN EXCLUSIVE"); a small page cache makes a large change go
    /// into the file before the commit, as it does in a real writer. With a
    /// `key` the tool is sqlcipher, on an encrypted database of ours.
    OtherWriter(const wxString& db, const wxString& begin, const wxString& statements,
                const wxString& key = wxString());
    /// Rolls back what is still open.
    ~OtherWriter();
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;

    /// Nobody else can read the file now: the writer holds its lock.
    bool Holds() const;
    /// Commits `ms` milliseconds from now, from another thread, whatever
    /// the test's own thread is doing then.
    void CommitAfter(int ms);
    /// Ends the transaction (COMMIT or ROLLBACK) and the tool; the tool's
    /// exit code (0: every statement, the commit included, went well).
    int Finish(const char* how);
    /// Kills the tool at once, as a crash does: what it changed stays in the
    /// file, the originals in its journal.
    void Kill();
    /// What the tool wrote (its errors).
    wxString Output() const;

private:
    wxString m_db;
    wxString m_output;
    pid_t m_pid = -1;
    int m_input = -1;
    std::thread m_later;
    int m_exit = -1;
};
