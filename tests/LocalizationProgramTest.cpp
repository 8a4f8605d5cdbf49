// The real program's first start with the Languages folder beside it.
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include <csignal>

namespace
{
// The first-run question's exact title, anchored at both ends as a regular expression; the two
// spaces after the colon match the caption that LocalizationTest checks.
const char* const kQuestion = "^Tarnwick:  Language$";
// The main window is found by a title that contains the database's file name, with the dot escaped
// so that only a literal dot matches.
const char* const kMainWindow = "notes2\\.db";

wxString StoredLanguage(const TempDir& dir)
{
    // A fresh wxFileConfig on each call reads the file as it is on disk now; the "(none)" default
    // keeps a missing key apart from an empty value.
    wxFileConfig settings("", "", dir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
    return settings.Read("/Options/Localization/LanguageStr", "(none)");
}

/// Answers the first-run question with `keys`; returns the main window's title.
wxString FirstStart(ProgramRun& run, const wxString& keys)
{
    const unsigned long question = XWindows::WaitForWindow(run.Pid(), kQuestion);
    EXPECT_NE(question, 0u) << run.Output();
    XWindows::PressKeys(question, keys);
    const unsigned long window = XWindows::WaitForWindow(run.Pid(), kMainWindow);
    EXPECT_NE(window, 0u) << run.Output();
    return XWindows::Title(window);
}

/// A later start: no question, straight to the main window, whose title it returns.
wxString LaterStart(const wxString& exe)
{
    ProgramRun run(exe, {"--portable"});
    const unsigned long window = XWindows::WaitForWindow(run.Pid(), kMainWindow);
    EXPECT_NE(window, 0u) << run.Output();
    // Once the main window is up, the question must not be there, which shows that the stored
    // answer was used.
    EXPECT_EQ(XWindows::FindWindow(run.Pid(), kQuestion, false), 0u);
    const wxString title = XWindows::Title(window);
    run.Signal(SIGTERM);
    EXPECT_EQ(run.WaitForExit(5), 0) << run.Output();
    return title;
}
} // namespace

// Each case answers the question in its own way, then checks that the title and the stored
// language stay the same at a second start.
TEST(LocalizationProgram, FirstStartAnswerHoldsForThisAndEveryLaterStart)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    struct Case { const char* keys; const char* stored; const char* title; };
    // English comes first and is preselected, Russian next; Escape cancels.
    for (const Case& c : {Case{"Down Return", "ru", "Tarnwick: место для ваших быстрых заметок"},
                          Case{"Escape", "en", "Tarnwick: place for your quick notes"}}) {
        SCOPED_TRACE(c.keys);
        const wxString expected = wxString::FromUTF8(c.title);
        // A fresh directory for each case, so that the first case's stored answer cannot turn the
        // second case's first start into a later one.
        TempDir dir("first-start");
        const wxString exe = ProgramRun::MakePortableCopy(dir, "tarnwick", true);
        {
            ProgramRun run(exe, {"--portable"});
            const wxString title = FirstStart(run, c.keys);
            EXPECT_TRUE(title.Contains(expected)) << title;
            EXPECT_EQ(StoredLanguage(dir), c.stored);
            run.Signal(SIGTERM);
            EXPECT_EQ(run.WaitForExit(5), 0) << run.Output();
        }
        // A second run of the same copy, which reads the settings the first run left in `dir`.
        const wxString later = LaterStart(exe);
        EXPECT_TRUE(later.Contains(expected)) << later;
        EXPECT_EQ(StoredLanguage(dir), c.stored);
    }
}
