// One instance per database across a switch: a database that another running
// instance has open is refused, and the instance lock and hand-over socket
// follow the database this instance switched to.
#include "Core/MyTWTreeCtrl.h"
#include "DatabaseFixture.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/XWindows.h"

#include <wx/fileconf.h>

#include <csignal>

namespace
{
const int kHandedOver = 0; ///< the start did its job

/// A portable copy of the program whose settings name `db` as its database.
wxString CopyAimedAt(const TempDir& dir, const wxString& db)
{
    const wxString exe = ProgramRun::MakePortableCopy(dir);
    wxFileConfig settings("", "", dir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
    settings.Write("/Options/PortableDBPath", db);
    return exe;
}
} // namespace

class DatabaseSwitchInstance : public DatabaseFixture
{
};

TEST_F(DatabaseSwitchInstance, HeldDatabaseIsRefusedAndTheLockMovesWithASwitch)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    TempDir heldDir("held"), newDir("switched"), secondDir("second"), thirdDir("third");
    TempDir otherHome("other-home");
    const wxString held = heldDir / "notes2.db";
    // Started with another home and runtime folder, where this instance's
    // per-user lock cannot see it: the database's own lock must.
    ProgramRun holder(ProgramRun::MakePortableCopy(heldDir), {"--portable"},
                      {{"HOME", otherHome.Path()}, {"XDG_RUNTIME_DIR", otherHome / "runtime"}});
    ASSERT_NE(XWindows::WaitForWindow(holder.Pid(), "notes2\\.db"), 0u) << holder.Output();

    ASSERT_TRUE(wxGetApp().CheckForSingleInstance(wxEmptyString)) << "this one has " << dbPath;
    OpenFrame();
    SwitchMenu();
    wxString told;
    {
        DialogScript dialogs;
        dialogs.Message(wxID_OK);
        frame->SwitchDatabase(held);
        told = dialogs.Last().message;
    }
    EXPECT_TRUE(told.Contains("another running Tarnwick")) << told;
    EXPECT_EQ(wxGetApp().dbPath, dbPath) << "nothing changed";
    EXPECT_EQ(Recent(), "");
    EXPECT_FALSE(Settings().HasEntry("/Options/DBPath"));
    EXPECT_EQ(MenuLabels().size(), 0u);
    EXPECT_EQ(frame->treeCtrl->GetCount(), 1u);

    const wxString switched = newDir / "new.db";
    frame->SwitchDatabase(switched);
    ASSERT_EQ(wxGetApp().dbPath, switched);
    frame->Hide();
    ProgramRun second(CopyAimedAt(secondDir, switched), {"--portable"});
    EXPECT_TRUE(XWindows::WaitUntil([&] { return !second.Running(); }, 15));
    EXPECT_EQ(second.WaitForExit(1), kHandedOver) << second.Output();
    EXPECT_TRUE(WaitFor([&] { return frame->IsShown(); })) << "reached this instance";

    ProgramRun third(CopyAimedAt(thirdDir, dbPath), {"--portable"});
    EXPECT_NE(XWindows::WaitForWindow(third.Pid(), "notes2\\.db"), 0u) << third.Output();
    EXPECT_TRUE(third.Running()) << "the old database is free for its own instance";

    for (ProgramRun* run : {&holder, &third}) {
        run->Signal(SIGTERM);
        EXPECT_EQ(run->WaitForExit(15), 0) << run->Output(); // the saving quit, on a busy machine
    }
}
