// The real executable: command line, first portable start, end by signal.
#include "Core/CipherDatabase.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>

#include <csignal>
#include <map>

namespace
{
// Counts the files in `dir` and all its subfolders, hidden ones included. A folder that was never
// made counts 0, so a data folder the program must not create can be compared with 0u.
size_t CountFiles(const wxString& dir)
{
    wxArrayString files;
    return wxDir::Exists(dir) ? wxDir::GetAllFiles(dir, &files, "*", wxDIR_FILES | wxDIR_HIDDEN | wxDIR_DIRS) : 0;
}
// Pairs each case with a display and then without one, in case order. For example, the five
// command-line cases give ten runs: (-h, true), (-h, false), (--help, true) and so on.
template <typename Case, size_t N>
std::vector<std::pair<Case, bool>> AllWithAndWithoutDisplay(const Case (&cases)[N])
{
    std::vector<std::pair<Case, bool>> all;
    for (const Case& c : cases)
        for (bool display : {true, false})
            all.emplace_back(c, display);
    return all;
}
} // namespace

TEST(ProgramStart, HelpAndBadCommandLinesPrintUsageAndCreateNothing)
{
    TempDir dir("cmdline");
    TempDir xdg("cmdline-xdg");
    const wxString exe = ProgramRun::MakePortableCopy(dir);
    // Counted before any run, so that a file the program leaves in its own folder shows up as a
    // difference in every case.
    const size_t filesBefore = CountFiles(dir.Path());

    // A null `error` means help was asked for, with exit code 0. Otherwise exit code 1 is
    // expected, and the text must appear in the output next to the usage.
    struct Case { std::vector<wxString> args; const char* error; };
    const Case cases[] = {
        {{"-h"}, nullptr},
        {{"--help"}, nullptr},
        {{"-x"}, "Unknown option"},
        {{"/portable"}, "Unexpected parameter"},
        {{"--portable", "extra"}, "Unexpected parameter"},
    };
    // From a terminal without a display the switches are answered all the same.
    for (const auto& [c, display] : AllWithAndWithoutDisplay(cases)) {
        SCOPED_TRACE(c.args[0] + (display ? " with a display" : " without a display"));
        // XDG_DATA_HOME points into a temporary folder, so that a start in non-portable mode would
        // leave its data where the end of the loop checks for it.
        std::map<wxString, wxString> env{{"XDG_DATA_HOME", xdg.Path()}};
        if (!display)
            env.insert({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
        ProgramRun run(exe, c.args, env);
        const int code = run.WaitForExit(10);
        // The run must end within the ten-second wait with a code other than -1, with a display or
        // without one.
        EXPECT_NE(code, -1);
        // The exit code is compared only for runs without a display. With a display, only the
        // printed usage is checked.
        if (!display) {
            EXPECT_EQ(code, c.error ? 1 : 0);
        }
        const wxString out = run.Output();
        // Every case, erroneous or not, must print the whole usage: each option's switches and its
        // description.
        EXPECT_NE(out.Find("-h, --help"), wxNOT_FOUND) << out;
        EXPECT_NE(out.Find("Show this message"), wxNOT_FOUND) << out;
        EXPECT_NE(out.Find("-p, --portable"), wxNOT_FOUND) << out;
        EXPECT_NE(out.Find("Portable mode: Use data are located in current folder "
                           "(notes2.db, tarnwick3.cfg, insert.cfg)"),
                  wxNOT_FOUND) << out;
        EXPECT_NE(out.Find("-v, --verbose"), wxNOT_FOUND) << out;
        EXPECT_NE(out.Find("--restart"), wxNOT_FOUND) << out;
        EXPECT_NE(out.Find("Restart Tarnwick, for internal using"), wxNOT_FOUND) << out;
        if (c.error) {
            EXPECT_NE(out.Find(c.error), wxNOT_FOUND) << out;
        }
        // Neither folder may gain a file from any case, so answering the command line creates
        // nothing.
        EXPECT_EQ(CountFiles(dir.Path()), filesBefore);
        EXPECT_EQ(CountFiles(xdg.Path()), 0u);
    }
}

// The help goes through the catalogs of the stored language; without one,
// English, whose catalog corrects the texts as written.
TEST(ProgramStart, HelpSpeaksTheStoredLanguage)
{
    TempDir dir("help");
    TempDir xdg("help-xdg");
    const wxString exe = ProgramRun::MakePortableCopy(dir, "tarnwick", true);
    struct Case
    {
        // An empty string deletes the stored entry and writes no new one, so the program starts
        // without a stored language.
        const char* language; // stored; empty for none
        std::vector<const char*> shown;
    };
    const Case cases[] = {
        {"",
         {"Verbose mode: more information about a program error",
          "Restart Tarnwick (for internal use)"}},
        {"en", {"Portable mode: keep the data in the program's folder", "(for internal use)"}},
        {"ru", {"Подробный режим: больше сведений об ошибке программы",
                "Перезапустить Tarnwick (для внутреннего использования)"}},
    };
    for (const auto& [c, display] : AllWithAndWithoutDisplay(cases)) {
        SCOPED_TRACE(wxString(c.language) + (display ? " with a display" : " without a display"));
        {
            // The settings object lives only inside this block. Its destructor writes the file
            // before the program is started.
            wxFileConfig settings("", "", dir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
            // Deleting the entry first keeps one case's language from carrying over into the next.
            settings.DeleteEntry("/Options/Localization/LanguageStr");
            if (*c.language)
                settings.Write("/Options/Localization/LanguageStr", c.language);
        }
        std::map<wxString, wxString> env{{"XDG_DATA_HOME", xdg.Path()}};
        if (!display)
            env.insert({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
        // --portable comes with --help, and the settings written above sit beside the copy in
        // `dir`.
        ProgramRun run(exe, {"--portable", "--help"}, env);
        const int code = run.WaitForExit(10);
        EXPECT_NE(code, -1);
        if (!display) {
            EXPECT_EQ(code, 0);
        }
        const wxString out = run.Output();
        for (const char* text : c.shown)
            EXPECT_NE(out.Find(wxString::FromUTF8(text)), wxNOT_FOUND) << out;
        // Neither "programm" nor "internal using" may appear in any case, including the one with
        // no stored language.
        EXPECT_EQ(out.Find("programm"), wxNOT_FOUND) << out;
        EXPECT_EQ(out.Find("internal using"), wxNOT_FOUND) << out;
    }
    // Checked once after all six runs: no language setting makes the help create a data folder.
    EXPECT_EQ(CountFiles(xdg.Path()), 0u);
}

TEST(ProgramStart, WithoutADisplayItSaysSoInOneLineAndCreatesNothing)
{
    TempDir dir("nodisplay");
    TempDir xdg("nodisplay-xdg");
    const wxString exe = ProgramRun::MakePortableCopy(dir);
    const size_t filesBefore = CountFiles(dir.Path());
    // Runs once with no arguments and once with --portable. Both must refuse in the same way.
    for (const std::vector<wxString>& args : {std::vector<wxString>{}, {"--portable"}}) {
        ProgramRun run(exe, args,
                       {{"XDG_DATA_HOME", xdg.Path()}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
        // Exit code 1. Trim drops the trailing line end, so the output must be exactly this one
        // line and nothing else.
        EXPECT_EQ(run.WaitForExit(10), 1);
        EXPECT_EQ(run.Output().Trim(),
                  "Tarnwick needs a graphical display: no DISPLAY or WAYLAND_DISPLAY is set.");
    }
    EXPECT_EQ(CountFiles(dir.Path()), filesBefore);
    EXPECT_EQ(CountFiles(xdg.Path()), 0u);
}

TEST(ProgramStart, FirstPortableStartMakesDatabaseAndSettingsAndSignalSavesThem)
{
    TempDir dir("portable");
    const wxString exe = ProgramRun::MakePortableCopy(dir);
    ProgramRun run(exe, {"--portable"});
    // The window must appear before the signal, so the start has finished making its files when
    // SIGTERM arrives.
    ASSERT_TRUE(run.WaitForWindow()) << run.Output();
    run.Signal(SIGTERM);
    // SIGTERM must end the program normally, with exit code 0 within three seconds.
    EXPECT_EQ(run.WaitForExit(3), 0) << run.Output();

    CipherDatabase db;
    db.Open(dir / "notes2.db", wxString());
    // The first start makes exactly one note: a top-level row (pid=0) at position 1 of type 1 with
    // the greeting text, never modified since it was created.
    EXPECT_EQ(db.ExecuteScalar("SELECT count(*) FROM notes3 WHERE pid=0 AND folderpos=1 AND "
                               "type=1 AND note='Write your note here' AND created=modified;"),
              1);
    EXPECT_EQ(db.ExecuteScalar("SELECT count(*) FROM notes3;"), 1);

    wxFileConfig settings("", "", dir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
    // ConfigOK is 1 only if the settings were written out completely on the way out.
    EXPECT_EQ(settings.ReadLong("/Options/ConfigOK", 0), 1);
    // Written by the note store when the window is destroyed: proves the
    // settings store outlives the main window.
    EXPECT_TRUE(settings.HasEntry("/Service/CountDeletedNotes"));
    // The settings backup beside the file shows that the settings were saved through the usual
    // path.
    EXPECT_TRUE(wxFileExists(dir / "tarnwick3.cfg.bak"));
}

TEST(ProgramStart, PortableByExecutableNameOnlyInTheTwoSpellings)
{
    struct Case { const char* name; bool portable; };
    // Only the all-lowercase and the capitalized names turn portable mode on. "tarnwick-PORTABLE"
    // starts in normal mode and keeps its data under XDG_DATA_HOME.
    for (const Case& c : {Case{"tarnwick-portable", true}, Case{"Tarnwick-Portable", true},
                          Case{"tarnwick-PORTABLE", false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir("exename");
        TempDir xdg("exename-xdg");
        const wxString exe = ProgramRun::MakePortableCopy(dir, c.name);
        // The data folder is left to the program to make: its first start
        // there greets the user, and may start minimized, so its window is
        // awaited hidden or not.
        ProgramRun run(exe, {}, {{"XDG_DATA_HOME", xdg.Path()}});
        if (!c.portable) {
            // A normal first start shows the welcome window, whose title must match exactly.
            // Pressing Return answers it so the main window can follow.
            const unsigned long welcome = XWindows::WaitForWindow(run.Pid(), "^Welcome to Tarnwick$");
            ASSERT_NE(welcome, 0u) << run.Output();
            XWindows::PressKeys(welcome, "Return");
        }
        // The main window is recognized by "notes2.db" in its title. The false argument lets a
        // hidden window count, as the comment above explains.
        ASSERT_TRUE(XWindows::WaitUntil(
            [&] { return XWindows::FindWindow(run.Pid(), "notes2\\.db", false) != 0; }))
            << run.Output();
        run.Signal(SIGTERM);
        EXPECT_EQ(run.WaitForExit(3), 0);
        // Exactly one of the two places holds the database, depending on the spelling of the name.
        EXPECT_EQ(wxFileExists(dir / "notes2.db"), c.portable);
        EXPECT_EQ(wxFileExists(xdg / "Tarnwick/notes2.db"), !c.portable);
        if (!c.portable) {
            // The data folder the program makes for itself must have mode 700, open to its owner
            // only.
            EXPECT_EQ(RunCommand("stat -c %a '" + xdg / "Tarnwick" + "'").Trim(), "700");
        }
    }
}
