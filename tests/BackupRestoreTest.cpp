// Back up now, the backup names, the restore dialog and the replacement of
// the database file it does, driven through the main window's commands.
#include "Core/MyDataProvider.h"
#include "Core/MyTWTextCtrl.h"
#include "Gui/AutoSizeListColumn.h"
#include "Gui/RestoreBackupWizard.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "support/EventWait.h"
#include "support/FileBytes.h"
#include "support/FileModes.h"
#include "support/LogCapture.h"
#include "support/MainFrameFixture.h"
#include "support/DialogScript.h"
#include "support/RestoreAnswer.h"
#include "support/SmallDisk.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dir.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/settings.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Lists only the *.db files directly inside folder, hidden ones included, sorted by name so tests
// can index them. A folder that does not exist gives an empty array instead of an error from
// wxDir.
wxArrayString Backups(const wxString& folder)
{
    wxArrayString files;
    if (wxDir::Exists(folder))
        wxDir::GetAllFiles(folder, &files, "*.db", wxDIR_FILES | wxDIR_HIDDEN);
    // The sort makes the result independent of the order the file system returns entries in, so
    // files[0] and size checks are stable.
    files.Sort();
    return files;
}

// Writes the bytes of text without its terminating zero, replacing any existing file. Tests use it
// to plant files that are not note databases or to occupy a path where a folder belongs.
void WriteFile(const wxString& path, const char* text)
{
    wxFFile file(path, "wb");
    file.Write(text, strlen(text));
}
} // namespace

class BackupRestore : public MainFrameFixture
{
protected:
    // Sends a menu event straight to the frame's own handlers, so a command runs as if picked from
    // the menu. The tests create their DialogScript before calling this, since any box the command
    // shows comes up inside the call.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
    }
    // The folder the backups land in when no /Options/Backup/Path setting has been written, as the
    // first test checks.
    wxString DefaultBackupFolder() const { return dataDir / "backup"; }
    wxString EditorText() const { return frame->textCtrl->GetValue(); }
};

TEST_F(BackupRestore, BackUpNowWritesATimedCopyBesideTheDatabaseAndSaysSo)
{
    OpenFrame();
    SelectNote(1);
    Type("unsaved ");
    DialogScript answers;
    answers.Message(wxID_OK);
    // The time is taken before the command and again after it, so the expected name covers a
    // minute boundary. For example, a backup made at 14:05:59 and checked at 14:06:00 is accepted
    // as either "... 14-05.db" or "... 14-06.db".
    const wxDateTime before = wxDateTime::Now();
    Command(ID_BACKUP_NOW);

    const wxArrayString files = Backups(DefaultBackupFolder());
    ASSERT_EQ(files.size(), 1u);
    const wxString name = wxFileName(files[0]).GetFullName();
    const wxString expected = "notes2 backup " + before.Format("%Y-%m-%d %H-%M") + ".db";
    const wxString later = "notes2 backup " + wxDateTime::Now().Format("%Y-%m-%d %H-%M") + ".db";
    EXPECT_TRUE(name == expected || name == later) << name;
    ASSERT_EQ(answers.Count(), 1u);
    EXPECT_EQ(answers.Last().message, "Backup was complete");
    EXPECT_EQ(answers.Last().title, wxTheApp->GetAppDisplayName());
    // modalFlag shows the success box was shown modally, and the frame's isModalDialogShown must
    // be false again once it has closed.
    EXPECT_TRUE(answers.Last().modalFlag);
    EXPECT_FALSE(frame->isModalDialogShown);
    // The note being edited was saved first, so the copy holds it.
    EXPECT_TRUE(StoredText(1).StartsWith("unsaved ")) << StoredText(1);
    // Equal sizes show the copy holds the whole database file as it stood after the editor's text
    // was saved.
    EXPECT_EQ(wxFileName::GetSize(files[0]), wxFileName::GetSize(dbPath));
}

TEST_F(BackupRestore, BackupsInTheSameMinuteNeverOverwriteEachOther)
{
    OpenFrame();
    const wxString folder = DefaultBackupFolder() + "/";
    // BackupFileName builds folder + file stem + " backup " + time as "%Y-%m-%d %H-%M" + "." +
    // extension. For example, "/x/notes2.db" at 21 April 2016 14:05 gives "notes2 backup
    // 2016-04-21 14-05.db", and a name without an extension still ends with the dot.
    const wxDateTime time(21, wxDateTime::Apr, 2016, 14, 5);
    EXPECT_EQ(MainFrame::BackupFileName(folder, "/x/notes2.db", time),
              folder + "notes2 backup 2016-04-21 14-05.db");
    EXPECT_EQ(MainFrame::BackupFileName(folder, "/x/notes", time),
              folder + "notes backup 2016-04-21 14-05.") << "the dot is always written";

    // Backups made back to back share one minute and so one base name. The clash must be resolved
    // with a counter such as " (2)" placed before ".db", so every copy survives and Backups still
    // finds it.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(frame->BackupDatabaseFile(false));
    const wxArrayString files = Backups(DefaultBackupFolder());
    ASSERT_EQ(files.size(), 3u) << "all three are kept and all are listed as *.db";
    const bool counted = std::any_of(files.begin(), files.end(),
                                     [](const wxString& f) { return f.EndsWith(" (2).db"); });
    EXPECT_TRUE(counted);
}

TEST_F(BackupRestore, BackupsArePrivateAndSoIsTheDefaultFolderButNotOneTheUserNamed)
{
    // A 022 umask alone would make new folders 0755 and files 0644. The 0700 and 0600 checked
    // below can therefore only come from the code setting them.
    const ScopedUmask usual(022);
    // Made by an older version, open to everyone; the user made the notes
    // readable for others too, which no backup copies.
    ASSERT_EQ(mkdir(DefaultBackupFolder().fn_str(), 0755), 0);
    ASSERT_EQ(chmod(dbPath.fn_str(), 0644), 0);
    OpenFrame();
    ASSERT_TRUE(frame->BackupDatabaseFile(false));
    EXPECT_EQ(PermissionsOf(DefaultBackupFolder()), 0700);
    ASSERT_EQ(Backups(DefaultBackupFolder()).size(), 1u);
    EXPECT_EQ(PermissionsOf(Backups(DefaultBackupFolder())[0]), 0600);

    const wxString named = dataDir / "named";
    // Once a path is configured, that folder is created with the umask's mode (0755 here) and left
    // that way. The copy inside it is still 0600.
    Settings().Write("/Options/Backup/Path", named);
    ASSERT_TRUE(frame->BackupDatabaseFile(false));
    EXPECT_EQ(PermissionsOf(named), 0755) << "a folder the user names follows the umask";
    ASSERT_EQ(Backups(named).size(), 1u);
    EXPECT_EQ(PermissionsOf(Backups(named)[0]), 0600);

    // A restore puts the backup in place with the mode the database has.
    ASSERT_EQ(chmod(dbPath.fn_str(), 0640), 0);
    // The backup is 0600 and the database was set to 0640 just before. A restore must keep the
    // database's 0640, not carry over the backup's mode.
    ASSERT_TRUE(frame->ReplaceDatabaseFile(Backups(named)[0], "restore failed"));
    EXPECT_EQ(PermissionsOf(dbPath), 0640);
}

// Open read-only (here as with another user's lock file beside it): a restore
// or a pull does not put another file in its place.
TEST_F(BackupRestore, ADatabaseOpenReadOnlyIsNotReplaced)
{
    OpenFrame();
    ASSERT_TRUE(frame->BackupDatabaseFile(false));
    const wxString backup = Backups(DefaultBackupFolder())[0];
    AddNote("added after the backup", "text");
    // The bytes are taken after a note was added. Putting the older backup in place would
    // therefore change them.
    const std::string before = FileBytes(dbPath);
    // Reopening the same path with the last argument true leaves the provider read-only.
    // ReplaceDatabaseFile must then return false, log the reason and leave the file byte for byte.
    ASSERT_TRUE(frame->dataProvider->Open(dbPath, wxEmptyString, false, true));
    ASSERT_TRUE(frame->dataProvider->IsReadOnly());
    LogCapture log;
    EXPECT_FALSE(frame->ReplaceDatabaseFile(backup, "Can't restore database file."));
    EXPECT_TRUE(log.AllErrors().Contains("read-only here: it is not replaced")) << log.AllErrors();
    EXPECT_TRUE(FileBytes(dbPath) == before) << "the database was replaced";
}

TEST_F(BackupRestore, MissingFoldersAreCreatedAndAMissingDatabaseIsLeftAlone)
{
    // Four levels of missing folders under dataDir must all be created by one backup.
    const wxString deep = dataDir / "a/b/c/backups";
    Settings().Write("/Options/Backup/Path", deep);
    OpenFrame();
    EXPECT_TRUE(frame->BackupDatabaseFile(false));
    EXPECT_EQ(Backups(deep).size(), 1u);

    // The app is pointed at a database that does not exist. Backing up then does nothing at all:
    // no box and no new file. The real path is put back at the end so the fixture's later steps
    // use it again.
    wxGetApp().dbPath = dataDir / "gone.db";
    DialogScript answers;
    Command(ID_BACKUP_NOW);
    EXPECT_EQ(answers.Count(), 0u) << "nothing is shown";
    EXPECT_EQ(Backups(deep).size(), 1u) << "nothing is written";
    wxGetApp().dbPath = dbPath;
}

TEST_F(BackupRestore, AFolderThatCannotBeMadeIsAFailedBackup)
{
    // A plain file sits where a parent folder belongs, so creating the backup folder cannot
    // succeed.
    WriteFile(dataDir / "plain-file", "x");
    Settings().Write("/Options/Backup/Path", dataDir / "plain-file/backup");
    OpenFrame();
    LogCapture log;
    DialogScript answers;
    Command(ID_BACKUP_NOW);
    // The direct call shows that BackupDatabaseFile reports the failure through its return value,
    // while the menu command only logs it and shows no success box.
    EXPECT_FALSE(frame->BackupDatabaseFile(false));
    EXPECT_TRUE(log.AllErrors().Contains("Can't backup database file.")) << log.AllErrors();
    EXPECT_EQ(answers.Count(), 0u) << "no success box for a failed copy";
}

TEST_F(BackupRestore, RestoreBringsTheBackupBackAndBacksUpTheChangedNotesFirst)
{
    OpenFrame();
    SelectNote(1);
    // The first backup is taken after "first " is typed, and "second " then follows without a
    // save. The restore must back up this changed state before replacing the file.
    Type("first ");
    ASSERT_TRUE(frame->BackupDatabaseFile(false));
    const wxString firstState = EditorText();
    const wxString firstBackup = wxFileName(Backups(DefaultBackupFolder())[0]).GetFullName();
    Type("second ");
    const wxString changedState = EditorText();

    DialogScript answers;
    // This is the only scripted answer, so the later Count of 1 also proves that no other box
    // appeared during the restore.
    answers.Answer(Restore(firstBackup, true));
    Command(ID_RESTORE);

    ASSERT_EQ(answers.Count(), 1u);
    EXPECT_TRUE(answers.Last().modalFlag);
    EXPECT_FALSE(frame->isModalDialogShown);
    EXPECT_EQ(StoredText(1), firstState);
    EXPECT_EQ(EditorText(), firstState) << "the window shows the restored notes";
    const wxArrayString files = Backups(DefaultBackupFolder());
    // Two files are expected: the chosen backup and the new one made before the restore. The new
    // one must not have taken the chosen file's name.
    ASSERT_EQ(files.size(), 2u) << "the chosen backup was not overwritten by the new one";
    MyDataProvider copy;
    bool foundChanged = false;
    // Each backup is opened in turn with one provider, closed before the next is opened. Note 1 is
    // read from each, and one of them must hold the unsaved "second " state.
    for (const wxString& file : files) {
        ASSERT_TRUE(copy.Open(file, wxString()));
        wxString text;
        int pos = 0;
        copy.LoadNote(1, text, pos);
        foundChanged |= text == changedState;
        copy.Close();
    }
    EXPECT_TRUE(foundChanged) << "a backup of the changed state exists";
}

TEST_F(BackupRestore, TheDialogListsTheBackupsAndSelectsTheLastOne)
{
    OpenFrame();
    DialogScript answers;
    bool emptyDisabled = false;
    answers.Answer<RestoreBackupWizard>([&](RestoreBackupWizard& restore) -> int {
        // UpdateWindowUI runs the update-UI handlers, so the Restore button's enabled state is
        // current before it is read.
        restore.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        emptyDisabled = restore.backupList->GetItemCount() == 0 &&
                        restore.backupList->GetColumnCount() == 1 &&
                        !restore.restoreButton->IsEnabled();
        return wxID_CANCEL;
    });
    Command(ID_RESTORE);
    // With no backup folder yet, the list still has its one heading column, no rows, and Restore
    // is disabled.
    EXPECT_TRUE(emptyDisabled) << "a missing folder: the heading alone, Restore disabled";

    for (int i = 0; i < 3; ++i)
        frame->BackupDatabaseFile(false);
    // A file without the .db extension in the backup folder must not become a row, so three rows
    // are expected, not four.
    WriteFile(DefaultBackupFolder() + "/notes.txt", "not listed");
    long rows = 0, selected = -1;
    bool enabled = false, customDisabledWhileEmpty = false;
    answers.Answer<RestoreBackupWizard>([&](RestoreBackupWizard& restore) -> int {
        restore.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        rows = restore.backupList->GetItemCount();
        selected = restore.backupList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        enabled = restore.restoreButton->IsEnabled();
        // Switching to the custom-file choice with no path entered disables Restore, even though a
        // backup row is selected.
        restore.fromCustomFileRadio->SetValue(true);
        restore.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        customDisabledWhileEmpty = !restore.restoreButton->IsEnabled();
        return wxID_CANCEL;
    });
    Command(ID_RESTORE);
    EXPECT_EQ(rows, 3);
    // Listed in the order they were made: the newest is the last row.
    EXPECT_EQ(selected, 2);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(customDisabledWhileEmpty);
}

TEST_F(BackupRestore, TheListIsInTheOrderTheBackupsWereMadeAndTheNewestOfThisDatabaseIsSelected)
{
    OpenFrame();
    const wxString folder = DefaultBackupFolder();
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    // Each database's backups in the order they were made, eleven of them
    // within one minute; other files by name.
    std::vector<std::string> listed = {
        "notes2 backup 2025-12-31 23-59.db", "notes2 backup 2026-01-01 10-00.db",
        "notes2 backup 2026-02-01 10-00.db", "notes2 backup 2026-03-01 10-00.db",
        "notes2 backup 2026-06-01 10-00.db",
    };
    // The counters are ordered by number: "(10)" and "(11)" come after "(2)". This is unlike plain
    // string order, where " (10)" sorts before " (2)"; the two work backups check the same rule.
    for (int copy = 2; copy <= 11; ++copy)
        listed.push_back(wxString::Format("notes2 backup 2026-06-01 10-00 (%d).db", copy).utf8_string());
    listed.insert(listed.end(), {"notes2.db",
                                 "work backup 2026-12-01 10-00 (2).db",
                                 "work backup 2026-12-01 10-00 (10).db"});
    // Made in an order that is neither the list's order nor its reverse.
    std::vector<std::string> made = listed;
    // The copies are made in byte-wise name order with the first and last swapped. The listing
    // cannot match by following the order the files were created in, or its reverse.
    std::sort(made.begin(), made.end());
    std::swap(made.front(), made.back());
    for (const std::string& name : made)
        ASSERT_TRUE(wxCopyFile(dbPath, folder + "/" + wxString::FromUTF8(name)));
    std::vector<std::string> rows;
    wxString selected;
    bool cancelIsDefault = false;
    DialogScript answers;
    answers.Answer<RestoreBackupWizard>([&](RestoreBackupWizard& restore) -> int {
        for (long row = 0; row < restore.backupList->GetItemCount(); ++row)
            rows.push_back(restore.backupList->GetItemText(row).utf8_string());
        const long row = restore.backupList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        if (row >= 0)
            selected = restore.backupList->GetItemText(row);
        // Cancel is the default button, so pressing Enter in the dialog closes it without
        // restoring anything.
        cancelIsDefault = restore.GetDefaultItem() == restore.FindWindow(wxID_CANCEL);
        return wxID_CANCEL;
    });
    Command(ID_RESTORE);
    EXPECT_EQ(rows, listed);
    // The selected row is the newest backup of this database, notes2 with counter 11, not the last
    // row, which belongs to another database.
    EXPECT_EQ(selected.utf8_string(), "notes2 backup 2026-06-01 10-00 (11).db");
    EXPECT_TRUE(cancelIsDefault) << "Enter alone does not restore";
}

TEST_F(BackupRestore, ARowThatIsNoBackupOfThisDatabaseIsRestoredOnlyWhenConfirmed)
{
    OpenFrame();
    SelectNote(1);
    const wxString before = StoredText(1);
    const wxString folder = DefaultBackupFolder();
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString foreign = "work backup 2026-12-01 10-00.db";
    {
        MyDataProvider other;
        // Opening a path that does not exist yields a note database whose notes3 table can be
        // updated. The provider is destroyed at the block's end, before the file is used.
        ASSERT_TRUE(other.Open(folder + "/" + foreign, wxString()));
        other.db->ExecuteUpdate("UPDATE notes3 SET note = 'work notes';");
    }
    // The same foreign row is restored twice: declined first, then confirmed. After No the note
    // must be unchanged, so the second pass still starts from the original text.
    for (int answer : {wxID_NO, wxID_YES}) {
        DialogScript answers;
        int result = 0;
        answers.Answer<RestoreBackupWizard>([&](RestoreBackupWizard& dialog) -> int {
            // The restore dialog is always dismissed with Cancel afterwards, so that the script
            // ends. result records whether choosing the row closed the dialog on its own.
            result = Restore(foreign, false)(dialog);
            return wxID_CANCEL;
        });
        answers.Message(answer);
        Command(ID_RESTORE);
        ASSERT_EQ(answers.Count(), 2u) << "a question before the restore";
        // Shown(1) is the second box, the question, which names the foreign backup file.
        EXPECT_TRUE(answers.Shown(1).message.Contains(foreign));
        EXPECT_TRUE(answers.Shown(1).modalFlag);
        if (answer == wxID_NO) {
            EXPECT_EQ(result, DialogScript::kStayedOpen);
            EXPECT_EQ(StoredText(1), before) << "nothing replaced";
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(StoredText(1), "work notes");
        }
    }
}

TEST_F(BackupRestore, FilesThatAreNoNoteDatabaseAreRefusedAndTheDatabaseKept)
{
    OpenFrame();
    SelectNote(1);
    const wxString before = StoredText(1);
    WriteFile(dataDir / "notes.txt", "just text");
    // Three kinds of input are refused: text under another extension, text named like a database,
    // and an SQLite file without the notes3 table.
    WriteFile(dataDir / "text.db", "just text, named like a database");
    {
        // The other table of another program's database.
        MyDataProvider other;
        ASSERT_TRUE(other.Open(dataDir / "other.db", wxString()));
        // Dropping notes3 leaves a valid SQLite file that holds no notes.
        other.db->ExecuteUpdate("DROP TABLE notes3; CREATE TABLE t(x);");
    }
    for (const char* name : {"notes.txt", "text.db", "other.db"}) {
        LogCapture log;
        DialogScript answers;
        int result = 0;
        answers.Answer<RestoreBackupWizard>([&](RestoreBackupWizard& dialog) -> int {
            result = Restore(dataDir / name, true, true)(dialog);
            return wxID_CANCEL;
        });
        Command(ID_RESTORE);
        EXPECT_EQ(result, DialogScript::kStayedOpen) << name << ": the dialog stays open";
        EXPECT_FALSE(log.Errors().empty()) << name;
        EXPECT_EQ(StoredText(1), before) << name;
        // After each refusal, the open database and the editor still show the note as it was.
        EXPECT_EQ(EditorText(), before) << name << ": still open and shown";
    }
}

TEST_F(BackupRestore, AFullDiskDuringRestoreLeavesTheDatabaseIntact)
{
    // The file system is 1 MB, and the note in big.db is 1.5 million characters long. Copying
    // big.db onto the database living there must run out of space partway through.
    SmallDisk disk("1M");
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    // The database lives on the small disk; the backup to restore does not.
    const wxString small = disk / "notes2.db";
    ASSERT_TRUE(wxCopyFile(dbPath, small));
    {
        MyDataProvider big;
        ASSERT_TRUE(big.Open(dataDir / "big.db", wxString()));
        big.AddNote(0, 2, "big", wxString('x', 1500000), 1);
    }
    wxGetApp().dbPath = small;
    OpenFrame();
    SelectNote(1);
    const wxString before = EditorText();
    // The 100 KiB filler narrows the free space further before the restore starts.
    disk.Fill("filler", 100 * 1024);

    LogCapture log;
    DialogScript answers;
    int result = 0;
    answers.Answer<RestoreBackupWizard>([&](RestoreBackupWizard& dialog) -> int {
        result = Restore(dataDir / "big.db", false, true)(dialog);
        return wxID_CANCEL;
    });
    Command(ID_RESTORE);
    EXPECT_EQ(result, DialogScript::kStayedOpen) << "no success claimed";
    EXPECT_TRUE(log.AllErrors().Contains("Can't restore database file.")) << log.AllErrors();
    EXPECT_EQ(EditorText(), before);
    MyDataProvider check;
    ASSERT_TRUE(check.Open(small, wxString()));
    // The database on the small disk still opens and still holds its one note, so the failed copy
    // left it whole.
    EXPECT_EQ(check.db->ExecuteScalar("SELECT count(*) FROM notes3;"), 1);
    check.Close();
    wxArrayString stray;
    wxDir::GetAllFiles(disk.Path(), &stray, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    // Exactly two files may remain, so no temporary or partial copy was left behind on the full
    // disk.
    EXPECT_EQ(stray.size(), 2u) << "only the database and the filler";
    // The frame is closed while dbPath still names the file on the small disk. Only then is the
    // path put back.
    CloseFrame();
    wxGetApp().dbPath = dbPath;
}

TEST_F(BackupRestore, TheListColumnFollowsTheListWidth)
{
    OpenFrame();
    auto* dialog = new wxDialog(frame, wxID_ANY, "list");
    auto* list = new wxListCtrl(dialog, wxID_ANY, wxDefaultPosition, wxSize(300, 200), wxLC_REPORT);
    list->InsertColumn(0, "Available backups");
    AttachAutoSizeListColumn(list);
    dialog->Show();
    // The column is expected to be the list's client width minus the vertical scrollbar's width
    // minus 6. For example, a client width of 296 and a 15-pixel scrollbar give 275.
    const auto expected = [list] {
        return list->GetClientSize().GetWidth() -
               wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list) - 6;
    };
    // One width smaller and one larger than the initial 300, so that both shrinking and growing
    // are followed.
    for (int width : {260, 410}) {
        list->SetSize(width, 150);
        // A busy machine lays the list out a little later.
        EXPECT_TRUE(WaitFor([&] { return list->GetSize().GetWidth() == width &&
                                         list->GetColumnWidth(0) == expected(); }))
            << "the list was not laid out at " << width;
        // The checks are repeated after the wait, so that if the wait timed out, the failure shows
        // which value was off.
        EXPECT_EQ(list->GetSize().GetWidth(), width);
        EXPECT_EQ(list->GetColumnWidth(0), expected()) << width;
    }
    dialog->Destroy();
}
