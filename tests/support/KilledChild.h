// Crash tests: work done in a child process that is killed after a while.
#pragma once

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

/// Runs `work` in a forked child and kills it (SIGKILL) `delayMs` after the
/// start, or lets it end sooner; returns once the child is gone.
inline void RunKilledAfter(int delayMs, const std::function<void()>& work)
{
    const pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    usleep(static_cast<useconds_t>(delayMs) * 1000);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}
