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
#include <wx/fileconf.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <csignal>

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

TEST(LockWaitProgram, AnswersTheWindowManagerAndTakesNoInputWhileACommandWaits)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    TempDir dir("lock-wait");
    const wxString exe = ProgramRun::MakePortableCopy(dir);
    {
        // A new note is made at once, with no dialog to answer.
        wxFileConfig settings("", "", dir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
        settings.Write("/Options/ConfirmationNewNote", false);
        settings.Write("/Options/FillNewFromClipboard", false);
    }
    const wxString db = dir / "notes2.db";
    // A still busy cursor, which keeps its name while it shows.
    ProgramRun run(exe, {"--portable"}, {{"XCURSOR_ANIM", "0"}});
    unsigned long window = 0;
    ASSERT_TRUE(XWindows::WaitUntil(
        [&] { return ProgramWindows::IsInFront(window = ProgramWindows::MainWindow(run.Pid())); }))
        << run.Output();
    RunCommand("timeout 60 xdotool type --delay 10 'typed before the wait '");
    ASSERT_TRUE(XWindows::ReachedProgram(window));
    RunCommand(wxString::Format("timeout 10 xdotool mousemove --window %lu 400 200", window));

    ExclusiveLockHolder holder(db);
    ASSERT_TRUE(holder.Held());
    // A new note: the typed text is stored first, and that waits.
    RunCommand("timeout 10 xdotool key ctrl+n");
    ASSERT_TRUE(XWindows::WaitUntil([&] { return ProgramWindows::WaitsForALock(run.Pid()); }))
        << run.Output();

    // The window manager's ping is answered while the program still waits.
    EXPECT_TRUE(XWindows::ReachedProgram(window, 20)) << "no answer to the window manager";
    EXPECT_TRUE(XWindows::WaitUntil([] { return CursorShown() == "watch"; }))
        << "cursor: " << CursorShown();
    // What the user does now: a command, text, the close button.
    RunCommand("timeout 10 xdotool key ctrl+n");
    RunCommand("timeout 60 xdotool type --delay 10 'typed during the wait'");
    XWindows::Close(window);
    ASSERT_TRUE(XWindows::ReachedProgram(window, 20)) << "no answer to the window manager";
    EXPECT_TRUE(ProgramWindows::WaitsForALock(run.Pid())) << "the wait ended before the lock";

    holder.Release();
    // The first command goes on: the text is stored, the new note made.
    ASSERT_TRUE(XWindows::WaitUntil([&] { return Query(db, "SELECT count(*) FROM notes3") == "2"; }))
        << run.Output();
    ASSERT_TRUE(XWindows::ReachedProgram(window));
    EXPECT_TRUE(XWindows::WaitUntil([] { return CursorShown() != "watch"; }))
        << "cursor: " << CursorShown();
    EXPECT_TRUE(ProgramWindows::IsShown(window)) << "the close button acted after the wait";
    run.Signal(SIGTERM);
    ASSERT_EQ(run.WaitForExit(30), 0) << run.Output();
    EXPECT_EQ(Query(db, "SELECT count(*) FROM notes3"), "2") << "the second new note";
    EXPECT_TRUE(Query(db, "SELECT note FROM notes3 WHERE id=1").Contains("typed before the wait"));
    EXPECT_FALSE(Query(db, "SELECT group_concat(note) FROM notes3").Contains("typed during"))
        << Query(db, "SELECT group_concat(note) FROM notes3");
}
