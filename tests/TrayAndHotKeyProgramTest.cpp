// The real program resident in the notification area of a display of its
// own: the tray icon, its menu and clicks, and the system-wide hot key with
// another program in front.
#include "support/NamelessXProgram.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/ProgramSettings.h"
#include "support/ProgramWindows.h"
#include "support/StoredNotes.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <csignal>
#include <functional>

using namespace ProgramWindows;

namespace
{
// Each test runs a portable copy of the program on its own display, with settings written into the
// copy's folder before it starts.
class Resident : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Ready()) << display.Problem();
        // The copy lives in dir, where Set and the stored notes checked at the end are found.
        exe = ProgramRun::MakePortableCopy(dir);
        Set("/Options/MinimizeOnRun", 1); // into the tray
        // Lets the tray menu's Exit end the program with no question box to answer.
        Set("/Options/ConfirmationExit", 0);
    }
    void Set(const wxString& key, long value) { WriteProgramSetting(dir.Path(), key, value); }

    /// The main window now: a window started into the tray has none on the
    /// screen until it is first shown.
    bool Shown(ProgramRun& run) { return IsShown(MainWindow(run.Pid())); }
    bool InFront(ProgramRun& run) { return IsInFront(MainWindow(run.Pid())); }
    /// The tray icon's menu is shown.
    bool MenuOpen(ProgramRun& run)
    {
        // Lists the program's visible windows with xdotool and looks for one typed as a popup
        // menu; the timeout bounds a stuck X call.
        return RunCommand(wxString::Format("timeout 10 sh -c 'for w in $(xdotool search --onlyvisible --pid %d); do xprop -id $w _NET_WM_WINDOW_TYPE; done'",
                                           static_cast<int>(run.Pid())))
            .Contains("_NET_WM_WINDOW_TYPE_POPUP_MENU");
    }
    /// The program has read and handled every key sent before, and the
    /// window manager has done what it asked for then (a window to show).
    bool CaughtUp(unsigned long programWindow)
    {
        // Both are needed: the program has handled the keys, and any show or hide it asked for has
        // reached the screen.
        return XWindows::ReachedProgram(programWindow) && XWindows::WindowManagerCaughtUp();
    }
    unsigned long WaitForTrayIcon(ProgramRun& run)
    {
        unsigned long icon = 0;
        // The icon is assigned inside the predicate, so the id found last is returned, or 0 with
        // the program's output reported.
        EXPECT_TRUE(XWindows::WaitUntil([&] { return (icon = TrayIcon(run.Pid())) != 0; }))
            << run.Output();
        return icon;
    }
    /// Starts another program with a window of its own in front: a copy of
    /// ours under another name, over another database, without a hot key.
    unsigned long StartOtherProgram(std::unique_ptr<ProgramRun>& run, bool withHotKey = false)
    {
        // The copy is named "othertool" in otherDir, which the excluded-program filter below
        // matches by path.
        otherExe = ProgramRun::MakePortableCopy(otherDir, "othertool");
        // Without this the copy would try to take Alt+S too; the held-hot-key test passes true for
        // just that.
        if (!withHotKey)
            WriteProgramSetting(otherDir.Path(), "/Options/HotKey", 0L);
        run = std::make_unique<ProgramRun>(otherExe, std::vector<wxString>{"--portable"});
        unsigned long window = 0;
        EXPECT_TRUE(XWindows::WaitUntil([&] { return IsInFront(window = MainWindow(run->Pid())); }))
            << run->Output();
        return window;
    }
    void End(ProgramRun& run)
    {
        // SIGTERM with an exit code of 0 expected means the program shuts down cleanly on it.
        run.Signal(SIGTERM);
        EXPECT_EQ(run.WaitForExit(10), 0) << run.Output();
    }

    PrivateDisplay display;
    TempDir dir{"resident"};
    TempDir otherDir{"other-program"};
    wxString exe, otherExe;
};
} // namespace

TEST_F(Resident, StartsInTheTrayAndALeftClickOnTheIconTogglesTheWindow)
{
    ASSERT_TRUE(display.StartTray());
    ProgramRun run(exe, {"--portable"});
    const unsigned long icon = WaitForTrayIcon(run);
    ASSERT_NE(icon, 0u);
    // Started into the tray, the window is neither shown nor minimized.
    EXPECT_FALSE(Shown(run));
    EXPECT_FALSE(IsMinimized(MainWindow(run.Pid()))) << "hidden in the tray, not minimized";

    // Button 1 is a left click; three clicks show, hide and show again.
    Click(icon, 1);
    EXPECT_TRUE(XWindows::WaitUntil([&] { return InFront(run); }, 10));
    Click(icon, 1);
    EXPECT_TRUE(XWindows::WaitUntil([&] { return !Shown(run); }, 10));
    Click(icon, 1);
    EXPECT_TRUE(XWindows::WaitUntil([&] { return InFront(run); }, 10));
    End(run);
}

TEST_F(Resident, TheTrayMenuOpensTheWindowAndExits)
{
    ASSERT_TRUE(display.StartTray());
    ProgramRun run(exe, {"--portable"});
    const unsigned long icon = WaitForTrayIcon(run);
    ASSERT_NE(icon, 0u);

    // Button 3 opens the icon's menu; the keys below are only pressed once it is open, or they
    // would go elsewhere.
    Click(icon, 3);
    ASSERT_TRUE(XWindows::WaitUntil([&] { return MenuOpen(run); }, 10)) << "the menu did not open";
    Keys("o"); // "&Open Main Window"
    EXPECT_TRUE(XWindows::WaitUntil([&] { return InFront(run); }, 10));

    Click(icon, 3);
    ASSERT_TRUE(XWindows::WaitUntil([&] { return MenuOpen(run); }, 10)) << "the menu did not open";
    Keys("x"); // "E&xit"
    EXPECT_EQ(run.WaitForExit(10), 0) << run.Output();
}

TEST_F(Resident, WithoutANotificationAreaTheWindowWaitsMinimizedUntilOneStarts)
{
    // No tray was started, so there is no notification area to go into.
    ProgramRun run(exe, {"--portable"});
    unsigned long window = 0;
    EXPECT_TRUE(XWindows::WaitUntil([&] { return IsMinimized(window = MainWindow(run.Pid())); }, 10))
        << "never out of reach";
    ASSERT_TRUE(display.StartTray());
    const unsigned long icon = WaitForTrayIcon(run);
    ASSERT_NE(icon, 0u);
    // Once the tray is there, the window leaves the minimized state for the tray: not minimized
    // and not shown.
    EXPECT_TRUE(XWindows::WaitUntil([&] { return !IsMinimized(window) && !Shown(run); }, 10))
        << "into the tray once there is one";
    Click(icon, 1);
    EXPECT_TRUE(XWindows::WaitUntil([&] { return InFront(run); }, 10));
    End(run);
}

// A panel that crashes takes the notification area and the icon with it; a
// panel started again brings them back. Whatever way the window goes to the
// tray, it follows both: minimized while there is none, in the tray again
// once there is one.
TEST_F(Resident, WhenTheTrayGoesTheWindowStaysWithinReachUntilItIsBack)
{
    ASSERT_TRUE(display.StartTray());
    ProgramRun run(exe, {"--portable"}); // into the tray
    unsigned long icon = WaitForTrayIcon(run);
    ASSERT_NE(icon, 0u);
    // The two states every step below tells apart: minimized with no tray, hidden in the tray with
    // one.
    const auto minimized = [&] { return IsMinimized(MainWindow(run.Pid())); };
    const auto inTray = [&] { return !Shown(run) && !IsMinimized(MainWindow(run.Pid())); };
    ASSERT_TRUE(inTray());

    display.KillTray();
    EXPECT_TRUE(XWindows::WaitUntil(minimized, 10)) << "hidden in the tray that went";
    ASSERT_TRUE(display.StartTray());
    icon = WaitForTrayIcon(run);
    EXPECT_TRUE(XWindows::WaitUntil(inTray, 10)) << "into the tray that came back";

    struct Way
    {
        const char* name;
        std::function<void(unsigned long window)> hide;
    };
    // Each way is tried with the window first brought in front by the icon and the tray killed
    // just before hiding, so the hide happens with no tray.
    const Way ways[] = {
        {"Esc", [](unsigned long window) { XWindows::PressKeys(window, "Escape"); }},
        {"the close button", [](unsigned long window) { XWindows::Close(window); }},
        {"Minimize to tray",
         [&](unsigned long window) {
             // Opens the menu bar's menu with mnemonic f, waits for it, then picks its item with
             // mnemonic m.
             XWindows::PressKeys(window, "alt+f");
             ASSERT_TRUE(XWindows::WaitUntil([&] { return OpenMenu(run.Pid()) != 0; }, 10));
             Keys("m");
         }},
        {"the hot key", [](unsigned long) { Keys("alt+s"); }},
    };
    for (const Way& way : ways) {
        Click(icon, 1);
        ASSERT_TRUE(XWindows::WaitUntil([&] { return InFront(run); }, 10)) << way.name;
        display.KillTray();
        // The window id is looked up afresh for each way.
        way.hide(MainWindow(run.Pid()));
        EXPECT_TRUE(XWindows::WaitUntil(minimized, 10)) << way.name << " without a tray";
        ASSERT_TRUE(display.StartTray());
        // A restarted tray gives the program a new icon window, so the old id is no longer
        // clicked.
        icon = WaitForTrayIcon(run);
        EXPECT_TRUE(XWindows::WaitUntil(inTray, 10)) << way.name << ": the tray came back";
    }
    End(run);
}

TEST_F(Resident, AltSTogglesTheWindowOncePerPressAndTypingGoesToIt)
{
    ASSERT_TRUE(display.StartTray());
    ProgramRun run(exe, {"--portable"});
    const unsigned long icon = WaitForTrayIcon(run);
    ASSERT_NE(icon, 0u);
    std::unique_ptr<ProgramRun> other;
    // The other program's window starts in front, so the hot key has something to come back from.
    const unsigned long otherWindow = StartOtherProgram(other);

    Keys("alt+s");
    ASSERT_TRUE(XWindows::WaitUntil([&] { return InFront(run); }, 10));
    // Typed into our window while it is in front; it is checked at the end as the start of note 1.
    RunCommand("timeout 20 xdotool type --delay 20 'typed '");
    Keys("alt+s");
    EXPECT_TRUE(XWindows::WaitUntil([&] { return !Shown(run); }, 10));
    EXPECT_TRUE(XWindows::WaitUntil([&] { return IsInFront(otherWindow); }, 10));

    // Held down, the key repeats: still one press, one toggle.
    RunCommand("timeout 10 xdotool keydown alt+s sleep 1.5 keyup alt+s");
    // The icon window belongs to the program, so reaching it shows the repeated presses were
    // handled before the state is checked.
    ASSERT_TRUE(CaughtUp(icon)) << "the key was not handled";
    EXPECT_TRUE(XWindows::WaitUntil([&] { return InFront(run); }, 10));
    // Checking again after catching up shows the repeats did not toggle the window back.
    ASSERT_TRUE(CaughtUp(icon));
    EXPECT_TRUE(InFront(run)) << "toggled once";
    RunCommand("timeout 10 xdotool keydown alt+s sleep 1.5 keyup alt+s");
    ASSERT_TRUE(CaughtUp(icon)) << "the key was not handled";
    EXPECT_TRUE(XWindows::WaitUntil([&] { return !Shown(run); }, 10));
    ASSERT_TRUE(CaughtUp(icon));
    EXPECT_FALSE(Shown(run)) << "toggled once";

    End(run);
    End(*other);
    // Both programs are ended first so note 1 is read from notes2.db as stored.
    EXPECT_TRUE(StoredNoteText(dir / "notes2.db", 1).StartsWith("typed "));
}

TEST_F(Resident, AltSDoesNothingWhileAnExcludedProgramIsInFront)
{
    ASSERT_TRUE(display.StartTray());
    // One program names its process in its window; the other's window names
    // none, and the X server tells its process.
    for (const bool namesItsProcess : {true, false}) {
        std::unique_ptr<ProgramRun> other;
        std::unique_ptr<NamelessXProgram> nameless;
        if (!namesItsProcess)
            nameless = std::make_unique<NamelessXProgram>("excluded");
        // The filter is rewritten before each run, with patterns ending in "*": the copy's path,
        // plus the nameless program's path in the second run.
        WriteProgramSetting(dir.Path(), "/Options/HotKeyAppsFilter",
                            wxString("/usr/bin/gedit*") + otherDir.Path() + "/othertool*" +
                                (nameless ? nameless->Path() + "*" : wxString()));
        // Started after the filter is written, so it reads this run's filter.
        ProgramRun run(exe, {"--portable"});
        const unsigned long icon = WaitForTrayIcon(run);
        ASSERT_NE(icon, 0u);
        unsigned long otherWindow = 0;
        if (namesItsProcess) {
            otherWindow = StartOtherProgram(other);
        } else {
            ASSERT_NE(otherWindow = nameless->WaitForWindow(), 0u);
            ASSERT_TRUE(nameless->NamesNoProcess(otherWindow));
            // The nameless window is activated with xdotool and waited for until it is in front.
            RunCommand(wxString::Format("timeout 10 xdotool windowactivate %lu", otherWindow));
            ASSERT_TRUE(XWindows::WaitUntil([&] { return IsInFront(otherWindow); }, 10));
        }

        Keys("alt+s");
        ASSERT_TRUE(CaughtUp(icon)) << "the key was not handled";
        // After the key was handled, our window must still be hidden and the other program still
        // in front.
        EXPECT_FALSE(Shown(run)) << (namesItsProcess ? "named" : "found by the X server");
        EXPECT_TRUE(IsInFront(otherWindow));
        End(run);
        if (other)
            End(*other);
    }
}

TEST_F(Resident, AHotKeyHeldByAnotherProgramIsReportedAndTheProgramGoesOn)
{
    ASSERT_TRUE(display.StartTray());
    std::unique_ptr<ProgramRun> other;
    // The other copy takes Alt+S first, so this program's registration fails.
    StartOtherProgram(other, true); // holds Alt+S
    ProgramRun run(exe, {"--portable"});
    unsigned long box = 0;
    // The failure shows as a box titled "Error"; Return closes it.
    EXPECT_TRUE(XWindows::WaitUntil([&] { return (box = Box(run.Pid(), "Error")) != 0; }, 15))
        << "the failed registration is reported";
    Keys("Return");
    EXPECT_TRUE(XWindows::WaitUntil([&] { return Box(run.Pid(), "Error") == 0; }, 10));
    // Despite the failed hot key, the tray icon still works.
    const unsigned long icon = WaitForTrayIcon(run);
    Click(icon, 1);
    EXPECT_TRUE(XWindows::WaitUntil([&] { return InFront(run); }, 10));
    End(run);
    End(*other);
}

TEST_F(Resident, TheWindowComesUpWithoutToolkitWarnings)
{
    // No tray is started here; both start modes are checked.
    for (const long minimized : {0L, 1L}) {
        Set("/Options/MinimizeOnRun", minimized); // no tray: minimized instead
        ProgramRun run(exe, {"--portable"});
        unsigned long window = 0;
        ASSERT_TRUE(XWindows::WaitUntil(
            [&] {
                window = MainWindow(run.Pid());
                return minimized ? IsMinimized(window) : IsInFront(window);
            },
            20))
            << run.Output();
        if (!minimized) {
            Keys("alt+s"); // no tray: minimized, not hidden
            EXPECT_TRUE(XWindows::WaitUntil([&] { return IsMinimized(window); }, 10));
        }
        // The second Alt+S brings the window back in front from minimized.
        Keys("alt+s");
        EXPECT_TRUE(XWindows::WaitUntil([&] { return InFront(run); }, 10));
        End(run);
        // Toolkit warnings on the program's output contain "Gtk-" or "CRITICAL".
        EXPECT_FALSE(run.Output().Contains("Gtk-")) << run.Output();
        EXPECT_FALSE(run.Output().Contains("CRITICAL")) << run.Output();
    }
}
