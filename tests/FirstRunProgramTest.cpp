// The very first start of the real program greets the user once; later
// starts count themselves and do not.
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/ProgramWindows.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include <csignal>

namespace
{
const char* const kWelcome = "^Welcome to Tarnwick$";

// Opens the settings file anew on each call, so it reads what the program last wrote. It gives -1
// when the run counter is absent, which is distinct from a count of 0.
long StoredRuns(const TempDir& dir)
{
    wxFileConfig settings("", "", dir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
    return settings.ReadLong("/Stat/Runs", -1);
}

/// The keys of the main window's remembered position that `dir`'s settings hold.
int StoredPositionKeys(const TempDir& dir)
{
    wxFileConfig settings("", "", dir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
    // Each HasEntry gives 0 or 1, so the sum is 0, 1 or 2.
    return settings.HasEntry("/Layout/SelDlg/PosX") + settings.HasEntry("/Layout/SelDlg/PosY");
}
} // namespace

TEST(FirstRunProgram, OnlyTheFirstStartGreetsAndEveryStartIsCounted)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    TempDir dir("first-run");
    const wxString exe = ProgramRun::MakePortableCopy(dir);
    {
        wxFileConfig settings("", "", dir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
        // Removing the counter makes the program treat this start as its first. The enclosing
        // block destroys the wxFileConfig, which writes the file before the program starts.
        settings.DeleteEntry("/Stat/Runs"); // a true first run
    }
    {
        ProgramRun first(exe, {"--portable"});
        const unsigned long welcome = XWindows::WaitForWindow(first.Pid(), kWelcome);
        ASSERT_NE(welcome, 0u) << first.Output();
        XWindows::PressKeys(welcome, "Return");
        // The count is read while the program still runs, so the start must have stored it before
        // the main window appeared.
        ASSERT_NE(XWindows::WaitForWindow(first.Pid(), "notes2\\.db"), 0u) << first.Output();
        EXPECT_EQ(StoredRuns(dir), 1);
        first.Signal(SIGTERM);
        ASSERT_EQ(first.WaitForExit(10), 0) << first.Output();
    }
    ProgramRun second(exe, {"--portable"});
    ASSERT_NE(XWindows::WaitForWindow(second.Pid(), "notes2\\.db"), 0u) << second.Output();
    // The second start finds a count and must show no welcome box, only increase the count to 2.
    EXPECT_EQ(XWindows::FindWindow(second.Pid(), kWelcome, false), 0u);
    EXPECT_EQ(StoredRuns(dir), 2);
    second.Signal(SIGTERM);
    EXPECT_EQ(second.WaitForExit(10), 0) << second.Output();
}

TEST(FirstRunProgram, AWindowNeverShownStoresNoPositionAndOneShownDoes)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    TempDir dir("first-run-minimized");
    const wxString exe = ProgramRun::MakePortableCopy(dir);
    struct Start
    {
        const char* what;
        bool minimizeOnRun; // without a tray: minimized, never on screen
        bool (*seen)(unsigned long window);
        int positionKeys;
    };
    const Start starts[] = {
        {"the first start, ended while minimized", true, ProgramWindows::IsMinimized, 0},
        {"the next start, shown", false, ProgramWindows::IsShown, 2},
    };
    // Both starts share the settings folder. A count of 0 after the first start shows that a
    // window never on screen stored no position.
    for (const Start& start : starts) {
        SCOPED_TRACE(start.what);
        {
            wxFileConfig settings("", "", dir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
            // The block ends the wxFileConfig before the program starts, so the program reads this
            // value.
            settings.Write("/Options/MinimizeOnRun", start.minimizeOnRun);
        }
        ProgramRun run(exe, {"--portable"});
        // seen is IsMinimized or IsShown and checks the main window's state before the program is
        // ended.
        ASSERT_TRUE(XWindows::WaitUntil(
            [&] { return start.seen(ProgramWindows::MainWindow(run.Pid())); }))
            << run.Output();
        run.Signal(SIGTERM);
        ASSERT_EQ(run.WaitForExit(10), 0) << run.Output();
        EXPECT_EQ(StoredPositionKeys(dir), start.positionKeys);
    }
}
