// The real program over a database that the sqlcipher tool encrypted: it
// starts locked behind its password prompt, driven with the keyboard.
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/utils.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const char* const kPrompt = "^Tarnwick$";
const char* const kMainWindow = "notes2\\.db";
const char* const kKey = "sword fish";

/// The fields of /proc/PID/stat after the command name (state first).
std::vector<std::string> StatFields(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(file, line);
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

/// True once the (not yet collected) child has ended.
bool HasEnded(pid_t pid)
{
    const std::vector<std::string> fields = StatFields(pid);
    return fields.empty() || fields[0] == "Z";
}

/// The processor time the process has used, user and system.
double CpuSeconds(pid_t pid)
{
    const std::vector<std::string> fields = StatFields(pid);
    if (fields.size() < 13)
        return 0;
    // utime and stime are the 14th and 15th fields of the whole line.
    return (std::stod(fields[11]) + std::stod(fields[12])) / sysconf(_SC_CLK_TCK);
}

class DatabaseProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Ready()) << display.Problem();
        exe = ProgramRun::MakePortableCopy(dir);
        Sql("CREATE TABLE notes3(id INTEGER PRIMARY KEY AUTOINCREMENT,pid INTEGER not null "
            "default 0,folderpos INTEGER not null default 1,name TEXT not null default '',note "
            "TEXT not null default '',pos INTEGER not null default 0,created TIMESTAMP not null "
            "default CURRENT_TIMESTAMP,modified TIMESTAMP not null default "
            "CURRENT_TIMESTAMP,trash boolean not null default 0,type INTEGER not null default 0);"
            "INSERT INTO notes3(pid,folderpos,name,note,created,modified,type) VALUES(0,1,"
            "'Plans','the plan','2024-01-01 10:00:00','2024-01-01 10:00:00',1);");
    }

    /// Runs `sql` with the sqlcipher tool on the database, under the key.
    wxString Sql(const wxString& sql)
    {
        const wxString script = dir / "script.sql";
        wxFFile(script, "w").Write("PRAGMA key='" + wxString(kKey) + "';\n" + sql + "\n");
        return RunCommand("sqlcipher '" + dir / "notes2.db" + "' < '" + script + "' 2>&1");
    }
    static void Type(unsigned long window, const wxString& text)
    {
        RunCommand(wxString::Format(
            "timeout 20 xdotool windowactivate --sync %lu type --delay 30 '%s'", window, text));
    }

    PrivateDisplay display;
    TempDir dir{"locked"};
    wxString exe;
};
} // namespace

TEST_F(DatabaseProgram, StartsLockedAndTheRightPasswordOpensTheNotes)
{
    ProgramRun run(exe, {"--portable"});
    const unsigned long prompt = XWindows::WaitForWindow(run.Pid(), kPrompt);
    ASSERT_NE(prompt, 0u) << run.Output();
    EXPECT_EQ(XWindows::FindWindow(run.Pid(), kMainWindow), 0u) << "locked: only the prompt";

    Type(prompt, "wrong");
    XWindows::PressKeys(prompt, "Return");
    unsigned long again = 0;
    ASSERT_TRUE(XWindows::WaitUntil([&] {
        again = XWindows::FindWindow(run.Pid(), kPrompt);
        return again != 0 && again != prompt;
    })) << "a fresh prompt";
    EXPECT_EQ(XWindows::FindWindow(run.Pid(), kMainWindow), 0u);

    Type(again, kKey);
    XWindows::PressKeys(again, "Return");
    const unsigned long window = XWindows::WaitForWindow(run.Pid(), kMainWindow);
    ASSERT_NE(window, 0u) << run.Output();
    EXPECT_TRUE(XWindows::WaitUntil([&] { return XWindows::FindWindow(run.Pid(), kPrompt) == 0; }));

    // The note is in the editor, which has the keyboard.
    Type(window, "typed ");
    // The keys go through the X server, the signal does not: the keys must
    // have been read first.
    EXPECT_TRUE(XWindows::ReachedProgram(window));
    run.Signal(SIGTERM);
    EXPECT_EQ(run.WaitForExit(5), 0) << run.Output();
    EXPECT_TRUE(Sql("SELECT note FROM notes3 WHERE id=1;").Contains("typed the plan"));
}

TEST_F(DatabaseProgram, PromptExitAndTheSessionEndQuitCleanly)
{
    {
        ProgramRun run(exe, {"--portable"});
        const unsigned long prompt = XWindows::WaitForWindow(run.Pid(), kPrompt);
        ASSERT_NE(prompt, 0u) << run.Output();
        XWindows::PressKeys(prompt, "alt+x");
        EXPECT_EQ(run.WaitForExit(10), 0) << run.Output();
    }
    ProgramRun run(exe, {"--portable"});
    const unsigned long prompt = XWindows::WaitForWindow(run.Pid(), kPrompt);
    ASSERT_NE(prompt, 0u) << run.Output();
    Type(prompt, "half");
    run.Signal(SIGTERM);
    EXPECT_EQ(run.WaitForExit(10), 0) << run.Output();
}

// A long last note (about 1 MB in 4,000 lines, the caret at its end) is shown
// after the password as after a plain start: the answered prompt goes at
// once and the program is free for the end of the session (it drew through
// the note for many seconds after the password).
TEST_F(DatabaseProgram, ALongLastNoteLeavesTheProgramFreeAfterThePassword)
{
    Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
        "UPDATE notes3 SET note = (SELECT group_concat(printf('%04d %s', i, "
        "lower(hex(zeroblob(120)))), char(10)) FROM n) WHERE id = 1;"
        "UPDATE notes3 SET pos = length(note) WHERE id = 1;");
    ProgramRun run(exe, {"--portable"});
    const unsigned long prompt = XWindows::WaitForWindow(run.Pid(), kPrompt);
    ASSERT_NE(prompt, 0u) << run.Output();
    Type(prompt, kKey);
    XWindows::PressKeys(prompt, "Return");
    const unsigned long window = XWindows::WaitForWindow(run.Pid(), kMainWindow);
    ASSERT_NE(window, 0u) << run.Output();
    EXPECT_TRUE(XWindows::WaitUntil([&] { return XWindows::FindWindow(run.Pid(), kPrompt) == 0; }));
    // Drawing through the note, the program spent 13 seconds and more of
    // processor time before it answered the end of the session; laying out
    // only what is seen, it needs about 3 after the password, at most.
    // Processor time, unlike the time on the clock, does not grow when the
    // machine is busy.
    const double before = CpuSeconds(run.Pid());
    run.Signal(SIGTERM);
    ASSERT_TRUE(XWindows::WaitUntil([&] { return HasEnded(run.Pid()); }, 120));
    EXPECT_LT(CpuSeconds(run.Pid()) - before, 6.0) << "still busy after the password";
    EXPECT_EQ(run.WaitForExit(5), 0);
}
