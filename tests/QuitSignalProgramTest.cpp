// The end of the session (SIGTERM) ends the real program in every state,
// also while it waits on a message about a damaged database or settings.
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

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
