// The very first start of the real program, with its language question and
// welcome box, and the first showing of its window after them, whichever way
// the window comes up: it comes with its menu bar, and the toolkit has no
// warning to print on the way.
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/ProgramSettings.h"
#include "support/ProgramWindows.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include <csignal>
#include <ostream>

using namespace ProgramWindows;

namespace
{
enum class Way
{
    TrayIconClick,
    HotKey,
    RestoredByWindowManager,
    SecondStart,
    ShownAtStart,
};

struct FirstShow
{
    const char* name;
    bool tray;
    long minimizeOnRun;
    Way way;
};

void PrintTo(const FirstShow& show, std::ostream* out) { *out << show.name; }

const FirstShow kFirstShows[] = {
    {"TrayIconClick", true, 1, Way::TrayIconClick},
    {"HotKeyFromTheTray", true, 1, Way::HotKey},
    {"HotKeyWithoutTray", false, 1, Way::HotKey},
    {"RestoredByWindowManager", false, 1, Way::RestoredByWindowManager},
    {"SecondStart", true, 1, Way::SecondStart},
    {"ShownAtStart", false, 0, Way::ShownAtStart},
    {"ShownAtStartWithTray", true, 0, Way::ShownAtStart},
};

class FirstShowProgram : public testing::TestWithParam<FirstShow>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Ready()) << display.Problem();
        if (GetParam().tray) {
            ASSERT_TRUE(display.StartTray());
        }
        exe = ProgramRun::MakePortableCopy(dir, "tarnwick", true); // with the language question
        wxFileConfig settings("", "", dir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
        settings.DeleteEntry("/Stat/Runs"); // with the welcome box
        settings.Write("/Options/MinimizeOnRun", GetParam().minimizeOnRun);
    }

    /// Answers the language question and the welcome box as a new user does.
    void AnswerFirstStart(ProgramRun& run)
    {
        for (const char* title : {"^Tarnwick:  Language$", "^Welcome to Tarnwick$"}) {
            const unsigned long box = XWindows::WaitForWindow(run.Pid(), title);
            ASSERT_NE(box, 0u) << title << "\n" << run.Output();
            XWindows::PressKeys(box, "Return");
        }
    }

    /// Waits until the window may be asked for, then asks for it.
    void ShowWindow(ProgramRun& run)
    {
        unsigned long icon = 0;
        if (GetParam().tray && GetParam().minimizeOnRun) {
            ASSERT_TRUE(XWindows::WaitUntil([&] { return (icon = TrayIcon(run.Pid())) != 0; }))
                << run.Output();
        } else if (GetParam().minimizeOnRun) {
            ASSERT_TRUE(XWindows::WaitUntil([&] { return IsMinimized(MainWindow(run.Pid())); }))
                << run.Output();
        }
        switch (GetParam().way) {
        case Way::TrayIconClick:
            Click(icon, 1);
            break;
        case Way::HotKey:
            Keys("alt+s");
            break;
        case Way::RestoredByWindowManager:
            RunCommand(wxString::Format("timeout 10 xdotool windowactivate %lu",
                                        MainWindow(run.Pid())));
            break;
        case Way::SecondStart: {
            // It hands over to the running one and ends.
            ProgramRun second(exe, {"--portable"});
            EXPECT_TRUE(XWindows::WaitUntil([&] { return !second.Running(); })) << second.Output();
            break;
        }
        case Way::ShownAtStart:
            break;
        }
    }

    /// Opens the first menu of the menu bar with F10, as the keyboard does,
    /// and tells how far below the window's top edge it drops: the height of
    /// the bar. 0 when no menu opens: GTK offers F10 only to a bar it shows.
    long MenuBarHeight(ProgramRun& run, unsigned long window)
    {
        XWindows::PressKeys(window, "F10");
        unsigned long menu = 0;
        if (!XWindows::WaitUntil([&] { return (menu = OpenMenu(run.Pid())) != 0; }, 10))
            return 0;
        const long height = Top(menu) - Top(window);
        Keys("Escape");
        EXPECT_TRUE(XWindows::WaitUntil([&] { return OpenMenu(run.Pid()) == 0; }, 10));
        return height;
    }

    PrivateDisplay display;
    TempDir dir{"first-show"};
    wxString exe;
};
} // namespace

TEST_P(FirstShowProgram, TheWindowHasItsMenuBarAndNothingIsWarned)
{
    ProgramRun run(exe, {"--portable"});
    AnswerFirstStart(run);
    ShowWindow(run);
    unsigned long window = 0;
    ASSERT_TRUE(XWindows::WaitUntil([&] { return (window = MainWindow(run.Pid())) != 0; }))
        << run.Output();
    ASSERT_TRUE(WaitUntilReadyForKeys(run.Pid(), window)) << run.Output();
    EXPECT_GE(MenuBarHeight(run, window), 15) << "no menu bar, or one without room for its titles";
    run.Signal(SIGTERM);
    EXPECT_EQ(run.WaitForExit(10), 0) << run.Output();
    for (const char* warning : {"Gtk-", "GLib", "CRITICAL", "WARNING"})
        EXPECT_FALSE(run.Output().Contains(warning)) << run.Output();
}

INSTANTIATE_TEST_SUITE_P(Ways, FirstShowProgram, testing::ValuesIn(kFirstShows),
                         [](const testing::TestParamInfo<FirstShow>& info) {
                             return std::string(info.param.name);
                         });
