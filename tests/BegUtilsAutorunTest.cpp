// Starting with the session: the XDG autostart entry behind the autorun helpers.
#include "Platform/Autostart.h"
#include "Utility/begutils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/utils.h>

namespace
{
// Reads the whole file and decodes it as UTF-8. The length comes from the file, so the buffer
// needs no terminating zero.
wxString ReadAll(const wxString& path)
{
    wxFile file(path);
    wxCharBuffer bytes(static_cast<size_t>(file.Length()));
    file.Read(bytes.data(), file.Length());
    return wxString::FromUTF8(bytes.data(), file.Length());
}

// A private XDG_CONFIG_HOME for one test.
class BegUtilsAutorun : public testing::Test
{
protected:
    // Saves any existing XDG_CONFIG_HOME and points it at this test's temporary folder, so the
    // autostart entry is written there. TearDown puts the old value back, or removes the variable
    // if there was none.
    void SetUp() override
    {
        hadOld = wxGetEnv("XDG_CONFIG_HOME", &old);
        wxSetEnv("XDG_CONFIG_HOME", config.Path());
    }
    void TearDown() override
    {
        if (hadOld)
            wxSetEnv("XDG_CONFIG_HOME", old);
        else
            wxUnsetEnv("XDG_CONFIG_HOME");
    }
    // The entry's file name is fixed and lowercase, whatever name is passed to the helpers.
    wxString EntryPath() const { return config / "autostart/tarnwick.desktop"; }

    TempDir config{"xdgconfig"};
    wxString old;
    bool hadOld = false;
};
} // namespace

TEST(AutostartCommand, ExactPathQuotedByTheDesktopEntryRules)
{
    struct Case
    {
        const char* path;
        bool portable;
        const char* command;
    };
    const Case cases[] = {
        {"/usr/lib/tarnwick/tarnwick", false, "/usr/lib/tarnwick/tarnwick"},
        {"/opt/My Apps/TarnWick", false, "\"/opt/My Apps/TarnWick\""},
        {"/opt/My Apps/TarnWick", true, "\"/opt/My Apps/TarnWick\" --portable"},
        {"/home/u/Notes/TARNWICK", true, "/home/u/Notes/TARNWICK --portable"},
        {"/a/$x\"y`z\\w", false, "\"/a/\\$x\\\"y\\`z\\\\w\""},
        {"/a/100%/t", false, "/a/100%%/t"},
        {"/a b/100%", false, "\"/a b/100%%\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::AutostartCommand(c.path, c.portable), c.command) << c.path;
}

TEST_F(BegUtilsAutorun, OnAndOffWithBlankAndCapitalsInThePath)
{
    for (const bool portable : {false, true}) {
        const wxString command = Platform::AutostartCommand("/opt/My Apps/TarnWick", portable);
        // Nothing is set before SetAutorun, so each pass starts from a missing entry.
        EXPECT_FALSE(BegUtils::IsAutorunSet("Tarnwick", command));

        BegUtils::SetAutorun(true, "Tarnwick", command);
        ASSERT_TRUE(wxFileExists(EntryPath()));
        const wxString entry = ReadAll(EntryPath());
        EXPECT_TRUE(entry.StartsWith("[Desktop Entry]\n")) << entry;
        EXPECT_TRUE(entry.Contains("\nType=Application\n")) << entry;
        EXPECT_TRUE(entry.Contains(portable ? "\nExec=\"/opt/My Apps/TarnWick\" --portable\n"
                                            : "\nExec=\"/opt/My Apps/TarnWick\"\n"))
            << entry;
        // The same command reads back as set, because IsAutorunSet compares the Exec value with it
        // exactly.
        EXPECT_TRUE(BegUtils::IsAutorunSet("Tarnwick", command));
        // Paths are compared exactly: another case or the other mode is another program.
        EXPECT_FALSE(BegUtils::IsAutorunSet("Tarnwick", command.Lower()));
        EXPECT_FALSE(BegUtils::IsAutorunSet(
            "Tarnwick", Platform::AutostartCommand("/opt/My Apps/TarnWick", !portable)));

        // Turning autorun off deletes the file rather than marking the entry hidden.
        BegUtils::SetAutorun(false, "Tarnwick", command);
        EXPECT_FALSE(wxFileExists(EntryPath()));
        EXPECT_FALSE(BegUtils::IsAutorunSet("Tarnwick", command));
    }
}

TEST_F(BegUtilsAutorun, ReservedCharactersSurviveTheFile)
{
    // The path holds a backslash, a $, double quotes, blanks and a %, so every quoting rule
    // applies at once.
    const wxString command = Platform::AutostartCommand("/srv/a\\b $HOME \"q\" 50%", true);
    BegUtils::SetAutorun(true, "Tarnwick", command);
    // String escapes come on top of the quoting: a backslash is written twice.
    EXPECT_TRUE(ReadAll(EntryPath()).Contains(
        "\nExec=\"/srv/a\\\\\\\\b \\\\$HOME \\\\\"q\\\\\" 50%%\" --portable\n"))
        << ReadAll(EntryPath());
    EXPECT_TRUE(BegUtils::IsAutorunSet("Tarnwick", command));
}

TEST_F(BegUtilsAutorun, HiddenOrForeignEntryIsNotSet)
{
    const wxString command = Platform::AutostartCommand("/usr/bin/tarnwick", false);
    BegUtils::SetAutorun(true, "Tarnwick", command);
    // An otherwise matching entry with Hidden=true appended counts as not set.
    wxFile(EntryPath(), wxFile::write_append).Write(wxString("Hidden=true\n"));
    EXPECT_FALSE(BegUtils::IsAutorunSet("Tarnwick", command));

    // Only the Exec line in the [Desktop Entry] section counts, and blanks around = are allowed
    // there. An Exec line in another section alone does not make autorun set.
    wxFile(EntryPath(), wxFile::write)
        .Write(wxString("[Other]\nExec=/usr/bin/tarnwick\n[Desktop Entry]\nExec = /usr/bin/tarnwick\n"));
    EXPECT_TRUE(BegUtils::IsAutorunSet("Tarnwick", command)) << "blanks around = are allowed";
    wxFile(EntryPath(), wxFile::write).Write(wxString("[Other]\nExec=/usr/bin/tarnwick\n"));
    EXPECT_FALSE(BegUtils::IsAutorunSet("Tarnwick", command));
}

TEST_F(BegUtilsAutorun, DefaultFolderIsBelowHome)
{
    // With the variable unset, the folder falls back to .config/autostart under the home
    // directory.
    wxUnsetEnv("XDG_CONFIG_HOME");
    EXPECT_EQ(Platform::AutostartDir(), wxGetHomeDir() + "/.config/autostart");
}

TEST_F(BegUtilsAutorun, FolderThatCannotBeMadeIsReported)
{
    // A plain file where the autostart folder belongs makes creating the folder fail. SetAutorun
    // logs an error naming the entry, and nothing reads back as set.
    ASSERT_TRUE(wxFile().Create(config / "autostart")); // a file where the folder belongs
    LogCapture log;
    BegUtils::SetAutorun(true, "Tarnwick", "/usr/bin/tarnwick");
    EXPECT_TRUE(log.AllErrors().Contains("autostart entry")) << log.AllErrors();
    EXPECT_FALSE(BegUtils::IsAutorunSet("Tarnwick", "/usr/bin/tarnwick"));
}
