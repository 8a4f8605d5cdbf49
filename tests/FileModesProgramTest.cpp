// The real program started on a data folder that already exists and is open
// to other users, as on the usual desktop: the folder and every file the
// program makes in it end up private, and what killed writers left there
// goes at the start, while a file another running instance writes stays.
#include "support/FileModes.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>

#include <csignal>
#include <map>

namespace
{
// Writes the text, then sets the mode with chmod. The file's creation mode depends on the umask,
// so chmod gives a known mode. The inner block closes the file before its mode is set.
void WriteFile(const wxString& path, const char* text, mode_t mode)
{
    {
        wxFFile file(path, "wb");
        file.Write(wxString(text));
    }
    chmod(path.fn_str(), mode);
}
} // namespace

TEST(FileModesProgram, AStartMakesTheDataFolderAndItsFilesPrivateAndClearsLeftovers)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    TempDir home("modes-home"), program("modes-program");
    const wxString exe = ProgramRun::MakePortableCopy(program);
    const wxString data = home / ".local/share/Tarnwick/";
    // The data folder starts open to others (0755) and the runtime folder private (0700). "ok" is
    // printed only if every step before it succeeded.
    ASSERT_EQ(RunCommand("mkdir -p '" + data + "' '" + home / "run" + "' && chmod 0755 '" + data +
                         "' && chmod 0700 '" + home / "run" + "' && echo ok"),
              "ok\n");
    // Leftover names built with ended's id stand for writes of killed processes. The one built
    // with other's id stands for a write still under way. The first two must be gone after the
    // start, and the third kept.
    const pid_t ended = EndedProcessId();
    RunningProcess other;
    const wxString killedPasswordChange = data + LeftoverName("notes2.db", ended) + "-journal";
    const wxString killedSettingsWrite = data + LeftoverName("tarnwick3.cfg", ended);
    const wxString runningWrite = data + LeftoverName("notes2.db", other.Pid());
    // This leftover starts readable by others (0644), so the start has to remove it.
    WriteFile(killedPasswordChange, "notes in plain text", 0644);
    WriteFile(killedSettingsWrite, "[Options]", 0600);
    WriteFile(runningWrite, "being written", 0600);

    {
        // Umask 022 leaves new files readable by others, as on the usual desktop. Every 0600 below
        // therefore has to come from the program itself.
        const ScopedUmask usual(022);
        // Every XDG folder points into the temporary home, so the program uses the prepared data
        // folder.
        ProgramRun run(exe, {},
                       {{"HOME", home.Path()},
                        {"XDG_DATA_HOME", home / ".local/share"},
                        {"XDG_CONFIG_HOME", home / ".config"},
                        {"XDG_CACHE_HOME", home / ".cache"},
                        {"XDG_RUNTIME_DIR", home / "run"}});
        // The first start shows the welcome box. The test waits until it is gone after Return
        // before sending SIGTERM.
        const unsigned long welcome = XWindows::WaitForWindow(run.Pid(), "^Welcome to Tarnwick$");
        ASSERT_NE(welcome, 0u) << run.Output();
        XWindows::PressKeys(welcome, "Return");
        ASSERT_TRUE(XWindows::WaitUntil(
            [&] { return XWindows::FindWindow(run.Pid(), "^Welcome to Tarnwick$", false) == 0; }))
            << run.Output();
        run.Signal(SIGTERM);
        ASSERT_EQ(run.WaitForExit(10), 0) << run.Output();
    }

    EXPECT_EQ(PermissionsOf(data), 0700);
    EXPECT_FALSE(wxFileExists(killedPasswordChange));
    EXPECT_FALSE(wxFileExists(killedSettingsWrite));
    EXPECT_TRUE(wxFileExists(runningWrite)) << "another instance is still writing it";
    // These are the files the start itself is expected to have made.
    for (const char* made : {"notes2.db", "tarnwick3.cfg", "insert.cfg"})
        EXPECT_TRUE(wxFileExists(data + made)) << made;
    wxArrayString files;
    // wxDIR_HIDDEN includes hidden files and wxDIR_DIRS descends into subfolders. Every file
    // found, the kept leftover too, must be 0600.
    wxDir::GetAllFiles(data, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN | wxDIR_DIRS);
    for (const wxString& file : files)
        EXPECT_EQ(PermissionsOf(file), 0600) << file;
}
