// The real program, started more than once: one instance per database.
#include "Platform/InstanceLock.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>

#include <csignal>
#include <unistd.h>

namespace
{
// The value a second start must exit with when it found the running instance for its database and
// passed the request on.
const int kHandedOver = 0; ///< the start did its job
// The value WaitForExit is expected to return for a run ended by SIGKILL; it lies below -1000,
// apart from any real exit status.
const int kKilled = -1000 - SIGKILL;

/// Starts the program beside `exe` again and expects it to hand over and end.
void ExpectHandedOver(const wxString& exe)
{
    // Using the same portable copy means the same database, so this start must reach the instance
    // already running for it, end within 15 seconds and exit with kHandedOver; its output is shown
    // on failure.
    ProgramRun again(exe, {"--portable"});
    EXPECT_TRUE(XWindows::WaitUntil([&] { return !again.Running(); }, 15));
    EXPECT_EQ(again.WaitForExit(1), kHandedOver) << again.Output();
}

// True only when the window is shown and is also the active one, so a window restored but left
// behind another one does not count.
bool CameForward(unsigned long window)
{
    return !XWindows::IsHidden(window) && XWindows::ActiveWindow() == window;
}
} // namespace

TEST(SingleInstanceProgram, EachStartReachesTheRunningInstanceOfItsOwnDatabase)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    TempDir dir1("instance1"), dir2("instance2");
    const wxString exe1 = ProgramRun::MakePortableCopy(dir1);
    const wxString exe2 = ProgramRun::MakePortableCopy(dir2);
    {
        // The first instance starts in the tray with no window, so any window it shows later must
        // come from a handed-over start.
        wxFileConfig settings("", "", dir1 / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
        settings.Write("/Options/MinimizeOnRun", true); // into the tray, no window
    }
    {
        // One display has one Alt+S: the first instance holds it.
        wxFileConfig settings("", "", dir2 / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
        settings.Write("/Options/HotKey", 0L);
    }
    // With no window to wait for, the first instance counts as ready once the socket named for its
    // database exists.
    const Platform::InstanceNames names1 = Platform::InstanceNamesFor("Tarnwick", dir1 / "notes2.db");

    ProgramRun first1(exe1, {"--portable"});
    ASSERT_TRUE(XWindows::WaitUntil([&] { return access(names1.socketPath.fn_str(), F_OK) == 0; }))
        << first1.Output();
    ProgramRun first2(exe2, {"--portable"});
    const unsigned long window2 = XWindows::WaitForWindow(first2.Pid(), "Tarnwick");
    ASSERT_NE(window2, 0u) << first2.Output();
    EXPECT_EQ(XWindows::FindWindow(first1.Pid(), "Tarnwick"), 0u) << "started hidden";

    // The user works in the other window meanwhile.
    XWindows::PressKeys(window2, "shift");
    // Pressing a key in window2 makes it the active window, so the hand-over has to bring window1
    // in front of another instance's window.
    ExpectHandedOver(exe1);
    const unsigned long window1 = XWindows::WaitForWindow(first1.Pid(), "Tarnwick", 10);
    ASSERT_NE(window1, 0u);
    EXPECT_TRUE(XWindows::WaitUntil([&] { return CameForward(window1); }, 10));

    // The reverse case: the target is minimized and the other window is active, and the hand-over
    // must restore and activate it while window1 stays shown.
    XWindows::Minimize(window2);
    ASSERT_TRUE(XWindows::IsHidden(window2));
    XWindows::PressKeys(window1, "shift");
    ExpectHandedOver(exe2);
    EXPECT_TRUE(XWindows::WaitUntil([&] { return CameForward(window2); }, 10));
    EXPECT_FALSE(XWindows::IsHidden(window1));

    EXPECT_TRUE(first1.Running());
    EXPECT_TRUE(first2.Running());
    first1.Signal(SIGTERM);
    first2.Signal(SIGTERM);
    // Both instances must still be running and end cleanly on SIGTERM, so neither hand-over ended
    // a first instance.
    EXPECT_EQ(first1.WaitForExit(5), 0) << first1.Output();
    EXPECT_EQ(first2.WaitForExit(5), 0) << first2.Output();
}

TEST(SingleInstanceProgram, StartAfterTheInstanceWasKilledRunsNormally)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    TempDir dir("killed");
    const wxString exe = ProgramRun::MakePortableCopy(dir);
    const Platform::InstanceNames names = Platform::InstanceNamesFor("Tarnwick", dir / "notes2.db");
    {
        // SIGKILL gives the instance no chance to clean up, and the two checks after this scope
        // confirm that its lock file and socket are still there.
        ProgramRun killed(exe, {"--portable"});
        ASSERT_TRUE(killed.WaitForWindow()) << killed.Output();
        killed.Signal(SIGKILL);
        ASSERT_EQ(killed.WaitForExit(5), kKilled);
    }
    ASSERT_TRUE(wxFileExists(names.folder + "/" + names.lockName)) << "left behind";
    ASSERT_EQ(access(names.socketPath.fn_str(), F_OK), 0) << "left behind";

    // The next start must treat those leftovers as stale and come up normally, and it then has to
    // accept a hand-over itself, which shows it took over the socket.
    ProgramRun next(exe, {"--portable"});
    const unsigned long window = XWindows::WaitForWindow(next.Pid(), "Tarnwick");
    ASSERT_NE(window, 0u) << next.Output();
    XWindows::Minimize(window);
    ExpectHandedOver(exe);
    EXPECT_TRUE(XWindows::WaitUntil([&] { return CameForward(window); }, 10));
    next.Signal(SIGTERM);
    EXPECT_EQ(next.WaitForExit(5), 0) << next.Output();
}
