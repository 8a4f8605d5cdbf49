// Stops the window manager of the test's own display for as long as it
// lives: what a busy window manager does to a program, answering late.
#pragma once

#include "support/ProgramRun.h"

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

class PausedWindowManager
{
public:
    PausedWindowManager()
    {
        long pid = 0;
        if (RunCommand(wxString::Format("pgrep -x -P %d openbox", static_cast<int>(getpid())))
                .Trim()
                .ToLong(&pid) &&
            kill(static_cast<pid_t>(pid), SIGSTOP) == 0)
            paused = static_cast<pid_t>(pid);
    }
    ~PausedWindowManager() { Resume(); }
    PausedWindowManager(const PausedWindowManager&) = delete;
    PausedWindowManager& operator=(const PausedWindowManager&) = delete;

    bool IsPaused() const { return paused > 0; }
    void Resume()
    {
        if (paused > 0)
            kill(paused, SIGCONT);
        paused = -1;
    }

private:
    pid_t paused = -1;
};
