// The real program whose settings file can no longer be written: it lives
// in a folder of its own behind a link (a dotfiles store) that goes away or
// becomes read-only while the program runs. The user is told once, with the
// file and the system's reason, and what changed meanwhile reaches the file
// once it can be written again.
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* const kMainWindow = "notes2\\.db";
const char* const kTold = "The settings cannot be written to";

struct LostStore
{
    const char* name;
    /// Why this way cannot stop the writes of the user the test runs as;
    /// empty when it can.
    std::function<wxString()> cannotStopWrites;
    std::function<bool(const wxString& store)> takeAway;
    std::function<bool(const wxString& store)> giveBack;
    /// The system's reason, as the user is told it.
    const char* reason;
};

void PrintTo(const LostStore& lost, std::ostream* out) { *out << lost.name; }

// The mode bits stop every user but root, whose writes they never stop.
wxString ModesDoNotStopThisUser()
{
    TempDir probe("read-only-probe");
    chmod(probe.Path().fn_str(), 0500);
    const wxString file = probe / "written";
    FILE* written = fopen(file.fn_str(), "w");
    if (written)
        fclose(written);
    chmod(probe.Path().fn_str(), 0700);
    return written ? "a folder's mode does not stop this user's writes (root)" : "";
}

const LostStore kLostStores[] = {
    // An unmounted store, or one moved: the link leads nowhere.
    {"StoreGone", [] { return wxString(); },
     [](const wxString& store) { return rename(store.fn_str(), (store + ".away").fn_str()) == 0; },
     [](const wxString& store) { return rename((store + ".away").fn_str(), store.fn_str()) == 0; },
     "No such file or directory"},
    {"StoreReadOnly", ModesDoNotStopThisUser,
     [](const wxString& store) { return chmod(store.fn_str(), 0500) == 0; },
     [](const wxString& store) { return chmod(store.fn_str(), 0700) == 0; },
     "Permission denied"},
};

int Occurrences(const wxString& text, const wxString& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != wxString::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
} // namespace

class UnwritableSettingsProgram : public testing::TestWithParam<LostStore>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Ready()) << display.Problem();
        exe = ProgramRun::MakePortableCopy(dir);
        {
            wxFileConfig settings("", "", dir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
            settings.Write("/Options/ConfigOK", 1L);
        }
        ASSERT_EQ(mkdir(store.fn_str(), 0700), 0);
        ASSERT_TRUE(wxRenameFile(dir / "tarnwick3.cfg", stored));
        ASSERT_EQ(symlink(stored.fn_str(), (dir / "tarnwick3.cfg").fn_str()), 0);
    }

    void TearDown() override
    {
        // The temporary folder can only go with everything in it.
        if (taken) {
            EXPECT_TRUE(GiveBack());
        }
    }
    [[nodiscard]] bool TakeAway() { return taken = GetParam().takeAway(store); }
    [[nodiscard]] bool GiveBack()
    {
        taken = !GetParam().giveBack(store);
        return !taken;
    }

    /// Opens the options (F4), presses `key` (a check box's mnemonic) and OK.
    void ChangeAnOption(ProgramRun& run, unsigned long window, const wxString& key)
    {
        XWindows::PressKeys(window, "F4");
        const unsigned long options = XWindows::WaitForWindow(run.Pid(), "^Options$");
        ASSERT_NE(options, 0u) << run.Output();
        XWindows::PressKeys(options, key + " alt+o");
        ASSERT_TRUE(XWindows::WaitUntil(
            [&] { return XWindows::FindWindow(run.Pid(), "^Options$") == 0; }))
            << "the options stayed open";
    }

    PrivateDisplay display;
    TempDir dir{"unwritable-settings"};
    wxString exe;
    /// The folder the settings live in, and the file there.
    wxString store = dir / "dotfiles";
    wxString stored = store + "/tarnwick3.cfg";
    bool taken = false;
};

TEST_P(UnwritableSettingsProgram, TheUserIsToldOnceAndTheChangesLandOnceTheFileCanBeWritten)
{
    const wxString cannot = GetParam().cannotStopWrites();
    if (!cannot.empty())
        GTEST_SKIP() << cannot;
    ProgramRun run(exe, {"--portable"});
    const unsigned long window = XWindows::WaitForWindow(run.Pid(), kMainWindow);
    ASSERT_NE(window, 0u) << run.Output();
    ASSERT_TRUE(TakeAway());

    // "&Display icon in the system tray" goes off.
    ChangeAnOption(run, window, "alt+d");
    const unsigned long box = XWindows::WaitForWindow(run.Pid(), "^Tarnwick$");
    ASSERT_NE(box, 0u) << "nobody was told\n" << run.Output();
    XWindows::PressKeys(box, "Return");
    ASSERT_TRUE(XWindows::WaitUntil(
        [&] { return XWindows::FindWindow(run.Pid(), "^Tarnwick$") == 0; }));

    // "&Minimize to the system tray on run" goes on: its write fails the
    // same way, and the user who knows is not told again.
    ChangeAnOption(run, window, "alt+m");
    ASSERT_TRUE(XWindows::ReachedProgram(window));
    EXPECT_EQ(XWindows::FindWindow(run.Pid(), "^Tarnwick$"), 0u) << "told again";

    ASSERT_TRUE(GiveBack());
    run.Signal(SIGTERM);
    ASSERT_EQ(run.WaitForExit(20), 0) << run.Output();
    const wxString output = run.Output();
    EXPECT_EQ(Occurrences(output, kTold), 1) << output;
    EXPECT_TRUE(output.Contains(wxString::Format("%s '%s': %s.", kTold, stored, GetParam().reason)))
        << output;

    // Written at the end, through the link, both changes.
    struct stat link;
    ASSERT_EQ(lstat((dir / "tarnwick3.cfg").fn_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    wxFileConfig settings("", "", stored, "", wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(settings.ReadLong("/Options/ShowIconInSystray", -1), 0);
    EXPECT_EQ(settings.ReadLong("/Options/MinimizeOnRun", -1), 1);
}

// The store goes while nothing is written, and the first write that fails
// is the last, when the main window is already gone: no box is shown
// then, and standard error has it.
TEST_P(UnwritableSettingsProgram, AFailureAtTheEndIsToldOnStandardError)
{
    const wxString cannot = GetParam().cannotStopWrites();
    if (!cannot.empty())
        GTEST_SKIP() << cannot;
    ProgramRun run(exe, {"--portable"});
    const unsigned long window = XWindows::WaitForWindow(run.Pid(), kMainWindow);
    ASSERT_NE(window, 0u) << run.Output();
    ASSERT_TRUE(TakeAway());

    XWindows::PressKeys(window, "alt+x");
    const unsigned long question = XWindows::WaitForWindow(run.Pid(), "^Tarnwick$");
    ASSERT_NE(question, 0u) << run.Output();
    EXPECT_EQ(Occurrences(run.Output(), kTold), 0) << "nothing was written yet";
    XWindows::PressKeys(question, "Return"); // "Quit program?"
    ASSERT_EQ(run.WaitForExit(20), 0) << run.Output();
    const wxString output = run.Output();
    EXPECT_EQ(Occurrences(output, kTold), 1) << output;
    EXPECT_TRUE(output.Contains(wxString::Format("%s '%s': %s.", kTold, stored, GetParam().reason)))
        << output;
}

INSTANTIATE_TEST_SUITE_P(Ways, UnwritableSettingsProgram, testing::ValuesIn(kLostStores),
                         [](const testing::TestParamInfo<LostStore>& info) {
                             return std::string(info.param.name);
                         });
