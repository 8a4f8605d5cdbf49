// File modes in tests: the umask a user usually has, the permission bits of
// a file, and the names of leftovers of writers that are gone or still run.
#pragma once

#include <wx/string.h>

#include <cctype>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

/// Sets the umask for as long as it lives (022: the usual desktop).
class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask = 022) : m_old(umask(mask)) {}
    ~ScopedUmask() { umask(m_old); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_old;
};

/// The permission bits of `path` (a link itself, not followed); -1 when missing.
inline int PermissionsOf(const wxString& path)
{
    struct stat info;
    return lstat(path.fn_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

/// True when `path` is a named pipe (a link itself, not followed).
inline bool IsPipe(const wxString& path)
{
    struct stat info;
    return lstat(path.fn_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

/// True when `path` is a symbolic link (not followed).
inline bool IsLink(const wxString& path)
{
    struct stat info;
    return lstat(path.fn_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

/// The id of a process that has ended.
inline pid_t EndedProcessId()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

/// A process that runs until this object goes: another instance at work.
class RunningProcess
{
public:
    RunningProcess() : m_pid(fork())
    {
        if (m_pid == 0) {
            pause();
            _exit(0);
        }
    }
    ~RunningProcess()
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid;
};

/// This computer's name as the program's temporary files carry it: letters,
/// digits and '-', anything else as '_'.
inline wxString HostInTemporaryNames()
{
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    wxString host;
    for (const char* c = name; *c && host.length() < 64; ++c)
        host += isascii(*c) && (isalnum(*c) || *c == '-') ? *c : '_';
    return host;
}

/// The name of the temporary file that the writer `pid` on the computer
/// `host` uses for `name`.
inline wxString LeftoverName(const wxString& name, pid_t pid,
                             const wxString& host = HostInTemporaryNames())
{
    return wxString::Format(".%s.tarnwick-temp.%s.%d.0", name, host, static_cast<int>(pid));
}
