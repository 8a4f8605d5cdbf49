/*
 * Starts the built tarnwick as a forked child whose standard output and error go to one temporary
 * file, and follows it by polling waitpid. Running is the only place that reaps the child; Signal,
 * WaitForWindow, WaitForExit and the destructor all ask it first, so m_status is read only once
 * m_reaped is set. The static helpers prepare a portable copy and its settings before a run.
 */
#include "support/ProgramRun.h"

#include "support/TempDir.h"

#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
void SleepMs(int ms) { usleep(ms * 1000); }
} // namespace

wxString RunCommand(const wxString& command)
{
    std::string out;
    // Reads the command's output to its end; when popen fails the result is empty, and the exit
    // status is not looked at.
    if (FILE* p = popen(command.utf8_str(), "r")) {
        char buf[512];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return wxString::FromUTF8(out.c_str());
}

wxString ProgramRun::MakePortableCopy(const TempDir& dir, const wxString& exeName,
                                      bool withLanguages)
{
    const wxString build = TARNWICK_BUILD_DIR;
    const wxString exe = dir / exeName;
    wxCopyFile(build + "/tarnwick", exe);
    chmod(exe.fn_str(), 0755);
    wxCopyFile(build + "/resource.bin", dir / "resource.bin");
    wxCopyFile(build + "/insert.cfg", dir / "insert.cfg");
    if (withLanguages)
        RunCommand("cp -r '" + build + "/Languages' '" + dir.Path() + "/'");
    ShowWindowAtStart(dir.Path());
    return exe;
}

void ProgramRun::ShowWindowAtStart(const wxString& dataDir)
{
    if (!wxDirExists(dataDir))
        mkdir(dataDir.fn_str(), 0700);
    wxFileConfig settings(wxEmptyString, wxEmptyString, dataDir + "/tarnwick3.cfg",
                          wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    settings.Write("/Options/MinimizeOnRun", false);
    // Not the first run either, whose welcome box would wait for an answer.
    if (!settings.Exists("/Stat/Runs"))
        settings.Write("/Stat/Runs", 1);
}

ProgramRun::ProgramRun(const wxString& exe, const std::vector<wxString>& args,
                       const std::map<wxString, wxString>& env)
{
    char name[] = "/tmp/tarnwick-run-XXXXXX";
    // Both output streams of the child go to this file; Output reads it back and the destructor
    // removes it.
    const int fd = mkstemp(name);
    m_outputFile = name;

    std::vector<std::string> argStore{std::string(exe.utf8_str())};
    for (const wxString& a : args)
        argStore.emplace_back(a.utf8_str());
    // Everything the child needs is built before fork: between fork and exec
    // only async-signal-safe calls are allowed.
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The key is the text before the first '='. An inherited entry whose key is in `env` is
        // dropped so that each key appears once: with `env` {"HOME": "/x"}, the test's HOME entry
        // is skipped and "HOME=/x" is added below.
        const std::string key = entry.substr(0, entry.find('='));
        if (env.find(wxString::FromUTF8(key.c_str())) == env.end())
            envStore.push_back(entry);
    }
    for (const auto& [key, value] : env)
        envStore.push_back(std::string(key.utf8_str()) + "=" + std::string(value.utf8_str()));
    std::vector<char*> argv, envp;
    for (std::string& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    m_pid = fork();
    if (m_pid == 0) {
        dup2(fd, 1);
        dup2(fd, 2);
        // execve takes `exe` as a path, with no PATH search; when it fails the child exits with
        // 127, which WaitForExit returns.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // Only the parent's copy is closed; the child keeps writing through its own.
    close(fd);
}

ProgramRun::~ProgramRun()
{
    if (Running()) {
        // The child is reaped through WaitForExit if it ends within 5 seconds, so it is not left
        // as a zombie.
        kill(m_pid, SIGKILL);
        (void)WaitForExit(5); // collected if it ends in time; nothing else to do
    }
    wxRemoveFile(m_outputFile);
}

bool ProgramRun::Running()
{
    if (m_reaped || m_pid <= 0)
        return false;
    const pid_t r = waitpid(m_pid, &m_status, WNOHANG);
    // Once reaped, later calls no longer call waitpid on this pid and m_status keeps the status.
    if (r == m_pid)
        m_reaped = true;
    return !m_reaped;
}

bool ProgramRun::WaitForWindow(double seconds)
{
    // One look each 100 ms: 20 seconds give 200 looks; a child that has ended stops the wait with
    // false at once.
    for (int i = 0; i < seconds * 10; ++i) {
        if (!Running())
            return false;
        wxString ids = RunCommand(wxString::Format(
            "xdotool search --onlyvisible --pid %d 2>/dev/null", (int)m_pid));
        if (!ids.Trim().empty())
            return true;
        SleepMs(100);
    }
    return false;
}

void ProgramRun::Signal(int sig)
{
    if (Running())
        kill(m_pid, sig);
}

int ProgramRun::WaitForExit(double seconds)
{
    // Steps of 20 ms: the default 10 seconds give up to 500 steps, fewer when the child ends
    // earlier.
    for (int i = 0; i < seconds * 50 && Running(); ++i)
        SleepMs(20);
    if (!m_reaped)
        return -1;
    if (WIFEXITED(m_status))
        return WEXITSTATUS(m_status);
    // A signal gives a value below every exit code and below -1: SIGKILL (9) gives -1009.
    return -1000 - WTERMSIG(m_status);
}

wxString ProgramRun::Output() const
{
    wxString text;
    // Each call reads the whole file again from its start.
    wxFFile(m_outputFile, "rb").ReadAll(&text, wxConvUTF8);
    return text;
}
