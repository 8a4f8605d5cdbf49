/*
 * Drives MyApp::InitConfig on a temporary data folder holding tarnwick3.cfg and its safety copy
 * tarnwick3.cfg.bak. A file marked ConfigOK=1 is used and refreshes the copy; an empty, unmarked
 * or zero-marked file is restored from the copy, or replaced by fresh settings when there is none.
 * Lines that are no settings must reach neither file. Each Start deletes the global config object
 * first, so InitConfig always builds a new one from what is on disk.
 */
#include "MyApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/ffile.h>
#include <wx/filefn.h>

namespace
{
// An unopenable file reads as empty, so two missing files compare equal.
wxString ReadFile(const wxString& path)
{
    wxString text;
    wxFFile f(path, "rb");
    if (f.IsOpened())
        f.ReadAll(&text, wxConvUTF8);
    return text;
}

void WriteFile(const wxString& path, const wxString& text)
{
    // The temporary closes at the end of the statement, so the file is complete before Start reads
    // it.
    wxFFile(path, "wb").Write(text, wxConvUTF8);
}
} // namespace

// Runs MyApp::InitConfig on a data folder of its own.
class SettingsStartup : public testing::Test
{
protected:
    void SetUp() override { wxGetApp().dataDir = dir.Path() + "/"; }
    // Set returns the previous object, which is deleted so no config outlives the test.
    void TearDown() override { delete wxConfigBase::Set(nullptr); }

    void Start()
    {
        delete wxConfigBase::Set(nullptr);
        wxGetApp().InitConfig();
    }
    wxConfigBase& Settings() { return *wxConfigBase::Get(); }

    TempDir dir{"startup"};
    const wxString cfg = dir / "tarnwick3.cfg";
    const wxString bak = dir / "tarnwick3.cfg.bak";
};

TEST_F(SettingsStartup, FirstStartCreatesFileAndSafetyCopy)
{
    Start();
    EXPECT_EQ(Settings().ReadLong("/Options/ConfigOK", 0), 1);
    const wxString text = ReadFile(cfg);
    EXPECT_NE(text.Find("[Options]"), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find("ConfigOK=1"), wxNOT_FOUND) << text;
    EXPECT_EQ(ReadFile(bak), text);
}

TEST_F(SettingsStartup, DamagedFileComesBackFromSafetyCopy)
{
    const wxString good = "[Options]\nConfigOK=1\nWordWrap=0\n[Options/Backup]\nPath=/x/backup\n";
    struct Case { const char* name; wxString damaged; };
    // All three damaged files lack ConfigOK=1; each is paired with the same good copy.
    for (const Case& c : {Case{"empty", ""}, Case{"no mark", "[Options]\nWordWrap=1\n"},
                          Case{"zero mark", "[Options]\nConfigOK=0\n"}}) {
        SCOPED_TRACE(c.name);
        WriteFile(cfg, c.damaged);
        WriteFile(bak, good);
        Start();
        EXPECT_EQ(Settings().ReadLong("/Options/ConfigOK", 0), 1);
        // WordWrap=0 from the copy must win over the default of true.
        EXPECT_FALSE(Settings().ReadBool("/Options/WordWrap", true));
        EXPECT_EQ(Settings().Read("/Options/Backup/Path", ""), "/x/backup");
        EXPECT_EQ(ReadFile(bak), good) << "a restore must not overwrite the safety copy";
    }
}

TEST_F(SettingsStartup, UnmarkedFileWithoutSafetyCopyStartsFresh)
{
    WriteFile(cfg, "[Options]\nWordWrap=0\n");
    Start();
    EXPECT_EQ(Settings().ReadLong("/Options/ConfigOK", 0), 1);
    EXPECT_NE(ReadFile(cfg).Find("ConfigOK=1"), wxNOT_FOUND);
    EXPECT_EQ(ReadFile(bak), ReadFile(cfg));
}

TEST_F(SettingsStartup, GoodFileRefreshesTheSafetyCopy)
{
    const wxString good = "[Options]\nConfigOK=1\nAlwaysOnTop=1\n";
    WriteFile(cfg, good);
    WriteFile(bak, "stale");
    Start();
    EXPECT_TRUE(Settings().ReadBool("/Options/AlwaysOnTop", false));
    EXPECT_EQ(ReadFile(bak), good);
}

TEST_F(SettingsStartup, ValuesAreStoredAsWrittenAndKeysIgnoreCase)
{
    Start();
    Settings().Write("/Options/Sync/Path", "$HOME/sync ${USER}");
    Settings().Write("/Options/Export/Filename", "one entry");
    Settings().Flush();
    Start();
    EXPECT_EQ(Settings().Read("/Options/Sync/Path", ""), "$HOME/sync ${USER}");
    // Written as "Filename", read back as "FileName".
    EXPECT_EQ(Settings().Read("/Options/Export/FileName", ""), "one entry");
}

TEST_F(SettingsStartup, BytesThatAreNoSettingsNeverReachTheSafetyCopy)
{
    // A file of random bytes, without a safety copy to come back from.
    const char garbage[] = "\x89PNG\r\n\x1a\n\x01\x02 not settings\n\xff\xfe\x93junk line\n";
    // The length drops the string's terminating NUL.
    wxFFile(cfg, "wb").Write(garbage, sizeof garbage - 1);
    Start();
    EXPECT_EQ(Settings().ReadLong("/Options/ConfigOK", 0), 1);
    EXPECT_EQ(ReadFile(cfg).Find("junk"), wxNOT_FOUND) << "the garbage was carried along";
    EXPECT_EQ(ReadFile(bak).Find("junk"), wxNOT_FOUND) << "the garbage became the safety copy";
    // The next start finds good settings and copies those.
    Start();
    EXPECT_EQ(ReadFile(bak), ReadFile(cfg));
}

TEST_F(SettingsStartup, DamagedFileWithItsMarkKeepsTheOldSafetyCopy)
{
    const wxString good = "[Options]\nConfigOK=1\nWordWrap=0\n";
    // The file carries its mark but also an unreadable line: its values are used, yet the older
    // copy is not replaced.
    WriteFile(cfg, "[Options]\nConfigOK=1\nWordWrap=1\n\x01\x02 junk line\n");
    WriteFile(bak, good);
    Start();
    EXPECT_TRUE(Settings().ReadBool("/Options/WordWrap", false)) << "the readable settings are used";
    EXPECT_EQ(ReadFile(bak), good);
}
