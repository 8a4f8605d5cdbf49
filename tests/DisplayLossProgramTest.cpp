// The display goes away under the real program while a note is being typed:
// the X server ends (a desktop that ends the session without a signal), or
// another program destroys the main window. Either way the program ends as
// at the end of the session: the text stored, the settings written, exit 0.
// A server that ends while a save waits for another program's lock leaves
// nobody to show the failure to: it goes to the standard error output, the
// text is kept in its file, and the program still ends.
#include "support/ExclusiveLockHolder.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/ProgramWindows.h"
#include "support/StoredNotes.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include "Core/MyDataProvider.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/textfile.h>

#include <csignal>
#include <functional>
#include <ostream>
#include <string>

using namespace ProgramWindows;

namespace
{
struct DisplayLoss
{
    const char* name;
    std::function<void(PrivateDisplay&, unsigned long window)> lose;
};

void PrintTo(const DisplayLoss& loss, std::ostream* out) { *out << loss.name; }

const DisplayLoss kLosses[] = {
    {"XServerEnds", [](PrivateDisplay& display, unsigned long) { display.KillServer(); }},
    {"MainWindowDestroyedFromOutside",
     [](PrivateDisplay&, unsigned long window) {
         RunCommand(wxString::Format("timeout 10 xdotool windowclose %lu", window));
     }},
};
} // namespace

class DisplayLossProgram : public testing::TestWithParam<DisplayLoss>
{
};

TEST_P(DisplayLossProgram, StoresTheTypedTextAndTheSettingsAndEndsCleanly)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    TempDir dir("display");
    const wxString exe = ProgramRun::MakePortableCopy(dir);
    {
        MyDataProvider store;
        ASSERT_TRUE(store.Open(dir / "notes2.db", wxString())); // note 1
    }
    ProgramRun run(exe, {"--portable"});
    unsigned long window = 0;
    ASSERT_TRUE(XWindows::WaitUntil([&] { return IsInFront(window = MainWindow(run.Pid())); }))
        << run.Output();
    RunCommand("timeout 60 xdotool type --delay 10 'typed before the end '");
    // Every key has reached the program before the display goes.
    ASSERT_TRUE(XWindows::ReachedProgram(window));

    GetParam().lose(display, window);
    EXPECT_EQ(run.WaitForExit(20), 0) << run.Output();
    EXPECT_TRUE(StoredNoteText(dir / "notes2.db", 1).StartsWith("typed before the end "))
        << StoredNoteText(dir / "notes2.db", 1);
    wxFileConfig settings("", "", dir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
    EXPECT_TRUE(settings.Exists("/Stat/Uses")) << "the settings of the run were not written";

    // The database and the hand-over were let go: the next start takes them.
    PrivateDisplay next;
    ASSERT_TRUE(next.Ready()) << next.Problem();
    ProgramRun again(exe, {"--portable"});
    EXPECT_TRUE(XWindows::WaitUntil([&] { return IsInFront(MainWindow(again.Pid())); }))
        << again.Output();
    again.Signal(SIGTERM);
    EXPECT_EQ(again.WaitForExit(10), 0) << again.Output();
}

INSTANTIATE_TEST_SUITE_P(Ways, DisplayLossProgram, testing::ValuesIn(kLosses),
                         [](const testing::TestParamInfo<DisplayLoss>& info) {
                             return std::string(info.param.name);
                         });

TEST(DisplayLossProgramLockWait, KeepsTheTextAndTellsTheStandardErrorWhenTheServerEndsMeanwhile)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    TempDir dir("lockwait");
    const wxString exe = ProgramRun::MakePortableCopy(dir);
    const wxString db = dir / "notes2.db";
    {
        MyDataProvider store;
        ASSERT_TRUE(store.Open(db, wxString())); // note 1, shown at the start
        ASSERT_GT(store.AddNote(0, 2, "second", "two", 1), 0);
    }
    ProgramRun run(exe, {"--portable"});
    unsigned long window = 0;
    ASSERT_TRUE(XWindows::WaitUntil([&] { return IsInFront(window = MainWindow(run.Pid())); }))
        << run.Output();
    RunCommand("timeout 60 xdotool type --delay 10 'typed during the lock '");
    ASSERT_TRUE(XWindows::ReachedProgram(window));

    ExclusiveLockHolder holder(db);
    ASSERT_TRUE(holder.Held());
    // To the next note: the typed text is saved first, and the save waits a
    // minute for the lock.
    RunCommand("timeout 10 xdotool key alt+Down");
    ASSERT_TRUE(XWindows::WaitUntil([&] { return WaitsForALock(run.Pid()); })) << run.Output();
    display.KillServer();

    // The wait runs out, then the program ends without waiting again.
    EXPECT_EQ(run.WaitForExit(90), 0) << run.Output();
    const wxString output = run.Output();
    EXPECT_TRUE(output.Contains("database is locked")) << output;
    EXPECT_TRUE(output.Contains("Its text is kept in")) << output;
    wxArrayString kept;
    wxDir::GetAllFiles(dir.Path(), &kept, "notes2 - unsaved text - *", wxDIR_FILES);
    ASSERT_EQ(kept.size(), 1u) << output;
    wxTextFile keptFile(kept[0]);
    ASSERT_TRUE(keptFile.Open());
    EXPECT_TRUE(keptFile.GetFirstLine().StartsWith("typed during the lock ")) << keptFile.GetFirstLine();
}
