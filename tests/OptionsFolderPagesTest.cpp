// The Backup and Synchronize pages of the options: their folders (chosen,
// created, opened, relative to the program folder), the backup schedule and
// the synchronization switches.
#include "MainFrame.h"
#include "MyApp.h"
#include "Options/OPBackup.h"
#include "Options/OPSync.h"
#include "Options/OptionsDlg.h"
#include "support/LaunchRecorder.h"
#include "support/OptionsDialogFixture.h"

#include <wx/checkbox.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/textctrl.h>

namespace
{
// The text control with the given id on a page.
wxTextCtrl& Text(wxWindow* page, int id) { return *dynamic_cast<wxTextCtrl*>(page->FindWindow(id)); }
// Whether the check box with the given id on a page is ticked.
bool Checked(wxWindow* page, int id)
{
    return dynamic_cast<wxCheckBox*>(page->FindWindow(id))->GetValue();
}
} // namespace

// Fixture for the Backup page.
class BackupPage : public OptionsDialogFixture
{
protected:
    // Shows the Backup page first, then returns the dialog's pBackup.
    static wxWindow* Page(COptionsDlg& dialog)
    {
        ShowPage(dialog, "Backup");
        return dialog.pBackup;
    }
    // The default backup folder, the "backup" folder beside the fixture's database in dataDir.
    wxString DefaultFolder() const { return dataDir / "backup"; }
};

// Two OK runs in a row show the default folder, backups enabled, and 1 day. The enable and
// periodicity keys are stored, but the path key never is.
TEST_F(BackupPage, FirstRunShowsTheDefaultFolderAndOkNeverStoresIt)
{
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(ChangeOptions([this](COptionsDlg& dialog) {
            wxWindow* page = Page(dialog);
            EXPECT_EQ(Text(page, COPBackup::ID_FOLDER).GetValue(), DefaultFolder());
            EXPECT_TRUE(Checked(page, COPBackup::ID_ENABLE_BACKUP));
            EXPECT_EQ(Text(page, COPBackup::ID_DAYS).GetValue(), "1");
            EXPECT_TRUE(Text(page, COPBackup::ID_DAYS).IsEnabled());
        }));
    }
    const auto file = SettingsFile();
    EXPECT_FALSE(file->HasEntry("/Options/Backup/Path")) << "the default is never frozen";
    EXPECT_TRUE(file->ReadBool("/Options/Backup/EnableBackup", false));
    EXPECT_EQ(file->ReadLong("/Options/Backup/Periodicity", 0), 1);

    // Another database: the default folder moves with it.
    TempDir other("otherdb");
    // Points the app at a database elsewhere: the shown default becomes that folder's "backup",
    // because it is derived from the database path.
    wxGetApp().dbPath = other / "work.db";
    ASSERT_TRUE(ChangeOptions([&](COptionsDlg& dialog) {
        EXPECT_EQ(Text(Page(dialog), COPBackup::ID_FOLDER).GetValue(), other / "backup");
    }));
    wxGetApp().dbPath = dbPath;
}

// Unticking disables the days box at once, before OK. Both values are stored and shown again on
// the next run.
TEST_F(BackupPage, UntickingDisablesTheDaysAtOnceAndIsStored)
{
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        wxWindow* page = Page(dialog);
        // ChangeValue sets the text without sending a text-changed event, so only the value read
        // at OK counts.
        Text(page, COPBackup::ID_DAYS).ChangeValue("12");
        Tick(page->FindWindow(COPBackup::ID_ENABLE_BACKUP), false);
        EXPECT_FALSE(Text(page, COPBackup::ID_DAYS).IsEnabled());
    }));
    const auto file = SettingsFile();
    EXPECT_FALSE(file->ReadBool("/Options/Backup/EnableBackup", true));
    EXPECT_EQ(file->ReadLong("/Options/Backup/Periodicity", 0), 12);
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        wxWindow* page = Page(dialog);
        EXPECT_FALSE(Checked(page, COPBackup::ID_ENABLE_BACKUP));
        EXPECT_FALSE(Text(page, COPBackup::ID_DAYS).IsEnabled());
        EXPECT_EQ(Text(page, COPBackup::ID_DAYS).GetValue(), "12");
    }));
}

// Going by the cases, shown values are held to 1..30: 45 shows 30, while 0, -3 and non-numeric
// text show 1. A typed empty text is saved as 1, and typed 20 is saved as 20.
TEST_F(BackupPage, DaysOutOfRangeShowTheNearestAndAnEmptyTextIsOne)
{
    struct Case
    {
        const char* stored;
        const char* typed; // nullptr: left as shown
        const char* shown;
        long saved;
    };
    const Case cases[] = {{"45", nullptr, "30", 30}, {"0", nullptr, "1", 1},
                          {"-3", nullptr, "1", 1},   {"abc", nullptr, "1", 1},
                          {"7", "", "7", 1},         {"7", "20", "7", 20}};
    for (const Case& c : cases) {
        // Written as a string so that text such as "abc" can be stored.
        Settings().Write("/Options/Backup/Periodicity", c.stored);
        ASSERT_TRUE(ChangeOptions([&](COptionsDlg& dialog) {
            wxTextCtrl& days = Text(Page(dialog), COPBackup::ID_DAYS);
            EXPECT_EQ(days.GetValue(), c.shown) << c.stored;
            if (c.typed)
                days.ChangeValue(c.typed);
        }));
        // Defaults to -1 so that a missing key fails the check.
        EXPECT_EQ(SettingsFile()->ReadLong("/Options/Backup/Periodicity", -1), c.saved) << c.stored;
    }
}

// The first Browse is cancelled yet creates the missing two-level folder that was shown. The
// second Browse takes the chosen folder, which OK then stores.
TEST_F(BackupPage, ChoosingAFolderCreatesTheShownOneFirstAndStoresTheChoice)
{
    TempDir place("backups");
    const wxString missing = place / "new/deeper";
    const wxString chosen = place / "chosen";
    wxMkdir(chosen);
    Settings().Write("/Options/Backup/Path", missing);
    // Queues two folder answers, used in order: an empty one for the first chooser and chosen for
    // the second.
    dialogs.ChooseShown("").ChooseShown(chosen);
    ASSERT_TRUE(ChangeOptions([&](COptionsDlg& dialog) {
        wxWindow* page = Page(dialog);
        Press(page->FindWindow(COPBackup::ID_BROWSE_FOLDER));
        EXPECT_TRUE(wxDirExists(missing)) << "made even though the chooser was cancelled";
        EXPECT_EQ(Text(page, COPBackup::ID_FOLDER).GetValue(), missing);
        Press(page->FindWindow(COPBackup::ID_BROWSE_FOLDER));
        EXPECT_EQ(Text(page, COPBackup::ID_FOLDER).GetValue(), chosen);
    }));
    ASSERT_EQ(dialogs.Count(), 2u);
    // The first chooser opened at the folder that was shown, not at a default.
    EXPECT_EQ(dialogs.Shown(0).folder, missing) << "the chooser starts at the shown folder";
    EXPECT_EQ(SettingsFile()->Read("/Options/Backup/Path", ""), chosen);
}

// The chosen folder is in the settings when the backup runs, and it stays after Cancel. An
// unchanged default stays unstored.
TEST_F(BackupPage, BackUpNowStoresAChangedFolderBeforeTheBackupEvenAfterCancel)
{
    // Chosen inside a folder of the test's own: the chooser lists the
    // chosen folder's parent, and /tmp may hold anything.
    TempDir place("backups");
    const wxString chosen = place / "chosen";
    wxMkdir(chosen);
    wxString folderAtBackup = "(no backup)";
    // Records the stored path when the frame receives ID_BACKUP_NOW. "(default)" stands for a
    // missing key. Skip lets the frame's own backup handler run as well.
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
        folderAtBackup = Settings().Read("/Options/Backup/Path", "(default)");
        event.Skip();
    }, ID_BACKUP_NOW);
    // Unchanged: the default stays unstored. The backup says it is done.
    dialogs.Message(wxID_OK);
    ASSERT_TRUE(RunOptions(wxID_PREFERENCES, [](COptionsDlg& dialog) {
        Press(Page(dialog)->FindWindow(COPBackup::ID_BACK_UP_NOW));
    }, wxID_CANCEL));
    EXPECT_EQ(folderAtBackup, "(default)");
    // Changed, then Cancel: the backup went to the new folder, which stays.
    dialogs.ChooseShown(chosen).Message(wxID_OK);
    ASSERT_TRUE(RunOptions(wxID_PREFERENCES, [](COptionsDlg& dialog) {
        Press(Page(dialog)->FindWindow(COPBackup::ID_BROWSE_FOLDER));
        Press(Page(dialog)->FindWindow(COPBackup::ID_BACK_UP_NOW));
    }, wxID_CANCEL));
    EXPECT_EQ(folderAtBackup, chosen);
    EXPECT_EQ(SettingsFile()->Read("/Options/Backup/Path", ""), chosen);
}

// Open folder first creates the default backup folder, then launches it.
TEST_F(BackupPage, OpenFolderCreatesItAndHandsItToTheDesktop)
{
    LaunchRecorder launches;
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        Press(Page(dialog)->FindWindow(COPBackup::ID_OPEN_FOLDER));
    }));
    // The folder did not exist before the press.
    EXPECT_TRUE(wxDirExists(DefaultFolder()));
    ASSERT_TRUE(launches.WaitForLaunches(1));
    EXPECT_EQ(launches.Launched()[0], DefaultFolder());
}

// Fixture for the Synchronize page. savedAppDir is taken when the fixture is built, before any
// test changes appDir. TearDown restores appDir and turns portable mode off after the base
// teardown.
class SyncPage : public OptionsDialogFixture
{
protected:
    void TearDown() override
    {
        OptionsDialogFixture::TearDown();
        wxGetApp().isPortableMode = false;
        wxGetApp().appDir = savedAppDir;
    }
    // Portable mode with the program in <place>/Apps/Notes/.
    void Portable()
    {
        // Creates the whole path and sets appDir with a trailing slash. Relative sync paths
        // resolve from there: "../Shared" gives <place>/Apps/Shared.
        wxGetApp().isPortableMode = true;
        wxFileName::Mkdir(place / "Apps/Notes", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxGetApp().appDir = place / "Apps/Notes/";
    }
    static wxWindow* Page(COptionsDlg& dialog)
    {
        ShowPage(dialog, "Synchronize");
        return dialog.pSync;
    }

    TempDir place{"sync"};
    wxString savedAppDir = wxGetApp().appDir;
};

// On a first run the folder and name are empty and backup before pull is ticked. OK stores these
// three, but not UseRelativePath, whose box exists only in portable mode.
TEST_F(SyncPage, FirstRunValuesAreStoredAndTheRelativeBoxIsOnlyInPortableMode)
{
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        wxWindow* page = Page(dialog);
        EXPECT_EQ(Text(page, COPSync::ID_FOLDER).GetValue(), "");
        EXPECT_EQ(Text(page, COPSync::ID_INSTANCE_NAME).GetValue(), "");
        EXPECT_TRUE(Checked(page, COPSync::ID_BACKUP_BEFORE_PULL));
        // Outside portable mode, FindWindow finds no relative-path box.
        EXPECT_FALSE(page->FindWindow(COPSync::ID_USE_RELATIVE_PATH));
    }));
    const auto file = SettingsFile();
    EXPECT_TRUE(file->HasEntry("/Options/Sync/Path"));
    EXPECT_TRUE(file->HasEntry("/Options/Sync/InstanceName"));
    EXPECT_TRUE(file->ReadBool("/Options/Sync/BackupBeforePull", false));
    EXPECT_FALSE(file->HasEntry("/Options/Sync/UseRelativePath"));
}

// The chosen folder, the name and the unticked box all come back after Restart.
TEST_F(SyncPage, EditsAreStoredAndComeBackAfterARestart)
{
    const wxString chosen = place / "Synced";
    wxMkdir(chosen);
    dialogs.ChooseShown(chosen);
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        wxWindow* page = Page(dialog);
        Press(page->FindWindow(COPSync::ID_BROWSE_FOLDER));
        Text(page, COPSync::ID_INSTANCE_NAME).SetValue("Laptop upstairs");
        Tick(page->FindWindow(COPSync::ID_BACKUP_BEFORE_PULL), false);
    }));
    Restart();
    ASSERT_TRUE(ChangeOptions([&](COptionsDlg& dialog) {
        wxWindow* page = Page(dialog);
        EXPECT_EQ(Text(page, COPSync::ID_FOLDER).GetValue(), chosen);
        EXPECT_EQ(Text(page, COPSync::ID_INSTANCE_NAME).GetValue(), "Laptop upstairs");
        EXPECT_FALSE(Checked(page, COPSync::ID_BACKUP_BEFORE_PULL));
    }));
    EXPECT_EQ(SettingsFile()->Read("/Options/Sync/Path", ""), chosen);
}

// From <place>/Apps/Notes/, the path <place>/Sync/Notes becomes ../../Sync/Notes: up to Apps, up
// to place, then into Sync/Notes. Unticking shows the absolute path again. The last tick is what
// OK stores, along with the flag.
TEST_F(SyncPage, RelativePathIsMadeAgainstTheProgramFolderAndBack)
{
    Portable();
    const wxString absolute = place / "Sync/Notes";
    Settings().Write("/Options/Sync/Path", absolute);
    ASSERT_TRUE(ChangeOptions([&](COptionsDlg& dialog) {
        wxWindow* page = Page(dialog);
        wxWindow* box = page->FindWindow(COPSync::ID_USE_RELATIVE_PATH);
        // ASSERT returns from the lambda, so Tick is never called without the box.
        ASSERT_TRUE(box);
        Tick(box, true);
        EXPECT_EQ(Text(page, COPSync::ID_FOLDER).GetValue(), "../../Sync/Notes");
        Tick(box, false);
        EXPECT_EQ(Text(page, COPSync::ID_FOLDER).GetValue(), absolute);
        Tick(box, true);
    }));
    const auto file = SettingsFile();
    EXPECT_EQ(file->Read("/Options/Sync/Path", ""), "../../Sync/Notes");
    EXPECT_TRUE(file->ReadBool("/Options/Sync/UseRelativePath", false));
}

// An empty folder stays empty in both directions. The default "x" tells a stored empty string
// apart from a missing key.
TEST_F(SyncPage, RelativePathOnAnEmptyFolderKeepsItEmpty)
{
    Portable();
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        wxWindow* page = Page(dialog);
        Tick(page->FindWindow(COPSync::ID_USE_RELATIVE_PATH), true);
        EXPECT_EQ(Text(page, COPSync::ID_FOLDER).GetValue(), "");
        Tick(page->FindWindow(COPSync::ID_USE_RELATIVE_PATH), false);
        EXPECT_EQ(Text(page, COPSync::ID_FOLDER).GetValue(), "");
    }));
    EXPECT_EQ(SettingsFile()->Read("/Options/Sync/Path", "x"), "");
}

// Open folder creates and launches the relative path resolved against the program folder. The
// single folder chooser that Browse opens starts there too.
TEST_F(SyncPage, RelativeFolderIsOpenedAndChosenInTheProgramFolder)
{
    Portable();
    LaunchRecorder launches;
    Settings().Write("/Options/Sync/Path", "../Shared");
    const wxString resolved = place / "Apps/Shared";
    // The answer for the Browse chooser.
    dialogs.ChooseShown("");
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        Press(Page(dialog)->FindWindow(COPSync::ID_OPEN_FOLDER));
        Press(Page(dialog)->FindWindow(COPSync::ID_BROWSE_FOLDER));
    }));
    EXPECT_TRUE(wxDirExists(resolved));
    ASSERT_TRUE(launches.WaitForLaunches(1));
    EXPECT_EQ(launches.Launched()[0], resolved);
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(dialogs.Shown(0).kind, "folder");
    EXPECT_EQ(dialogs.Shown(0).folder, resolved);
}
