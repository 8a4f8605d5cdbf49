// The end of the session (SIGTERM) ends the real program in every state,
// also while it waits on a message about a damaged database or settings, and
// within a few seconds while another program holds the database locked: a
// session manager does not wait a minute, and the text must be in its file
// before it kills the program.
#include "support/ExclusiveLockHolder.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/ProgramWindows.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/stopwatch.h>

#include <csignal>
#include <functional>
#include <ostream>
#include <sys/stat.h>

namespace
{
struct DamagedStart
{
    const char* name;
    std::function<void(const TempDir&)> prepare;
};

void PrintTo(const DamagedStart& start, std::ostream* out) { *out << start.name; }

const DamagedStart kDamagedStarts[] = {
    {"TableWithoutItsColumns",
     [](const TempDir& dir) {
         RunCommand("sqlite3 '" + dir / "notes2.db" +
                    "' 'create table notes3(id INTEGER PRIMARY KEY,name TEXT)'");
     }},
    {"FolderInPlaceOfTheDatabase",
     [](const TempDir& dir) { mkdir((dir / "notes2.db").fn_str(), 0700); }},
    {"SettingsTheToolkitWarnsAbout",
     [](const TempDir& dir) {
         wxFileConfig settings("", "", dir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
         settings.Write("/Layout/SelDlg/IsMaximized", 7);
     }},
};
} // namespace

class QuitSignalProgram : public testing::TestWithParam<DamagedStart>
{
};

TEST_P(QuitSignalProgram, EndsWhileAMessageWaitsForAnAnswer)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    TempDir dir("damaged");
    const wxString exe = ProgramRun::MakePortableCopy(dir);
    GetParam().prepare(dir);

    ProgramRun run(exe, {"--portable"});
    // The message box beside (or before) the main window.
    ASSERT_NE(XWindows::WaitForWindow(run.Pid(), "^Tarnwick (Error|Warning)$", 20), 0u)
        << run.Output();
    run.Signal(SIGTERM);
    EXPECT_NE(run.WaitForExit(10), -1) << "still running 10 s after SIGTERM\n" << run.Output();
}

INSTANTIATE_TEST_SUITE_P(States, QuitSignalProgram, testing::ValuesIn(kDamagedStarts),
                         [](const testing::TestParamInfo<DamagedStart>& info) {
                             return std::string(info.param.name);
                         });

TEST(QuitSignalProgramTyping, KeysTypedJustBeforeTheSignalAreSaved)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    TempDir dir("typing");
    const wxString exe = ProgramRun::MakePortableCopy(dir);
    ProgramRun run(exe, {"--portable"});
    const unsigned long window = XWindows::WaitForWindow(run.Pid(), "notes2\\.db");
    ASSERT_NE(window, 0u) << run.Output();
    // Fast typing, and the signal the moment the last key has been sent.
    const wxString typed = wxString('x', 3000);
    RunCommand(wxString::Format("timeout 60 xdotool windowactivate --sync %lu key ctrl+End "
                                "type --delay 1 '%s'",
                                window, typed));
    run.Signal(SIGTERM);
    // Every key is read before the quit: on a busy machine the 3,000 of them
    // take many seconds.
    ASSERT_EQ(run.WaitForExit(90), 0) << run.Output();
    const wxString stored =
        RunCommand("sqlite3 '" + dir / "notes2.db" + "' 'SELECT note FROM notes3 WHERE id=1'");
    EXPECT_TRUE(stored.Contains(typed)) << "stored " << stored.Freq('x') << " of 3000 keys";
}

namespace
{
struct LockedEnd
{
    const char* name;
    bool saveWaiting; ///< a save already waits for the lock when the signal comes
};

void PrintTo(const LockedEnd& end, std::ostream* out) { *out << end.name; }

const LockedEnd kLockedEnds[] = {{"TextTyped", false}, {"SaveWaitingForTheLock", true}};
} // namespace

class QuitSignalProgramLocked : public testing::TestWithParam<LockedEnd>
{
};

TEST_P(QuitSignalProgramLocked, EndsWithinSecondsAndKeepsTheText)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    TempDir dir("locked-end");
    const wxString exe = ProgramRun::MakePortableCopy(dir);
    const wxString db = dir / "notes2.db";
    ProgramRun run(exe, {"--portable"});
    unsigned long window = 0;
    ASSERT_TRUE(XWindows::WaitUntil(
        [&] { return ProgramWindows::IsInFront(window = ProgramWindows::MainWindow(run.Pid())); }))
        << run.Output();
    RunCommand("timeout 60 xdotool type --delay 10 'typed under the lock '");
    ASSERT_TRUE(XWindows::ReachedProgram(window));
    ExclusiveLockHolder holder(db);
    ASSERT_TRUE(holder.Held());
    if (GetParam().saveWaiting) {
        // A new note: the typed text is stored first, and that waits.
        RunCommand("timeout 10 xdotool key ctrl+n");
        ASSERT_TRUE(XWindows::WaitUntil([&] { return ProgramWindows::WaitsForALock(run.Pid()); }))
            << run.Output();
    }
    const wxStopWatch clock;
    run.Signal(SIGTERM);
    EXPECT_EQ(run.WaitForExit(60), 0) << run.Output();
    EXPECT_LT(clock.Time(), 10000) << "the program waited out the lock";
    wxArrayString kept;
    wxDir::GetAllFiles(dir.Path(), &kept, "notes2 - unsaved text - *", wxDIR_FILES);
    ASSERT_EQ(kept.size(), 1u) << run.Output();
    EXPECT_TRUE(RunCommand("cat '" + kept[0] + "'").Contains("typed under the lock "))
        << run.Output();
}

INSTANTIATE_TEST_SUITE_P(Ways, QuitSignalProgramLocked, testing::ValuesIn(kLockedEnds),
                         [](const testing::TestParamInfo<LockedEnd>& info) {
                             return std::string(info.param.name);
                         });
