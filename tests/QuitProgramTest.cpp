// Ending the real program: the close button, Exit, and the end of the session
// (SIGTERM) during a box or a drag; nothing typed is ever lost. (Damaged
// starts and fast typing: QuitSignalProgramTest.)
#include "Core/MyDataProvider.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/ProgramSettings.h"
#include "support/ProgramWindows.h"
#include "support/StoredNotes.h"
#include "support/TempDir.h"
#include "support/TinyHttpServer.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/utils.h>

#include <csignal>

using namespace ProgramWindows;

namespace
{
class Ending : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Ready()) << display.Problem();
        exe = ProgramRun::MakePortableCopy(dir); // the window shows at start
        MyDataProvider store;
        ASSERT_TRUE(store.Open(dir / "notes2.db", wxString())); // note 1
    }
    void Set(const wxString& key, long value) { WriteProgramSetting(dir.Path(), key, value); }

    /// Waits until the main window takes keys: its menus too, whose bar
    /// comes a moment after the window.
    unsigned long Start(ProgramRun& run)
    {
        unsigned long window = 0;
        EXPECT_TRUE(XWindows::WaitUntil([&] { return (window = MainWindow(run.Pid())) != 0; }))
            << run.Output();
        EXPECT_TRUE(WaitUntilReadyForKeys(run.Pid(), window)) << run.Output();
        return window;
    }
    void Type(const wxString& text)
    {
        RunCommand("timeout 60 xdotool type --delay 10 '" + text + "'");
    }
    wxString StoredText() { return StoredNoteText(dir / "notes2.db", 1); }
    void RefuseSaves(bool refuse) { ::RefuseSaves(dir / "notes2.db", refuse); }
    /// The files beside the database that keep texts a quit could not store.
    wxArrayString KeptTexts()
    {
        wxArrayString files;
        wxDir::GetAllFiles(dir.Path(), &files, "notes2 - unsaved text - *.txt", wxDIR_FILES);
        return files;
    }
    void EndsCleanly(ProgramRun& run)
    {
        run.Signal(SIGTERM);
        EXPECT_EQ(run.WaitForExit(10), 0) << run.Output();
    }

    PrivateDisplay display;
    TempDir dir{"ending"};
    wxString exe;
};
} // namespace

TEST_F(Ending, TheCloseButtonHidesOrQuitsAsConfigured)
{
    struct CloseCase
    {
        long minimizeOnClose;
        long confirmation;
        bool keepsRunning;
        bool asks;
    };
    const CloseCase cases[] = {{1, 1, true, false}, {0, 0, false, false}, {0, 1, true, true}};
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(wxString::Format("MinimizeOnClose %ld, ConfirmationExit %ld",
                                      c.minimizeOnClose, c.confirmation).ToStdString());
        Set("/Options/MinimizeOnClose", c.minimizeOnClose);
        Set("/Options/ConfirmationExit", c.confirmation);
        ProgramRun run(exe, {"--portable"});
        const unsigned long window = Start(run);
        XWindows::Close(window);
        if (c.asks) {
            unsigned long box = 0;
            EXPECT_TRUE(XWindows::WaitUntil([&] { return (box = Box(run.Pid(), "^Tarnwick$")); }, 10));
            Keys("Escape"); // Cancel
            EXPECT_TRUE(XWindows::WaitUntil([&] { return !Box(run.Pid(), "^Tarnwick$"); }, 10));
        }
        if (c.keepsRunning) {
            if (c.minimizeOnClose) {
                EXPECT_TRUE(XWindows::WaitUntil([&] { return XWindows::IsHidden(window); }, 10))
                    << "out of sight";
            }
            // It has read and handled the close (and the answer to its box).
            EXPECT_TRUE(XWindows::ReachedProgram(window)) << "the close was not handled";
            EXPECT_TRUE(run.Running());
            EndsCleanly(run);
        } else {
            EXPECT_EQ(run.WaitForExit(10), 0) << run.Output();
        }
    }
}

TEST_F(Ending, SessionEndWhileABoxIsOpenEndsTheBoxAndStoresTheNote)
{
    ProgramRun run(exe, {"--portable"});
    Start(run);
    Type("kept ");
    Keys("alt+x"); // "Quit program?"
    ASSERT_TRUE(XWindows::WaitUntil([&] { return Box(run.Pid(), "^Tarnwick$") != 0; }, 10));
    EndsCleanly(run);
    EXPECT_TRUE(StoredText().StartsWith("kept ")) << StoredText();
}

// An update server that sends its answer a byte at a time keeps the check
// going for a while; the end of the session does not wait for it.
TEST_F(Ending, SessionEndWhileAnUpdateCheckWaitsOnASlowServerEndsAtOnce)
{
    TinyHttpServer server([](const std::string&) { return TinyHttpServer::Dripping(60); });
    ASSERT_TRUE(server.Ok());
    WriteProgramSetting(dir.Path(), "/Service/SiteHost", wxString(server.Host()));
    ProgramRun run(exe, {"--portable"});
    Start(run);
    Keys("alt+h u"); // Help, Check for updates
    ASSERT_TRUE(XWindows::WaitUntil([&] { return server.Requests().size() == 1; }, 10))
        << run.Output();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.WaitForExit(3), 0) << "still running 3 s after SIGTERM\n" << run.Output();
}

TEST_F(Ending, SessionEndDuringADragInTheTreeEndsTheDragAndStoresTheNote)
{
    MyDataProvider store;
    ASSERT_TRUE(store.Open(dir / "notes2.db", wxString()));
    store.AddNote(0, 2, "second", "two", 1);
    store.AddNote(0, 3, "third", "three", 1);
    Set("/Options/ToolbarSettings", 0);
    ProgramRun run(exe, {"--portable"});
    const unsigned long window = Start(run);
    Type("dragged ");
    // Press on the first note (below the menu bar and the tree's caption)
    // and move: the tree starts a drag, which shows a drag icon window.
    RunCommand(wxString::Format("timeout 10 xdotool mousemove --window %lu 30 58 mousedown 1", window));
    for (int step = 1; step <= 6; ++step) {
        RunCommand(wxString::Format("timeout 10 xdotool mousemove --window %lu 30 %d", window, 58 + 8 * step));
        wxMilliSleep(50);
    }
    const bool dragging = XWindows::WaitUntil(
        [&] {
            return RunCommand(wxString::Format("timeout 10 sh -c 'for w in $(xdotool search --onlyvisible --pid %d); do xprop -id $w _NET_WM_WINDOW_TYPE; done'",
                                               static_cast<int>(run.Pid())))
                .Contains("_NET_WM_WINDOW_TYPE_DND");
        },
        10);
    EXPECT_TRUE(dragging) << "a drag is under way";
    EndsCleanly(run);
    RunCommand("timeout 10 xdotool mouseup 1");
    EXPECT_TRUE(StoredText().StartsWith("dragged ")) << StoredText();
}

TEST_F(Ending, TextThatCannotBeStoredAtTheSessionEndIsKeptAndNamedAtTheNextStart)
{
    ProgramRun run(exe, {"--portable"});
    Start(run);
    RefuseSaves(true);
    Type("precious words ");
    EndsCleanly(run);
    const wxArrayString kept = KeptTexts();
    ASSERT_EQ(kept.size(), 1u);
    wxString content;
    wxFFile(kept[0]).ReadAll(&content);
    EXPECT_TRUE(content.StartsWith("precious words ")) << content;
    EXPECT_EQ(RunCommand("stat -c %a '" + kept[0] + "'").Trim(), "600");

    RefuseSaves(false);
    ProgramRun next(exe, {"--portable"});
    EXPECT_TRUE(XWindows::WaitUntil([&] { return Box(next.Pid(), "^Tarnwick$") != 0; }, 20))
        << "the next start says where the text is";
    Keys("Return");
    EXPECT_TRUE(XWindows::WaitUntil([&] { return Box(next.Pid(), "^Tarnwick$") == 0; }, 10));
    EndsCleanly(next);
}

TEST_F(Ending, ExitWithATextThatCannotBeStoredOffersToStayOrToQuitKeepingTheText)
{
    Set("/Options/ConfirmationExit", 0);
    ProgramRun run(exe, {"--portable"});
    const unsigned long window = Start(run);
    RefuseSaves(true);
    Type("still here ");
    Keys("alt+x");
    ASSERT_TRUE(XWindows::WaitUntil([&] { return Box(run.Pid(), "^Tarnwick$") != 0; }, 10))
        << "the failed save is what the user sees";
    Keys("Return"); // "Stay" is the default
    ASSERT_TRUE(XWindows::WaitUntil([&] { return IsInFront(window); }, 10))
        << "the main window did not come back to the front";
    EXPECT_TRUE(run.Running());
    EXPECT_TRUE(KeptTexts().empty());

    Keys("alt+x");
    ASSERT_TRUE(XWindows::WaitUntil([&] { return Box(run.Pid(), "^Tarnwick$") != 0; }, 10));
    Keys("alt+q"); // "Quit and keep the text"
    EXPECT_EQ(run.WaitForExit(10), 0) << run.Output();
    const wxArrayString kept = KeptTexts();
    ASSERT_EQ(kept.size(), 1u);
    wxString content;
    wxFFile(kept[0]).ReadAll(&content);
    EXPECT_TRUE(content.StartsWith("still here ")) << content;
}
