// The real program while a command of the user waits for another program's
// lock: its window answers the window manager's pings (desktops offer to kill
// a window that does not), shows the busy cursor, and what the user does
// meanwhile (keys, a command, the close button) neither starts inside the
// wait nor acts once it is over.
#include "support/ExclusiveLockHolder.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/ProgramWindows.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/fileconf.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <csignal>
#include <map>
#include <memory>
#include <vector>

namespace
{
// The name of the cursor the pointer shows now ("watch" while busy).
wxString CursorShown()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return wxString();
    wxString name;
    if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
        name = image->name ? image->name : "";
        XFree(image);
    }
    XCloseDisplay(display);
    return name;
}

wxString Query(const wxString& db, const wxString& sql)
{
    return RunCommand("sqlite3 '" + db + "' '" + sql + "' 2>/dev/null").Trim();
}
} // namespace

// The real program with a note typed into, while a new note waits to be
// made: the typed text is stored first, and that waits for the lock another
// program holds, long enough for the window to show it.
class LockWaitProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Ready()) << display.Problem();
        const wxString exe = ProgramRun::MakePortableCopy(dir);
        {
            // A new note is made at once, with no dialog to answer.
            wxFileConfig settings("", "", dir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
            settings.Write("/Options/ConfirmationNewNote", false);
            settings.Write("/Options/FillNewFromClipboard", false);
        }
        // A still busy cursor, which keeps its name while it shows.
        run = std::make_unique<ProgramRun>(exe, std::vector<wxString>{"--portable"},
                                           std::map<wxString, wxString>{{"XCURSOR_ANIM", "0"}});
        ASSERT_TRUE(XWindows::WaitUntil([&] {
            return ProgramWindows::IsInFront(window = ProgramWindows::MainWindow(run->Pid()));
        })) << run->Output();
        RunCommand("timeout 60 xdotool type --delay 10 'typed before the wait '");
        ASSERT_TRUE(XWindows::ReachedProgram(window));
        RunCommand(wxString::Format("timeout 10 xdotool mousemove --window %lu 400 200", window));

        holder = std::make_unique<ExclusiveLockHolder>(db);
        ASSERT_TRUE(holder->Held());
        RunCommand("timeout 10 xdotool key ctrl+n");
        ASSERT_TRUE(XWindows::WaitUntil([&] { return WaitsStill(); })) << run->Output();
    }

    /// The program sleeps between two looks at the lock.
    bool WaitsStill() { return ProgramWindows::WaitsForALock(run->Pid()); }

    PrivateDisplay display;
    TempDir dir{"lock-wait"};
    const wxString db = dir / "notes2.db";
    std::unique_ptr<ProgramRun> run;
    unsigned long window = 0;
    std::unique_ptr<ExclusiveLockHolder> holder;
};

TEST_F(LockWaitProgram, AnswersTheWindowManagerAndTakesNoInputWhileACommandWaits)
{
    // The window manager's ping is answered while the program still waits.
    EXPECT_TRUE(XWindows::ReachedProgram(window, 20)) << "no answer to the window manager";
    EXPECT_TRUE(XWindows::WaitUntil([] { return CursorShown() == "watch"; }))
        << "cursor: " << CursorShown();
    // What the user does now: a command, text, the close button.
    RunCommand("timeout 10 xdotool key ctrl+n");
    RunCommand("timeout 60 xdotool type --delay 10 'typed during the wait'");
    XWindows::Close(window);
    ASSERT_TRUE(XWindows::ReachedProgram(window, 20)) << "no answer to the window manager";
    EXPECT_TRUE(XWindows::WaitUntil([&] { return WaitsStill(); })) << "the wait ended before the lock";

    holder->Release();
    // The first command goes on: the text is stored, the new note made.
    ASSERT_TRUE(XWindows::WaitUntil([&] { return Query(db, "SELECT count(*) FROM notes3") == "2"; }))
        << run->Output();
    ASSERT_TRUE(XWindows::ReachedProgram(window));
    EXPECT_TRUE(XWindows::WaitUntil([] { return CursorShown() != "watch"; }))
        << "cursor: " << CursorShown();
    EXPECT_TRUE(ProgramWindows::IsShown(window)) << "the close button acted after the wait";
    run->Signal(SIGTERM);
    ASSERT_EQ(run->WaitForExit(30), 0) << run->Output();
    EXPECT_EQ(Query(db, "SELECT count(*) FROM notes3"), "2") << "the second new note";
    EXPECT_TRUE(Query(db, "SELECT note FROM notes3 WHERE id=1").Contains("typed before the wait"));
    EXPECT_FALSE(Query(db, "SELECT group_concat(note) FROM notes3").Contains("typed during"))
        << Query(db, "SELECT group_concat(note) FROM notes3");
}

// The end of the session while the notice shows: the wait is cut short as
// ever (the busy time is a minute), and the text goes to its kept file.
TEST_F(LockWaitProgram, AQuitSignalEndsTheWaitItsNoticeShows)
{
    ASSERT_TRUE(XWindows::WaitUntil([] { return CursorShown() == "watch"; }))
        << "cursor: " << CursorShown();
    run->Signal(SIGTERM);
    ASSERT_EQ(run->WaitForExit(30), 0) << run->Output();
    wxArrayString kept;
    wxDir::GetAllFiles(dir.Path(), &kept, "notes2 - unsaved text - *", wxDIR_FILES);
    ASSERT_EQ(kept.size(), 1u) << run->Output();
    EXPECT_TRUE(RunCommand("cat '" + kept[0] + "'").Contains("typed before the wait"))
        << run->Output();
}
