// The Database page of the options: switching to another database file,
// cloning the open one and switching to the clone, and its folder.
#include "Core/MyDataProvider.h"
#include "Core/MyTWTreeCtrl.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "Options/OPDatabase.h"
#include "Options/OPSync.h"
#include "Options/OptionsDlg.h"
#include "Utility/RecentDatabaseList.h"
#include "support/EventWait.h"
#include "support/LaunchRecorder.h"
#include "support/OptionsDialogFixture.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/wxsqlite3.h>

#include <sys/stat.h>

namespace
{
// Reads the whole file as ISO-8859-1, which maps each byte to one character, so comparing two
// results compares the files byte for byte even where a file holds binary data that is not valid
// UTF-8.
wxString Bytes(const wxString& path)
{
    wxString bytes;
    wxFFile(path, "rb").ReadAll(&bytes, wxConvISO8859_1);
    return bytes;
}
} // namespace

// Fixture for the Database page, whose switch and clone tests change the path of the app's open
// database.
class DatabasePage : public OptionsDialogFixture
{
protected:
    // Runs the base teardown, then puts wxGetApp().dbPath back to the fixture's own database,
    // because the app object is global and a switch made by one test would otherwise carry into
    // the next.
    void TearDown() override
    {
        OptionsDialogFixture::TearDown();
        wxGetApp().dbPath = dbPath;
    }
    // Shows the Database page first, so a test works on the page the user would be looking at,
    // then returns it through the dialog's pDatabase.
    static COPDatabase& Page(COptionsDlg& dialog)
    {
        ShowPage(dialog, "Database");
        return *dialog.pDatabase;
    }
    static wxString PathShown(COptionsDlg& dialog)
    {
        // Reads the path the page displays from its ID_PATH text control.
        return dynamic_cast<wxTextCtrl*>(Page(dialog).FindWindow(COPDatabase::ID_PATH))->GetValue();
    }
    /// The database chooser answers `path` (the chooser adds ".db" itself).
    void ChooserAnswers(const wxString& path)
    {
        // Queues the answer for the next wxFileDialog: it sets the chooser's path and returns
        // wxID_OK as if the user accepted. The path is captured by value because the lambda runs
        // later, after this call has returned.
        dialogs.Answer<wxFileDialog>([path](wxFileDialog& chooser) {
            chooser.SetPath(path);
            return wxID_OK;
        });
    }
    /// The first recent database.
    static wxString MostRecent()
    {
        // Loads the list from storage on each call, so the result shows what the switch wrote. An
        // empty list gives an empty string, which the tests compare with "" to mean that no
        // database was added.
        const RecentDatabaseList recent = RecentDatabaseList::Load();
        return recent.Paths().empty() ? wxString() : recent.Paths().front();
    }

    // Scratch folder for the databases that the tests switch or clone to.
    TempDir other{"otherdb"};
};

// The run expects Cancel, but the switch itself must end the dialog, which the WaitFor checks.
// Afterwards the settings show that every page was saved as by OK.
TEST_F(DatabasePage, SwitchToANewNameOpensItAndClosesTheDialogAsOk)
{
    ChooserAnswers(other / "work");
    ASSERT_TRUE(RunOptions(wxID_PREFERENCES, [](COptionsDlg& dialog) {
        // Before and after the switch, the shown path follows wxGetApp().dbPath.
        EXPECT_EQ(PathShown(dialog), wxGetApp().dbPath);
        // An edit on another page that is not yet saved. It is found in the settings file at the
        // end only if the switch saved all pages.
        dynamic_cast<wxTextCtrl*>(dialog.pSync->FindWindow(COPSync::ID_INSTANCE_NAME))
            ->SetValue("desk");
        Press(Page(dialog).FindWindow(COPDatabase::ID_SWITCH));
        EXPECT_EQ(PathShown(dialog), wxGetApp().dbPath);
        EXPECT_TRUE(WaitFor([&] { return !dialog.IsModal(); })) << "closed as after OK";
    }, wxID_CANCEL));
    EXPECT_EQ(wxGetApp().dbPath, other / "work.db");
    EXPECT_TRUE(wxFileExists(other / "work.db"));
    // A newly created database holds exactly one note.
    EXPECT_EQ(frame->treeCtrl->GetCount(), 1u) << "a new database with its first note";
    // The database left behind becomes the first recent entry.
    EXPECT_EQ(MostRecent(), dbPath);
    const auto file = SettingsFile();
    EXPECT_EQ(file->Read("/Options/DBPath", ""), other / "work.db");
    EXPECT_EQ(file->Read("/Options/Sync/InstanceName", ""), "desk") << "the pages saved as by OK";
    // The key stays absent, so the backup folder keeps following the open database's folder.
    EXPECT_FALSE(file->HasEntry("/Options/Backup/Path"))
        << "the old database's backup folder is not frozen into the settings";
}

// Choosing the file that is already open changes nothing: the dialog stays modal, the path stays,
// and the recent list gets no entry.
TEST_F(DatabasePage, TheOpenDatabaseChosenAgainDoesNothing)
{
    ChooserAnswers(dbPath);
    bool stillOpen = false;
    ASSERT_TRUE(RunOptions(wxID_PREFERENCES, [&](COptionsDlg& dialog) {
        Press(Page(dialog).FindWindow(COPDatabase::ID_SWITCH));
        // Lets the button's handler run to its end before IsModal is read, so a late close would
        // still be seen.
        EXPECT_TRUE(WaitUntilIdle()) << "the button was not handled to its end";
        stillOpen = dialog.IsModal();
    }, wxID_CANCEL));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(wxGetApp().dbPath, dbPath);
    EXPECT_EQ(MostRecent(), "");
}

// The note is added and the program restarted before the clone, so the second note is in the file
// on disk when it is copied.
TEST_F(DatabasePage, CloneOntoAnExistingFileAsksAboutThatFileAndSwitchesToAnExactCopy)
{
    AddNote("second", "cloned text");
    Restart();
    const wxString target = other / "copy.db";
    // A file already sits at the target, so the clone must ask before replacing it; the queued Yes
    // answers that question.
    wxFFile(target, "w").Write("old contents");
    ChooserAnswers(target);
    dialogs.Message(wxID_YES);
    ASSERT_TRUE(RunOptions(wxID_PREFERENCES, [](COptionsDlg& dialog) {
        Press(Page(dialog).FindWindow(COPDatabase::ID_CLONE));
        EXPECT_TRUE(WaitFor([&] { return !dialog.IsModal(); })) << "closed as after OK";
    }, wxID_CANCEL));
    // Index 0 is the chooser and index 1 the overwrite question, whose text must name the target
    // file.
    ASSERT_EQ(dialogs.Count(), 2u) << "the chooser, then the question";
    EXPECT_TRUE(dialogs.Shown(1).message.Contains(target)) << dialogs.Shown(1).message;
    EXPECT_EQ(wxGetApp().dbPath, target);
    EXPECT_EQ(MostRecent(), dbPath);
    EXPECT_EQ(frame->treeCtrl->GetCount(), 2u);
    // Closes the database so both files are complete on disk before they are compared.
    ASSERT_TRUE(frame->CloseDatabase());
    EXPECT_EQ(Bytes(target), Bytes(dbPath)) << "a byte copy of the database";
    struct stat original, clone;
    ASSERT_EQ(stat(dbPath.fn_str(), &original), 0);
    ASSERT_EQ(stat(target.fn_str(), &clone), 0);
    // Compares only the permission bits (mask 0777), so the clone is required to be no more open
    // than the original.
    EXPECT_EQ(clone.st_mode & 0777, original.st_mode & 0777) << "as private as the original";
}

// Nothing is switched, the dialog stays open, exactly one message appears, and no partial copy is
// left in the folder.
TEST_F(DatabasePage, AFailedCloneSwitchesNothingAndSaysSo)
{
    // A folder in the way of the clone's name: the copy cannot take it.
    const wxString target = other / "taken.db";
    ASSERT_TRUE(wxMkdir(target));
    ChooserAnswers(target);
    dialogs.Message(wxID_OK);
    bool stillOpen = false;
    ASSERT_TRUE(RunOptions(wxID_PREFERENCES, [&](COptionsDlg& dialog) {
        Press(Page(dialog).FindWindow(COPDatabase::ID_CLONE));
        EXPECT_TRUE(WaitUntilIdle()) << "the button was not handled to its end";
        stillOpen = dialog.IsModal();
    }, wxID_CANCEL));
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(dialogs.Count(), 2u) << "the chooser, then one message";
    // The reason first, then what failed.
    const wxString firstLine = dialogs.Shown(1).message.BeforeFirst('\n');
    EXPECT_TRUE(firstLine.Contains(target) && !firstLine.StartsWith("Can't clone"))
        << dialogs.Shown(1).message;
    EXPECT_TRUE(dialogs.Shown(1).message.EndsWith("Can't clone the database to " + target + "."))
        << dialogs.Shown(1).message;
    EXPECT_EQ(wxGetApp().dbPath, dbPath);
    EXPECT_TRUE(wxDirExists(target));
    wxArrayString leftovers;
    // Lists files only, hidden ones included, so a hidden partial file would be found too. The
    // target folder itself is not listed.
    wxDir::GetAllFiles(other.Path(), &leftovers, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_TRUE(leftovers.empty()) << "no half-made copy stays behind";
}

// LaunchRecorder captures what the button hands to the desktop. The first launch must be dataDir,
// the folder of the fixture's database.
TEST_F(DatabasePage, OpenFolderShowsTheDatabaseFolder)
{
    LaunchRecorder launches;
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        Press(Page(dialog).FindWindow(COPDatabase::ID_OPEN_FOLDER));
    }));
    ASSERT_TRUE(launches.WaitForLaunches(1));
    EXPECT_EQ(launches.Launched()[0], dataDir.Path());
}

// A SQLite file with only another program's table is offered to the user. Refused with No, the
// file keeps its exact bytes, the dialog and the open database stay, and no password prompt is
// left pending.
TEST_F(DatabasePage, ADatabaseOfAnotherProgramIsOnlyChangedWhenTheUserAgrees)
{
    const wxString path = other / "recipes.db";
    {
        wxSQLite3Database db;
        db.Open(path);
        db.ExecuteUpdate("CREATE TABLE recipes(name TEXT);");
        db.ExecuteUpdate("INSERT INTO recipes VALUES('bread');");
    }
    const wxString before = Bytes(path);
    ChooserAnswers(path);
    dialogs.Message(wxID_NO);
    bool stillOpen = false;
    ASSERT_TRUE(RunOptions(wxID_PREFERENCES, [&](COptionsDlg& dialog) {
        Press(Page(dialog).FindWindow(COPDatabase::ID_SWITCH));
        EXPECT_TRUE(WaitUntilIdle()) << "the button was not handled to its end";
        stillOpen = dialog.IsModal();
        EXPECT_EQ(PathShown(dialog), dbPath);
    }, wxID_CANCEL));
    ASSERT_EQ(dialogs.Count(), 2u) << "the chooser, then one message";
    // The one message proposes adding the table.
    EXPECT_TRUE(dialogs.Shown(1).message.Contains("Add the table")) << dialogs.Shown(1).message;
    EXPECT_EQ(Bytes(path), before) << "left as it was";
    // Refused: the open database stays, and the dialog with it.
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(wxGetApp().dbPath, dbPath);
    EXPECT_EQ(MostRecent(), "");
    EXPECT_FALSE(frame->IsPasswordPromptPending());
}
