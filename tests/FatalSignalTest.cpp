// What the crashed process still does: end itself after a deadline, leave
// its stack and memory map without waiting for any lock (the signal may come
// while the allocator holds one), and start a fresh program that inherits
// neither its blocked signals nor its open files (a lock or a socket must
// not outlive it).
#include "Platform/CrashContext.h"
#include "Platform/FatalSignal.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/xml/xml.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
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
    // Written whole once it ends with the line's end.
    wxString written;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(wxFileExists(out) && wxFFile(out).ReadAll(&written) && written.EndsWith("\n")) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(written, odd + "\n");
}

namespace
{
void HandOverAndEnd(int)
{
    Platform::HandOverCrash();
    _exit(3);
}

/// The one folder in `dir`; empty when there is not exactly one.
wxString OnlyFolder(const wxString& dir)
{
    wxDir folder(dir);
    wxString name;
    if (!folder.IsOpened() || !folder.GetFirst(&name, wxEmptyString, wxDIR_DIRS))
        return wxString();
    wxString other;
    return folder.GetNext(&other) ? wxString() : dir + "/" + name;
}

/// The functions of the stack described from what the crash left in `folder`, one a line.
wxString FunctionsOfStack(const wxString& folder)
{
    const wxString xml = folder + "/context.xml";
    if (!Platform::WriteCrashContext(folder, xml))
        return "no context written";
    wxXmlDocument document(xml);
    wxString functions;
    for (wxXmlNode* part = document.IsOk() ? document.GetRoot()->GetChildren() : nullptr; part;
         part = part->GetNext())
        if (part->GetName() == "stack")
            for (wxXmlNode* frame = part->GetChildren(); frame; frame = frame->GetNext())
                functions += frame->GetAttribute("function") + "\n";
    return functions;
}
} // namespace

// The signal comes while the allocator holds its lock (a loop that does
// nothing else, with a second thread so that the allocator locks at all):
// the crashed process must still leave its stack and end at once, each time.
TEST(FatalSignal, ACrashInsideTheAllocatorHandsOverWithoutWaiting)
{
    std::mt19937 pick(12345);
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE(attempt);
        TempDir dir("fatal heap");
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        if (child == 0) {
            Platform::PrepareCrashHandOver("/bin/true", "--folder=", {}, dir / "crash-");
            signal(SIGSEGV, HandOverAndEnd);
            std::thread([] {
                sigset_t all; // the signal is for the thread that allocates
                sigfillset(&all);
                pthread_sigmask(SIG_BLOCK, &all, nullptr);
                pause();
            }).detach();
            if (write(ready[1], "r", 1) != 1)
                _exit(1);
            for (std::atomic<void*> kept{nullptr};;)
                free(kept.exchange(malloc(2048 + pick() % 30000)));
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(pick() % 20000));
        kill(child, SIGSEGV);
        const int status = WaitForChild(child, 10);
        ASSERT_NE(status, -1) << "the crashed process hung";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
        const wxString folder = OnlyFolder(dir.Path());
        ASSERT_FALSE(folder.empty());
        EXPECT_TRUE(wxFileExists(folder + "/" + Platform::kCrashMapsFile));
        EXPECT_TRUE(FunctionsOfStack(folder).Contains("HandOverAndEnd"))
            << FunctionsOfStack(folder);
    }
}
