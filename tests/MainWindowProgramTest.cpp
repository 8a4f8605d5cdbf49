// The real program's main window on a display of its own, driven with the
// keyboard and the pointer as a user would.
#include "Core/MyDataProvider.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include <csignal>
#include <sys/stat.h>

namespace
{
// This pattern finds the main window by its title, which holds the database's file name.
const char* const kMainWindow = "notes2\\.db";

class MainWindowProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Ready()) << display.Problem();
        // Each test runs its own copy of the program in its own folder.
        exe = ProgramRun::MakePortableCopy(dir);
        MyDataProvider store;
        // The database exists before the program is first started.
        ASSERT_TRUE(store.Open(dir / "notes2.db", wxString())); // note 1
    }

    // Each helper opens its own store. The tests use them only while the program is not running.
    int AddNote(const wxString& name, const wxString& text)
    {
        MyDataProvider store;
        store.Open(dir / "notes2.db", wxString());
        return store.AddNote(0, 2, name, text, 1);
    }
    wxString StoredText(int id)
    {
        MyDataProvider store;
        wxString text;
        int pos = 0;
        store.Open(dir / "notes2.db", wxString());
        store.LoadNote(id, text, pos);
        return text;
    }
    long StoredSetting(const wxString& key) const
    {
        wxFileConfig settings("", "", dir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
        // A missing key reads as -1, which no stored note id or count matches.
        return settings.ReadLong(key, -1);
    }

    /// Starts the program and waits for its main window.
    unsigned long Start(ProgramRun& run)
    {
        // A result of 0 means no window was found; the program's output is shown with the failure.
        const unsigned long window = XWindows::WaitForWindow(run.Pid(), kMainWindow);
        EXPECT_NE(window, 0u) << run.Output();
        // Placed, shown and given the focus by the window manager.
        EXPECT_TRUE(XWindows::WaitUntil([&] {
            // Typed keys go to the active window, so the test waits until the program's window has
            // the focus and is not hidden.
            return XWindows::ActiveWindow() == window && !XWindows::IsHidden(window);
        }));
        return window;
    }
    void Type(unsigned long window, const wxString& text)
    {
        // windowactivate --sync makes sure the window is active before typing starts. The timeout
        // keeps a stuck xdotool from hanging the test.
        RunCommand(wxString::Format("timeout 20 xdotool windowactivate --sync %lu type --delay 30 '%s'",
                                    window, text));
    }
    void Keys(unsigned long window, const wxString& keys)
    {
        XWindows::PressKeys(window, keys);
    }
    wxString Geometry(unsigned long window)
    {
        // The first output line names the window, and its id differs from run to run. Dropping
        // that line leaves only the position and geometry to compare across restarts.
        return RunCommand(wxString::Format("timeout 10 xdotool getwindowgeometry %lu", window))
            .AfterFirst('\n');
    }
    void Terminate(ProgramRun& run, unsigned long window)
    {
        // The keys sent last reach the program through the X server, the
        // signal directly: the keys must have been read first.
        EXPECT_TRUE(XWindows::ReachedProgram(window));
        run.Signal(SIGTERM);
        // The program must end with status 0 within 5 seconds of the signal.
        EXPECT_EQ(run.WaitForExit(5), 0) << run.Output();
    }

    PrivateDisplay display;
    TempDir dir{"main-window"};
    wxString exe;
};
} // namespace

TEST_F(MainWindowProgram, TypingThatWasNotStoredYetIsStoredWhenTheProgramIsTerminated)
{
    ProgramRun run(exe, {"--portable"});
    const unsigned long window = Start(run);
    Type(window, "hello");
    Keys(window, "Return");
    Type(window, "world ");
    Terminate(run, window);
    // The Return key arrives in the stored text as a newline.
    EXPECT_EQ(StoredText(1), "hello\nworld Write your note here");
}

TEST_F(MainWindowProgram, MovingBetweenNotesKeepsTheTextsAndTheLastNoteComesBackAfterARestart)
{
    const int second = AddNote("second", "second text");
    wxString geometry;
    {
        ProgramRun run(exe, {"--portable"});
        const unsigned long window = Start(run);
        Type(window, "one ");
        Keys(window, "Tab Down Tab"); // to the tree, the next note, back to the editor
        Type(window, "two ");
        // shift+Tab goes back to the tree, and Up moves to note 1.
        Keys(window, "shift+Tab Up Tab");
        Type(window, "again ");
        // The geometry is taken before the end, to compare with the restarted window.
        geometry = Geometry(window);
        Terminate(run, window);
    }
    EXPECT_EQ(StoredText(1), "one again Write your note here");
    EXPECT_EQ(StoredText(second), "two second text");
    EXPECT_EQ(StoredSetting("/Options/LastSelectedNote"), 1);
    EXPECT_TRUE(wxFileExists(dir / "perspective.layout"));

    ProgramRun run(exe, {"--portable"});
    const unsigned long window = Start(run);
    EXPECT_TRUE(XWindows::WaitUntil([&] { return Geometry(window) == geometry; }))
        << Geometry(window) << " instead of " << geometry;
    Type(window, "back ");
    Terminate(run, window);
    EXPECT_EQ(StoredText(1), "one again back Write your note here");
}

TEST_F(MainWindowProgram, CtrlClickOnAnAddressLaunchesItOnceThroughXdgOpen)
{
    wxString text;
    // Sixty lines make sure the line at mid-height still holds the address.
    for (int i = 0; i < 60; ++i)
        text << "see http://example.com/a,b) next\n";
    {
        MyDataProvider store;
        store.Open(dir / "notes2.db", wxString());
        store.SaveNote(1, text, 0, wxDateTime::Now());
    }
    {
        wxFileConfig settings("", "", dir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
        settings.Write("/Options/Font", "Monospace 10");
    }
    {
        wxFileConfig layout("", "", dir / "perspective.layout", "", wxCONFIG_USE_LOCAL_FILE);
        // The tree is 150 pixels wide and the search panel is hidden, so the editor begins 150
        // pixels into the window.
        layout.Write("NotesTreeWidth", 150L);
        layout.Write("SearchShow", false);
    }
    TempDir bin("xdg-open");
    const wxString record = bin / "launched.txt";
    {
        wxFFile script(bin / "xdg-open", "w");
        // The script appends its argument count and then each argument, one per line.
        script.Write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" + record + "'\n");
    }
    chmod((bin / "xdg-open").fn_str(), 0755);
    wxString path;
    wxGetEnv("PATH", &path);
    const auto recorded = [&] {
        wxString launched;
        if (wxFileExists(record))
            wxFFile(record).ReadAll(&launched);
        return launched;
    };

    // The script's folder comes first on PATH, so the program's xdg-open call runs the script.
    ProgramRun run(exe, {"--portable"}, {{"PATH", bin.Path() + ":" + path}});
    const unsigned long window = Start(run);
    long x = 0, y = 0, height = 0;
    const wxString shell =
        RunCommand(wxString::Format("timeout 10 xdotool getwindowgeometry --shell %lu", window));
    shell.AfterFirst('X').AfterFirst('=').BeforeFirst('\n').ToLong(&x);
    shell.AfterFirst('Y').AfterFirst('=').BeforeFirst('\n').ToLong(&y);
    shell.AfterFirst('H').AfterFirst('=').BeforeFirst('\n').ToLong(&height);
    // The tree is 150 pixels wide; in a 10-point monospace font the address
    // covers about 35 to 215 pixels into every line of the editor.
    const long clickX = x + 150 + 110, clickY = y + height / 2;

    // A plain click first: what it launched, it would launch before the
    // Ctrl+click after it.
    RunCommand(wxString::Format("timeout 10 xdotool mousemove %ld %ld click 1", clickX, clickY));
    // The plain click has reached the program before the Ctrl+click is sent.
    ASSERT_TRUE(XWindows::ReachedProgram(window));
    RunCommand(wxString::Format("timeout 10 xdotool mousemove %ld %ld keydown ctrl click 1 keyup ctrl",
                                clickX, clickY));
    // One argument, with the address whole, including ",b)".
    const wxString launch = "1\nhttp://example.com/a,b)\n";
    EXPECT_TRUE(XWindows::WaitUntil([&] { return recorded().Contains(launch); }));
    // Equality rules out a second launch or one from the plain click.
    EXPECT_EQ(recorded(), launch) << "launched once, by the Ctrl+click only";
    Terminate(run, window);
}
