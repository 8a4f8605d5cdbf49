#include "Platform/FatalSignal.h"

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform
{
void EndProcessAfter(unsigned seconds)
{
    signal(SIGALRM, SIG_DFL);
    alarm(seconds);
}

bool StartFromFatalSignal(const std::vector<wxString>& argv)
{
    if (argv.empty())
        return false;
    // Everything the child needs is made before fork: between fork and exec
    // only async-signal-safe calls are made.
    std::vector<std::string> store;
    for (const wxString& arg : argv)
        store.emplace_back(arg.utf8_str());
    std::vector<char*> args;
    for (std::string& arg : store)
        args.push_back(arg.data());
    args.push_back(nullptr);
    struct rlimit limit = {};
    const int lastDescriptor =
        getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
                limit.rlim_cur < 65536
            ? static_cast<int>(limit.rlim_cur)
            : 65536;

    const pid_t pid = fork();
    if (pid != 0)
        return pid > 0;
    // The handler runs with the fatal signal blocked, and exec keeps the mask.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A lock or a socket left open here would outlive the crashed process.
#ifdef SYS_close_range
    if (syscall(SYS_close_range, 3U, ~0U, 0U) != 0)
#endif
        for (int fd = 3; fd < lastDescriptor; ++fd)
            close(fd);
    execv(args[0], args.data());
    _exit(127);
}

bool WaitForParentEnd(long parent, double seconds)
{
    for (int i = 0; i < seconds * 20; ++i) {
        if (getppid() != parent)
            return true;
        usleep(50 * 1000);
    }
    return getppid() != parent;
}
} // namespace Platform
