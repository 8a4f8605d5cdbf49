// What the crashed process still does: end itself after a deadline, and
// start a fresh program that inherits neither its blocked signals nor its
// open files (a lock or a socket must not outlive it).
#include "Platform/FatalSignal.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace
{
/// Waits for the child `pid`; its wait status, or -1 after `seconds`.
int WaitForChild(pid_t pid, double seconds)
{
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}
} // namespace

TEST(FatalSignal, AProcessThatBlocksIsEndedAtTheDeadline)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        Platform::EndProcessAfter(1);
        for (;;)
            pause(); // a handler stuck on a lock
    }
    const int status = WaitForChild(child, 10);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_NE(status, -1) << "still running after 10 s";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM);
    EXPECT_GE(seconds, 0.9);
}

TEST(FatalSignal, TheStartedProgramInheritsNoBlockedSignalAndNoOpenFile)
{
    TempDir dir("fatal");
    const wxString out = dir / "started.txt";
    const wxString lockFile = dir / "held.lock";
    const pid_t child = fork();
    if (child == 0) {
        // The state of a fatal-signal handler: its signal blocked, files open.
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGSEGV);
        sigprocmask(SIG_BLOCK, &blocked, nullptr);
        const int held = open(lockFile.fn_str(), O_RDWR | O_CREAT, 0600); // no O_CLOEXEC
        // What the started programs write goes to `out`.
        const int report = open(out.fn_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(report, 1);
        close(report);
        bool started = held >= 0;
        // Each looks at itself (/proc/self): its open files, its blocked signals.
        for (const std::vector<wxString>& argv :
             {std::vector<wxString>{"/bin/ls", "-l", "/proc/self/fd"},
              std::vector<wxString>{"/bin/grep", "SigBlk", "/proc/self/status"}}) {
            started = started && Platform::StartFromFatalSignal(argv);
            while (wait(nullptr) > 0) {
            }
        }
        _exit(started ? 0 : 1);
    }
    ASSERT_EQ(WaitForChild(child, 10), 0);
    wxString report;
    ASSERT_TRUE(wxFFile(out).ReadAll(&report));
    // Neither the open file nor the test's own connection to the X server.
    EXPECT_FALSE(report.Contains("held.lock")) << report;
    EXPECT_FALSE(report.Contains("socket:")) << report;
    EXPECT_TRUE(report.Contains("SigBlk:\t0000000000000000")) << report;
}

TEST(FatalSignal, TheStartedProgramTakesItsArgumentsAsTheyAre)
{
    TempDir dir("fatal args");
    const wxString out = dir / "args.txt";
    const wxString odd = "a b; rm -rf \"$HOME\" 'x' $(date)";
    ASSERT_TRUE(Platform::StartFromFatalSignal(
        {"/bin/sh", "-c", "printf '%s\\n' \"$1\" > \"$2\"", "sh", odd, out}));
    for (int i = 0; i < 500 && !wxFileExists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    wxString written;
    ASSERT_TRUE(wxFFile(out).ReadAll(&written));
    EXPECT_EQ(written, odd + "\n");
}
