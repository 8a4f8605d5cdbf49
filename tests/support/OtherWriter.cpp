/*
 * Runs the sqlite3 or sqlcipher command-line tool as a child process over the test's database and
 * feeds it statements through a pipe, so that a second writer can hold a transaction open while
 * the program runs. The constructor sends the opening statements, and Holds probes until the file
 * reports busy. CommitAfter hands the pipe to a thread that commits later. Finish or Kill ends the
 * child, and Output reads what it printed.
 */
#include "support/OtherWriter.h"

#include "support/EventWait.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/wxsqlite3.h>

#include <sqlcipher/sqlite3.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
void Send(int fd, const std::string& text)
{
    // The loop is needed because write may accept fewer bytes than asked; a failing write drops
    // the rest.
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = write(fd, data, left);
        if (n <= 0)
            return;
        data += n;
        left -= static_cast<size_t>(n);
    }
}
} // namespace

OtherWriter::OtherWriter(const wxString& db, const wxString& begin, const wxString& statements,
                         const wxString& key)
    : m_db(db), m_output(wxFileName::CreateTempFileName("writer"))
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return;
    const std::string path = db.ToStdString();
    const std::string output = m_output.ToStdString();
    const char* tool = key.empty() ? "sqlite3" : "sqlcipher";
    m_pid = fork();
    if (m_pid == 0) {
        // The child reads the pipe and writes stdout and stderr to one temporary file, so Output
        // shows results and errors together.
        dup2(pipeFds[0], 0);
        const int out = open(output.c_str(), O_WRONLY | O_TRUNC | O_CREAT, 0600);
        dup2(out, 1);
        dup2(out, 2);
        close(pipeFds[1]);
        // -bail stops the tool at the first failing statement; exit code 127 marks that the tool
        // could not be started.
        execlp(tool, tool, "-bail", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[0]);
    m_input = pipeFds[1];
    // The program's own encrypted files have large cipher pages.
    const std::string keyed =
        key.empty() ? std::string()
                    : "PRAGMA key = '" + key.ToStdString() + "';\nPRAGMA cipher_page_size = 16384;\n";
    // .timeout 20000 lets the writer wait up to 20 s for a lock instead of failing. Nothing ends
    // the transaction that `begin` opens, so it stays open until Finish or CommitAfter sends its
    // end.
    Send(m_input, keyed + ".timeout 20000\nPRAGMA cache_size = 10;\n" + begin.ToStdString() +
                      ";\n" + statements.ToStdString() + "\n");
}

OtherWriter::~OtherWriter()
{
    if (m_later.joinable())
        m_later.join();
    // Rolls back whatever is still open; when CommitAfter already took the pipe, this only waits
    // for the child.
    Finish("ROLLBACK");
    wxRemoveFile(m_output);
}

bool OtherWriter::Holds() const
{
    return WaitFor(
        [this] {
            wxSQLite3Database probe;
            try {
                probe.Open(m_db);
                // A zero busy timeout makes a locked file fail at once; masking with 0xFF reduces
                // extended result codes to their primary code, so any busy variant counts.
                probe.SetBusyTimeout(0);
                probe.ExecuteScalar("SELECT count(*) FROM sqlite_master;");
                return false;
            } catch (const wxSQLite3Exception& e) {
                // Without the key an encrypted file reads as no database.
                return (e.GetErrorCode() & 0xFF) == SQLITE_BUSY;
            }
        },
        20000);
}

void OtherWriter::CommitAfter(int ms)
{
    const int input = m_input;
    m_input = -1; // the thread owns it now
    m_later = std::thread([input, ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        // After the delay, commits and quits, then closes the pipe so that the child sees the end
        // of its input.
        Send(input, "COMMIT;\n.quit\n");
        close(input);
    });
}

int OtherWriter::Finish(const char* how)
{
    // Joined first so that a pending delayed commit is written before anything else and the pipe
    // is never closed under the thread.
    if (m_later.joinable())
        m_later.join();
    if (m_input >= 0) {
        Send(m_input, std::string(how) + ";\n.quit\n");
        close(m_input);
        m_input = -1;
    }
    if (m_pid > 0) {
        int status = 0;
        if (waitpid(m_pid, &status, 0) == m_pid)
            m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m_pid = -1;
    }
    return m_exit;
}

void OtherWriter::Kill()
{
    if (m_pid <= 0)
        return;
    // SIGKILL ends the child without a commit or rollback; waitpid then reaps it so that no zombie
    // remains.
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    if (m_input >= 0) {
        close(m_input);
        m_input = -1;
    }
}

wxString OtherWriter::Output() const
{
    wxString text;
    wxFFile file(m_output, "r");
    if (file.IsOpened())
        file.ReadAll(&text);
    return text;
}
