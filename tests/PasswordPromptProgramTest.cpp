// The real program started into the tray over an encrypted database, its
// password prompt waiting hidden: unlocked while a question waits for the
// window, and destroyed by another program before it is answered.
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/ProgramSettings.h"
#include "support/ProgramWindows.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include "Core/MyDataProvider.h"

#include <gtest/gtest.h>
#include <wx/dir.h>

#include <csignal>

using namespace ProgramWindows;

namespace
{
const char* const kPrompt = "^Tarnwick$";
const char* const kKey = "sword fish";

class PasswordPromptProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Ready()) << display.Problem();
        ASSERT_TRUE(display.StartTray());
        exe = ProgramRun::MakePortableCopy(dir);
        WriteProgramSetting(dir.Path(), "/Options/MinimizeOnRun", 1L); // into the tray
        MyDataProvider store;
        ASSERT_TRUE(store.Open(Database(), kKey));
        note = store.AddNote(0, 2, "Plans", "the plan", 1);
        ASSERT_GT(note, 0);
        WriteProgramSetting(dir.Path(), "/Options/LastSelectedNote", static_cast<long>(note));
    }

    wxString Database() const { return dir / "notes2.db"; }
    wxString StoredText() const
    {
        MyDataProvider store;
        wxString text;
        int pos = 0;
        if (store.Open(Database(), kKey, false))
            store.LoadNote(note, text, pos);
        return text;
    }
    /// Clicks the tray icon, as the user does to bring the window: the
    /// prompt shows in its place.
    unsigned long ShowPrompt(ProgramRun& run)
    {
        unsigned long icon = 0;
        EXPECT_TRUE(XWindows::WaitUntil([&] { return (icon = TrayIcon(run.Pid())) != 0; }))
            << run.Output();
        Click(icon, 1);
        return XWindows::WaitForWindow(run.Pid(), kPrompt);
    }
    static void Type(unsigned long window, const wxString& text)
    {
        RunCommand(wxString::Format(
            "timeout 20 xdotool windowactivate --sync %lu type --delay 30 '%s'", window, text));
    }
    /// The main window shows the note: what is typed into it is stored at the
    /// end of the session, before the note's own text.
    void TypeIntoTheNoteAndEnd(ProgramRun& run)
    {
        unsigned long window = 0;
        ASSERT_TRUE(XWindows::WaitUntil([&] { return IsInFront(window = MainWindow(run.Pid())); }))
            << run.Output();
        Type(window, "typed ");
        ASSERT_TRUE(XWindows::ReachedProgram(window));
        run.Signal(SIGTERM);
        EXPECT_EQ(run.WaitForExit(10), 0) << run.Output();
        EXPECT_EQ(StoredText(), "typed the plan");
    }

    PrivateDisplay display;
    TempDir dir{"prompt-program"};
    wxString exe;
    int note = 0;
};
} // namespace

// The maintenance's first tick finds the backup folder too big while the
// prompt waits: the question comes with the unlocked window, and answering
// it leaves the program running with the note on show.
TEST_F(PasswordPromptProgram, UnlockingWithTheBackupQuestionWaitingShowsTheNote)
{
    WriteProgramSetting(dir.Path(), "/Options/Backup/LastCheckSize", 1000L);
    WriteProgramSetting(dir.Path(), "/Options/Backup/LimitFolderSize", 0L);
    ProgramRun run(exe, {"--portable"});
    // The tick makes its backup first, then measures the folder.
    ASSERT_TRUE(XWindows::WaitUntil(
        [&] {
            wxArrayString backups;
            if (wxDir::Exists(dir / "backup"))
                wxDir::GetAllFiles(dir / "backup", &backups, "*.db");
            return !backups.empty();
        },
        100))
        << run.Output();
    const unsigned long prompt = ShowPrompt(run);
    ASSERT_NE(prompt, 0u) << run.Output();
    Type(prompt, kKey);
    XWindows::PressKeys(prompt, "Return");
    unsigned long question = 0;
    ASSERT_TRUE(XWindows::WaitUntil([&] {
        question = XWindows::FindWindow(run.Pid(), kPrompt);
        return question != 0 && question != prompt;
    })) << run.Output();
    XWindows::PressKeys(question, "alt+n");
    ASSERT_TRUE(
        XWindows::WaitUntil([&] { return XWindows::FindWindow(run.Pid(), kPrompt) == 0; }))
        << run.Output();
    TypeIntoTheNoteAndEnd(run);
}

// Another program destroys the waiting prompt: no window is left, and the
// next show brings the prompt back whole, which unlocks as before.
TEST_F(PasswordPromptProgram, APromptDestroyedFromOutsideComesBackWholeAtTheNextShow)
{
    ProgramRun run(exe, {"--portable"});
    const unsigned long prompt = ShowPrompt(run);
    ASSERT_NE(prompt, 0u) << run.Output();
    Type(prompt, "half");
    RunCommand(wxString::Format("timeout 10 xdotool windowclose %lu", prompt));
    ASSERT_TRUE(
        XWindows::WaitUntil([&] { return XWindows::FindWindow(run.Pid(), kPrompt) == 0; }))
        << run.Output();
    ASSERT_TRUE(run.Running()) << run.Output();
    EXPECT_FALSE(IsShown(MainWindow(run.Pid()))) << "still locked";

    const unsigned long again = ShowPrompt(run);
    ASSERT_NE(again, 0u) << run.Output();
    Type(again, kKey);
    XWindows::PressKeys(again, "Return");
    TypeIntoTheNoteAndEnd(run);
    // The toolkit's own complaints about the lost window stay; none about
    // widgets torn down under the program.
    EXPECT_FALSE(run.Output().Contains("wxPizza")) << run.Output();
}

// The tray goes while the prompt waits in it: nothing could ask for the
// window any more, so the prompt comes up, as at a start without a tray.
TEST_F(PasswordPromptProgram, APromptWaitingInATrayThatGoesComesUp)
{
    ProgramRun run(exe, {"--portable"});
    ASSERT_TRUE(XWindows::WaitUntil([&] { return TrayIcon(run.Pid()) != 0; })) << run.Output();
    EXPECT_EQ(XWindows::FindWindow(run.Pid(), kPrompt), 0u) << "waits hidden";
    display.KillTray();
    const unsigned long prompt = XWindows::WaitForWindow(run.Pid(), kPrompt, 10);
    ASSERT_NE(prompt, 0u) << run.Output();
    Type(prompt, kKey);
    XWindows::PressKeys(prompt, "Return");
    TypeIntoTheNoteAndEnd(run);
}
