// Load from file in the real program: the question whether the file becomes a
// new note or replaces the note on show, dismissed as a user can dismiss it
// (Escape, the box's close button, the end of the session). Only the
// question's own buttons may change a note.
#include "Core/MyDataProvider.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/ProgramWindows.h"
#include "support/StoredNotes.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include <csignal>

using namespace ProgramWindows;

namespace
{
enum class Dismissal { Escape, CloseButton, SessionEnd };

std::string Name(Dismissal way)
{
    switch (way) {
    case Dismissal::Escape:
        return "Escape";
    case Dismissal::CloseButton:
        return "CloseButton";
    case Dismissal::SessionEnd:
        return "SessionEnd";
    }
    return "";
}
void PrintTo(Dismissal way, std::ostream* out) { *out << Name(way); }

class LoadQuestionProgram : public testing::TestWithParam<Dismissal>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Ready()) << display.Problem();
        exe = ProgramRun::MakePortableCopy(dir); // the window shows at start
        MyDataProvider store;
        ASSERT_TRUE(store.Open(dir / "notes2.db", wxString())); // note 1
        ASSERT_TRUE(store.SaveNote(1, "original", 0, wxDateTime::Now()));
        wxFFile file(dir / "file.txt", "wb");
        ASSERT_TRUE(file.Write(wxString("FILE CONTENT")));
    }

    int NoteCount()
    {
        MyDataProvider store;
        store.Open(dir / "notes2.db", wxString());
        return store.db->ExecuteScalar("SELECT count(*) FROM notes3");
    }

    PrivateDisplay display;
    TempDir dir{"loadquestion"};
    wxString exe;
};
} // namespace

TEST_P(LoadQuestionProgram, ADismissedQuestionKeepsTheNoteAndWhatWasTyped)
{
    ProgramRun run(exe, {"--portable"});
    unsigned long window = 0;
    ASSERT_TRUE(XWindows::WaitUntil([&] { return IsInFront(window = MainWindow(run.Pid())); }))
        << run.Output();
    RunCommand("timeout 60 xdotool type --delay 10 'typed '");
    Keys("ctrl+o");
    const unsigned long chooser = XWindows::WaitForWindow(run.Pid(), "^Open file$", 20);
    ASSERT_NE(chooser, 0u) << run.Output();
    // A path typed into the chooser opens its location field.
    XWindows::PressKeys(chooser, "ctrl+l");
    RunCommand("timeout 60 xdotool type --delay 10 '" + wxString(dir / "file.txt") + "'");
    Keys("Return");
    unsigned long question = 0;
    ASSERT_TRUE(XWindows::WaitUntil([&] { return (question = Box(run.Pid(), "^Tarnwick$")); }, 20))
        << run.Output();
    switch (GetParam()) {
    case Dismissal::Escape:
        XWindows::PressKeys(question, "Escape");
        break;
    case Dismissal::CloseButton:
        XWindows::Close(question);
        break;
    case Dismissal::SessionEnd:
        run.Signal(SIGTERM);
        break;
    }
    if (GetParam() != Dismissal::SessionEnd) {
        ASSERT_TRUE(XWindows::WaitUntil([&] { return !Box(run.Pid(), "^Tarnwick$"); }, 20));
        // The program has handled the answer before it hears of the quit.
        ASSERT_TRUE(XWindows::ReachedProgram(window));
        run.Signal(SIGTERM);
    }
    ASSERT_EQ(run.WaitForExit(20), 0) << run.Output();
    EXPECT_EQ(StoredNoteText(dir / "notes2.db", 1), "typed original");
    EXPECT_EQ(NoteCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, LoadQuestionProgram,
                         testing::Values(Dismissal::Escape, Dismissal::CloseButton,
                                         Dismissal::SessionEnd),
                         [](const testing::TestParamInfo<Dismissal>& info) {
                             return Name(info.param);
                         });
