// Starts the real tarnwick executable as a child process and watches it:
// its window, its output and its end.
#pragma once

#include <wx/string.h>

#include <map>
#include <sys/types.h>
#include <vector>

class TempDir;

class ProgramRun
{
public:
    /// Copies the built program (executable, resource.bin, insert.cfg and,
    /// when `withLanguages`, Languages/) into `dir`, for portable runs, with
    /// the settings of ShowWindowAtStart.
    static wxString MakePortableCopy(const TempDir& dir, const wxString& exeName = "tarnwick",
                                      bool withLanguages = false);
    /// Settings in the data folder `dataDir` (made 0700 when missing) under
    /// which the program shows its window at start instead of starting into
    /// the tray, and does not greet a first run.
    static void ShowWindowAtStart(const wxString& dataDir);

    /// Starts `exe` with `args`; `env` entries are added to the test's own
    /// environment (which already has private HOME and XDG folders).
    ProgramRun(const wxString& exe, const std::vector<wxString>& args,
               const std::map<wxString, wxString>& env = {});
    ~ProgramRun(); ///< kills the program if it still runs

    /// Waits until the program shows a window; false after `seconds`.
    [[nodiscard]] bool WaitForWindow(double seconds = 20);
    /// Sends a signal to the program.
    void Signal(int sig);
    /// Waits for the end; the exit code, or -1000 - signal, or -1 on time-out.
    [[nodiscard]] int WaitForExit(double seconds = 10);
    bool Running();

    wxString Output() const; ///< standard output and standard error so far
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_reaped = false;
    wxString m_outputFile;
};

/// Runs a command line in the shell and returns its standard output.
wxString RunCommand(const wxString& command);
