// The test process plays the running instance (a hidden main window and the
// hand-over server); the real program, started for the same database, is the
// second start.
#include "MainFrame.h"
#include "MyApp.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/fileconf.h>

namespace
{
/// A start that handed over did its job; one that could not ends in its
/// initialisation (OnInit's `false`).
const int kHandedOver = 0;
const int kEndedInOnInit = 255;

class HandOver : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Ready()) << display.Problem();
        exe = ProgramRun::MakePortableCopy(dir);
        {
            wxFileConfig settings("", "", dir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
            settings.Write("/Options/ConfigOK", 1);
            settings.Write("/Stat/Runs", 5);
        }
        m_savedDbPath = wxGetApp().dbPath;
        wxGetApp().dbPath = dir / "notes2.db";
        ASSERT_TRUE(wxGetApp().CheckForSingleInstance(wxEmptyString));

        // Only the window itself: the hand-over needs nothing else of it.
        frame = new MainFrame;
        frame->wxFrame::Create(nullptr, wxID_ANY, "Tarnwick first instance");
        frame->Hide();
        m_savedMainFrame = theMainFrame;
        theMainFrame = frame;
        wxTheApp->SetTopWindow(frame);
    }

    void TearDown() override
    {
        if (!frame)
            return;
        wxTheApp->SetTopWindow(nullptr);
        theMainFrame = m_savedMainFrame;
        frame->Destroy();
        wxGetApp().ipcServer.reset();
        wxGetApp().singleInstanceChecker.reset();
        wxGetApp().dbPath = m_savedDbPath;
    }

    long RunsInSettings()
    {
        wxFileConfig settings("", "", dir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
        return settings.ReadLong("/Stat/Runs", -1);
    }

    /// Starts the program for the same database while this process is busy:
    /// it must say so in its message box and end; nothing changes here.
    void ExpectRefusedSecondStart()
    {
        ProgramRun second(exe, {"--portable"});
        // The box is the only window such a start shows, with the program's
        // name as its title.
        const unsigned long box = XWindows::WaitForWindow(second.Pid(), "Tarnwick");
        ASSERT_NE(box, 0u) << second.Output();
        EXPECT_TRUE(second.Running());
        XWindows::Close(box);
        EXPECT_TRUE(XWindows::WaitUntil([&] { return !second.Running(); }, 10));
        EXPECT_EQ(second.WaitForExit(1), kEndedInOnInit) << second.Output();
        EXPECT_FALSE(frame->IsShown());
    }

    PrivateDisplay display; ///< for the second starts' windows
    TempDir dir{"handover"};
    wxString exe;
    MainFrame* frame = nullptr;

private:
    wxString m_savedDbPath;
    MainFrame* m_savedMainFrame = nullptr;
};
} // namespace

TEST_F(HandOver, SecondStartShowsTheHiddenWindowAndEndsWithoutCounting)
{
    ASSERT_FALSE(frame->IsShown());
    ProgramRun second(exe, {"--portable"});
    EXPECT_TRUE(XWindows::WaitUntil([&] { return !second.Running(); }, 15));
    EXPECT_EQ(second.WaitForExit(1), kHandedOver) << second.Output();
    EXPECT_TRUE(XWindows::WaitUntil([&] { return frame->IsShown(); }, 5));
    EXPECT_EQ(RunsInSettings(), 5);
}

TEST_F(HandOver, SecondStartIsToldToRetryWhileAModalDialogIsOpen)
{
    {
        SCOPED_TRACE("modal dialog");
        wxDialog dialog(nullptr, wxID_ANY, "Options");
        bool stillModal = false;
        dialog.CallAfter([&] {
            ExpectRefusedSecondStart();
            stillModal = dialog.IsModal() && dialog.IsShown();
            dialog.EndModal(wxID_OK);
        });
        dialog.ShowModal();
        EXPECT_TRUE(stillModal) << "the dialog is left alone";
    }
    {
        SCOPED_TRACE("message box");
        frame->isModalDialogShown = true;
        ExpectRefusedSecondStart();
        frame->isModalDialogShown = false;
    }
    // Not busy any more: the next start is handed over.
    ProgramRun third(exe, {"--portable"});
    EXPECT_TRUE(XWindows::WaitUntil([&] { return frame->IsShown(); }, 15));
    EXPECT_TRUE(XWindows::WaitUntil([&] { return !third.Running(); }, 15));
    EXPECT_EQ(third.WaitForExit(1), kHandedOver) << third.Output();
}
