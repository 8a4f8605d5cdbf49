// No command writes over the open database, its lock file or the settings
// file, nor over the file it copies from, however the path is spelled: the
// check itself over a table of spellings, and the writing commands driven
// through the main window with such paths.
#include "Core/MyTWTextCtrl.h"
#include "Gui/RestoreBackupWizard.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "Options/OPDatabase.h"
#include "Platform/DatabaseLock.h"
#include "Utility/ProtectedFiles.h"
#include "support/FileBytes.h"
#include "support/MainFrameFixture.h"
#include "support/DialogScript.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/listctrl.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Symbolic links made by a test, removed before the folders they point
// into, so that no recursive removal ever walks through them.
class Links
{
public:
    // Removes only the links themselves; unlink never follows a link to its target. Declared after
    // the temporary folders in the tests below, so it is destroyed before them.
    ~Links()
    {
        for (const wxString& link : m_links)
            ::unlink(link.fn_str());
    }
    // Returns the link's path so a call can sit inline in a list of targets. A failed symlink is
    // reported, but the path is still kept and returned.
    wxString Make(const wxString& target, const wxString& link)
    {
        EXPECT_EQ(::symlink(target.fn_str(), link.fn_str()), 0) << link;
        m_links.push_back(link);
        return link;
    }

private:
    std::vector<wxString> m_links;
};

// Returns 0 when stat fails. stat follows links, so a link and its target report the same inode. A
// file replaced by another one under the same name gets a new inode even when its bytes are equal.
ino_t Inode(const wxString& path)
{
    struct stat info;
    return ::stat(path.fn_str(), &info) == 0 ? info.st_ino : 0;
}

// The spellings of the folder `folder` that a user may reach it by: as it
// is, with "." and "..", and through a link to it (made in `linkDir`).
std::vector<wxString> FolderSpellings(const wxString& folder, const wxString& linkDir,
                                      Links& links)
{
    // "sub" must exist for "sub/.." to resolve. Make may be called only once per `linkDir`: a
    // second call would find "folder-link" already there, and symlink would fail.
    wxFileName::Mkdir(folder + "/sub", 0700);
    return {folder, folder + "/.", folder + "/sub/..",
            links.Make(folder, linkDir + "/folder-link")};
}
} // namespace

TEST(ProtectedFiles, EverySpellingOfTheDatabaseLockAndSettingsIsRefused)
{
    TempDir data("protected");
    TempDir elsewhere("elsewhere");
    Links links;
    const wxString db = data / "notes2.db";
    const wxString settings = data / "tarnwick3.cfg";
    for (const wxString& path : {db, settings})
        wxFFile(path, "wb").Write(wxString("x"));
    const ProtectedFiles::Paths paths{db, settings};
    const wxString lock = Platform::DatabaseLock::LockFileFor(db);
    ::link(db.fn_str(), (elsewhere / "hard-link").fn_str());

    struct Case
    {
        wxString target;
        // Compared with '\0' below, so an empty string means the target must be allowed.
        const char* refusal; // the start of the refusal; empty: allowed
    };
    std::vector<Case> cases = {
        {db, "is the open database"},
        {data.Path() + "//notes2.db", "is the open database"},
        {data.Path() + "/./notes2.db", "is the open database"},
        {links.Make(db, elsewhere / "db-link"), "is the open database"},
        {elsewhere / "hard-link", "is the open database"},
        {db + "-journal", "is the open database"},
        {lock, "is the lock file of the open database"},
        {settings, "is the settings file"},
        {settings + ".bak", "is the settings file"}, // not there yet
        {data / "notes2.txt", ""},
        {data / "notes2.db.txt", ""},
        {elsewhere / "notes2.db", ""},
    };
    // Each of the four folder spellings adds four cases: three protected names and one ordinary
    // file that must stay allowed.
    for (const wxString& folder : FolderSpellings(data.Path(), elsewhere.Path(), links)) {
        cases.push_back({folder + "/notes2.db", "is the open database"});
        cases.push_back({folder + "/notes2.db.lock", "is the lock file of the open database"});
        cases.push_back({folder + "/tarnwick3.cfg", "is the settings file"});
        cases.push_back({folder + "/other.db", ""});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const wxString refusal = ProtectedFiles::Refusal(c.target, paths);
        if (*c.refusal == '\0') {
            EXPECT_EQ(refusal, "");
        } else {
            // The refusal quotes the target as it was spelled, not resolved, and always ends by
            // saying nothing was written.
            EXPECT_TRUE(refusal.StartsWith("'" + c.target + "' " + c.refusal)) << refusal;
            EXPECT_TRUE(refusal.EndsWith("Nothing was written.")) << refusal;
        }
    }
    // The file a copy reads from, under another name.
    const wxString source = elsewhere / "copy-source.db";
    wxFFile(source, "wb").Write(wxString("y"));
    // With a source given, writing onto that same file under another spelling is refused. A
    // different target stays allowed.
    EXPECT_TRUE(ProtectedFiles::Refusal(elsewhere / "./copy-source.db", paths, source)
                    .Contains("can't be written over itself"));
    EXPECT_EQ(ProtectedFiles::Refusal(elsewhere / "copy-target.db", paths, source), "");
}

class WritingCommands : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        note = AddNote("Plan", "first text");
        OpenFrame();
        SelectNote(note);
        // Taken after the frame has opened the database. Every later check compares against these
        // two values.
        inode = Inode(dbPath);
        bytes = FileBytes(dbPath);
    }

    void Command(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        frame->ProcessWindowEvent(command);
        // Each command must have cleared the main window's modal flag by the time it returns.
        EXPECT_FALSE(frame->isModalDialogShown);
    }

    /// The database is the file that was opened, unchanged, and takes
    /// the next save.
    void ExpectDatabaseKept()
    {
        EXPECT_EQ(Inode(dbPath), inode) << "the open database was replaced";
        EXPECT_EQ(FileBytes(dbPath), bytes) << "the open database was written";
        SelectNote(note);
        Type("more ");
        EXPECT_TRUE(frame->SaveNote());
        EXPECT_TRUE(StoredText(note).StartsWith("more ")) << StoredText(note);
        // Takes the new contents after the save, so the next call compares against the database as
        // it is now.
        bytes = FileBytes(dbPath);
    }

    /// The one message shown was a refusal naming `path`.
    void ExpectRefused(const wxString& path, const char* what = "is the open database")
    {
        // ASSERT returns from this helper only; the calling test carries on with its next check.
        ASSERT_GT(answers.Count(), 0u);
        const DialogScript::Seen& last = answers.Last();
        EXPECT_EQ(last.kind, "message");
        EXPECT_TRUE(last.message.StartsWith("'" + path + "' " + what)) << last.message;
        EXPECT_TRUE(last.modalFlag);
        answers.ForgetShown();
    }

    int note = 0;
    ino_t inode = 0;
    std::string bytes;
    TempDir elsewhere{"elsewhere"};
    Links links;
    DialogScript answers;
};

TEST_F(WritingCommands, PushIntoTheDatabaseFolderIsRefusedAndTheDatabaseStaysOpen)
{
    for (const wxString& folder : FolderSpellings(dataDir.Path(), elsewhere.Path(), links)) {
        SCOPED_TRACE(folder);
        Settings().Write("/Options/Sync/Path", folder);
        answers.Message(wxID_OK); // the refusal; a question would fail the test
        Command(ID_SYNC_PUSH);
        // The refusal names the database under the folder exactly as it was spelled in the sync
        // path.
        ExpectRefused(folder + "/notes2.db");
        ExpectDatabaseKept();
    }
    // After every spelling has been refused, the open database still takes a save.
    EXPECT_TRUE(frame->SaveNote());
}

TEST_F(WritingCommands, PullFromTheDatabaseFolderIsRefusedBeforeTheQuestionAndTheBackup)
{
    for (const wxString& folder : FolderSpellings(dataDir.Path(), elsewhere.Path(), links)) {
        SCOPED_TRACE(folder);
        Settings().Write("/Options/Sync/Path", folder);
        answers.Message(wxID_OK);
        Command(ID_SYNC_PULL);
        // One dialog only, the refusal: no confirmation question and no success message may come
        // before it or after it.
        ASSERT_EQ(answers.Count(), 1u) << "no question, no success";
        ExpectRefused(folder + "/notes2.db", "is the open database itself");
        // The refusal comes before any backup, so no backup folder is made beside the database.
        EXPECT_FALSE(wxDirExists(dataDir / "backup"));
        ExpectDatabaseKept();
    }
}

TEST_F(WritingCommands, SaveToFileRefusesTheDatabaseAndTheSettingsUnderEverySpelling)
{
    const wxString settings = dataDir / "tarnwick3.cfg";
    // Flushing first writes the current settings to disk, so the bytes taken here are what a write
    // over the file would change.
    Settings().Flush();
    const std::string settingsBytes = FileBytes(settings);
    std::vector<wxString> targets = {links.Make(dbPath, elsewhere / "db-link")};
    for (const wxString& folder : FolderSpellings(dataDir.Path(), elsewhere.Path(), links))
        targets.push_back(folder + "/notes2.db");
    for (const wxString& target : targets) {
        SCOPED_TRACE(target);
        // The file dialog is answered with the target, and the refusal message that follows with
        // OK.
        answers.Choose(target).Message(wxID_OK);
        Command(wxID_SAVE);
        ExpectRefused(target);
        ExpectDatabaseKept();
    }
    // Up from another folder and down into the data folder.
    answers.Choose(elsewhere / "../" + wxFileName(dataDir.Path()).GetFullName() + "/tarnwick3.cfg")
        .Message(wxID_OK);
    Command(wxID_SAVE);
    // Two dialogs since the last ones were forgotten: the file dialog and then the refusal, which
    // is Shown(1).
    ASSERT_EQ(answers.Count(), 2u);
    EXPECT_TRUE(answers.Shown(1).message.Contains("is the settings file")) << answers.Shown(1).message;
    EXPECT_EQ(FileBytes(settings), settingsBytes);
}

TEST_F(WritingCommands, CloneAndRestoreRefuseTheOpenDatabaseUnderAnotherName)
{
    for (const wxString& target :
         {links.Make(dbPath, elsewhere / "db-link"), dataDir.Path() + "/./notes2.db"}) {
        SCOPED_TRACE(target);
        wxString error;
        EXPECT_FALSE(COPDatabase::CloneDatabaseFile(dbPath, target, error));
        // The clone reports the exact refusal text, with the target as it was spelled.
        EXPECT_EQ(error, "'" + target + "' is the open database. Nothing was written.");
        // Restoring from the database under another name fails too, and the check below finds the
        // open database untouched.
        EXPECT_FALSE(frame->ReplaceDatabaseFile(target, "Can't restore database file."));
        ExpectDatabaseKept();
    }
}

TEST_F(WritingCommands, ABackupIntoTheDatabaseFolderIsANewFileAndTheRestoreOffersOnlyIt)
{
    // The backup folder is spelled through "sub/..", and "sub" is made before the backup resolves
    // the path.
    Settings().Write("/Options/Backup/Path", dataDir.Path() + "/sub/..");
    wxFileName::Mkdir(dataDir / "sub", 0700);
    EXPECT_TRUE(frame->BackupDatabaseFile(false));
    ExpectDatabaseKept();
    wxArrayString backups;
    // Exactly one backup file must be new in the data folder, next to the database it copies.
    wxDir::GetAllFiles(dataDir.Path(), &backups, "notes2 backup *.db", wxDIR_FILES);
    ASSERT_EQ(backups.size(), 1u);
    // The restore offers the backup, never the database beside it.
    RestoreBackupWizard restore(frame, RestoreBackupWizard::kDialogId, "Restore",
                                wxDefaultPosition, wxSize(400, 300), wxCAPTION);
    // The restore list holds only the backup, never the open database lying in the same folder.
    ASSERT_EQ(restore.backupList->GetItemCount(), 1);
    EXPECT_EQ(restore.backupList->GetItemText(0), wxFileName(backups[0]).GetFullName());
}
