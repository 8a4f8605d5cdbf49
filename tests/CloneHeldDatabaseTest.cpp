// Clone and switch onto a database that another running Tarnwick works on:
// the clone is refused before anything is written, so the other instance's
// file stays as it was, and the user is told as a switch would tell.
#include "MainFrame.h"
#include "MyApp.h"
#include "Options/OPDatabase.h"
#include "Options/OptionsDlg.h"
#include "Utility/RecentDatabaseList.h"
#include "support/EventWait.h"
#include "support/FileBytes.h"
#include "support/OptionsDialogFixture.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/XWindows.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>

#include <csignal>
#include <map>
#include <string>

class CloneHeldDatabase : public OptionsDialogFixture
{
protected:
    void TearDown() override
    {
        OptionsDialogFixture::TearDown();
        wxGetApp().dbPath = dbPath;
    }
};

TEST_F(CloneHeldDatabase, TheHeldFileStaysAsItWasAndTheUserIsTold)
{
    // The other instance's windows stay off this test's screen.
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    AddNote("mine", "a note only this database has");
    Restart();

    struct Case
    {
        const char* what;
        /// Makes what the holder needs in its folder; the holder's extra environment.
        std::map<wxString, wxString> (*prepare)(const TempDir& folder, const TempDir& home);
    };
    const Case cases[] = {
        // Where this instance's per-user lock cannot see it: only the
        // database's own lock can.
        {"another home and runtime folder",
         [](const TempDir&, const TempDir& home) {
             return std::map<wxString, wxString>{{"HOME", home.Path()},
                                                 {"XDG_RUNTIME_DIR", home / "runtime"}};
         }},
        // No lock file can be made beside the database (a folder has its
        // name): only the per-user lock can.
        {"no lock file beside the database",
         [](const TempDir& folder, const TempDir&) {
             EXPECT_TRUE(wxMkdir(folder / "notes2.db.lock"));
             return std::map<wxString, wxString>{};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir heldDir("held"), otherHome("other-home");
        const wxString held = heldDir / "notes2.db";
        const std::map<wxString, wxString> env = c.prepare(heldDir, otherHome);
        ProgramRun holder(ProgramRun::MakePortableCopy(heldDir), {"--portable"}, env);
        ASSERT_NE(XWindows::WaitForWindow(holder.Pid(), "notes2\\.db"), 0u) << holder.Output();
        const std::string before = FileBytes(held);
        ASSERT_NE(before, "<missing>");

        dialogs.Answer<wxFileDialog>([held](wxFileDialog& chooser) {
            chooser.SetPath(held);
            return wxID_OK;
        });
        dialogs.Message(wxID_YES); // the file is there: replace it
        dialogs.Message(wxID_OK);  // it is held
        bool stillOpen = false;
        ASSERT_TRUE(RunOptions(wxID_PREFERENCES, [&](COptionsDlg& dialog) {
            ShowPage(dialog, "Database");
            Press(dialog.pDatabase->FindWindow(COPDatabase::ID_CLONE));
            EXPECT_TRUE(WaitUntilIdle()) << "the button was not handled to its end";
            stillOpen = dialog.IsModal();
        }, wxID_CANCEL));

        EXPECT_TRUE(FileBytes(held) == before) << "the other instance's file was written";
        ASSERT_EQ(dialogs.Count(), 3u) << "the chooser, the question, one message";
        EXPECT_EQ(dialogs.Shown(2).message,
                  "The database " + held + " is open in another running Tarnwick.\n"
                                           "Please work with it there or close it first.");
        EXPECT_TRUE(dialogs.Shown(2).style & wxICON_WARNING);
        EXPECT_TRUE(stillOpen) << "nothing switched, so the options stay";
        EXPECT_EQ(wxGetApp().dbPath, dbPath);
        EXPECT_TRUE(RecentDatabaseList::Load().Paths().empty());
        EXPECT_TRUE(frame->IsShown());

        EXPECT_TRUE(holder.Running());
        holder.Signal(SIGTERM);
        EXPECT_EQ(holder.WaitForExit(15), 0) << holder.Output(); // its saving quit
        dialogs.ForgetShown();
    }
}
