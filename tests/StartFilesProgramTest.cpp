// The real program started on what it finds where its files live: files of
// the user's beside the settings and the database, whatever their names,
// stay while leftovers of its own killed writers go; settings that are no
// file hold no start up; settings reached through a link stay behind it.
#include "support/Leftovers.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>

#include <csignal>
#include <sys/stat.h>

namespace
{
const char* const kMainWindow = "notes2\\.db";

class StartFiles : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(display.Ready()) << display.Problem(); }

    /// A portable copy in `program` whose database lies in `dbFolder`.
    wxString CopyWithDatabaseIn(const TempDir& dbFolder)
    {
        const wxString exe = ProgramRun::MakePortableCopy(program);
        wxFileConfig settings("", "", program / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
        settings.Write("/Options/PortableDBPath", dbFolder / "notes2.db");
        return exe;
    }

    /// Starts `exe` until its main window shows, then ends it with SIGTERM.
    static void StartAndQuit(const wxString& exe)
    {
        ProgramRun run(exe, {"--portable"});
        ASSERT_NE(XWindows::WaitForWindow(run.Pid(), kMainWindow), 0u) << run.Output();
        run.Signal(SIGTERM);
        EXPECT_EQ(run.WaitForExit(10), 0) << run.Output();
    }

    PrivateDisplay display;
    TempDir program{"start-program"};
};
} // namespace

TEST_F(StartFiles, AStartRemovesOnlyWhatItsOwnKilledWritersLeft)
{
    TempDir dbFolder("start-db");
    const wxString exe = CopyWithDatabaseIn(dbFolder);
    const PlantedLeftovers inDataFolder(program.Path() + "/", "tarnwick3.cfg");
    const PlantedLeftovers inDatabaseFolder(dbFolder.Path() + "/", "notes2.db");
    StartAndQuit(exe);
    inDataFolder.ExpectSwept("data folder");
    inDatabaseFolder.ExpectSwept("database's folder");
}

// A pipe would hold the reading start for good, and replacing it would take
// away what the user put there: the user is told, and nothing changes.
TEST_F(StartFiles, SettingsThatAreAPipeAreNamedAndLeftAsTheyAre)
{
    TempDir dbFolder("start-db");
    const wxString exe = CopyWithDatabaseIn(dbFolder);
    const wxString settings = program / "tarnwick3.cfg";
    ASSERT_TRUE(wxRemoveFile(settings));
    ASSERT_EQ(mkfifo(settings.fn_str(), 0600), 0);
    ProgramRun run(exe, {"--portable"});
    const unsigned long box = XWindows::WaitForWindow(run.Pid(), "^Tarnwick$", 20);
    ASSERT_NE(box, 0u) << "the start waits on the pipe: " << run.Output();
    EXPECT_TRUE(run.Output().Contains("The settings file '" + settings + "' is not a regular file"))
        << run.Output();
    XWindows::PressKeys(box, "Return");
    EXPECT_NE(run.WaitForExit(10), -1) << run.Output();
    EXPECT_TRUE(IsPipe(settings));
    EXPECT_FALSE(wxFileExists(dbFolder / "notes2.db")) << "nothing was started";
}

// Settings kept with the user's other dotfiles, behind a link: the link
// stays a link and the file it leads to holds what the run wrote.
TEST_F(StartFiles, SettingsBehindALinkAreWrittenWhereTheLinkLeads)
{
    TempDir dbFolder("start-db"), dotfiles("start-dotfiles");
    const wxString exe = CopyWithDatabaseIn(dbFolder);
    const wxString settings = program / "tarnwick3.cfg";
    const wxString kept = dotfiles / "tarnwick3.cfg";
    ASSERT_TRUE(wxRenameFile(settings, kept));
    ASSERT_EQ(symlink(kept.fn_str(), settings.fn_str()), 0);
    StartAndQuit(exe);
    EXPECT_TRUE(IsLink(settings)) << "the link was replaced by a file";
    wxFileConfig written("", "", kept, "", wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(written.ReadLong("/Stat/Runs", 0), 2) << "the run was counted where the link leads";
    EXPECT_EQ(written.ReadLong("/Options/ConfigOK", 0), 1);
}
