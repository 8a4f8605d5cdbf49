// The database file handled only as SQLite allows, while other programs may
// be at work on it: a copy (backup, push, clone) never holds another
// program's unfinished write; a restore or a pull puts in place only a file
// proven a whole note database, and only while SQLite's write lock is held;
// a push into a folder of links writes where the links lead.
#include "Core/CipherDatabase.h"
#include "Core/MyTWTextCtrl.h"
#include "DatabaseFixture.h"
#include "Options/OPDatabase.h"
#include "support/FileBytes.h"
#include "support/LogCapture.h"
#include "support/OtherWriter.h"
#include "support/RestoreAnswer.h"
#include "support/ShortBusyTime.h"
#include "Utility/begutils.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>

#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
const char* const kNewestBackup = "notes2 backup 2099-01-01 10-00.db";

/// What SQLite's check says of the database at `path` ("ok" when whole),
/// opened with `key`.
wxString IntegrityOf(const wxString& path, const wxString& key = wxString())
{
    try {
        CipherDatabase db;
        db.Open(path, key, WXSQLITE_OPEN_READONLY);
        wxSQLite3ResultSet check = db.ExecuteQuery("PRAGMA integrity_check;");
        return check.NextRow() ? check.GetAsString(0) : wxString("no answer");
    } catch (const wxSQLite3Exception& e) {
        return e.GetMessage();
    }
}

/// The notes of the database at `path` whose text is `text`.
int NotesWithText(const wxString& path, const wxString& text, const wxString& key = wxString())
{
    CipherDatabase db;
    db.Open(path, key, WXSQLITE_OPEN_READONLY);
    wxSQLite3Statement count = db.PrepareStatement("SELECT count(*) FROM notes3 WHERE note = ?;");
    count.Bind(1, text);
    return count.ExecuteScalar();
}

/// The .db files in `folder`, whole paths.
wxArrayString DatabaseFiles(const wxString& folder)
{
    wxArrayString files;
    if (wxDir::Exists(folder))
        wxDir::GetAllFiles(folder, &files, "*.db", wxDIR_FILES);
    return files;
}

void WriteBytes(const wxString& path, const std::string& bytes)
{
    wxFFile file(path, "wb");
    file.Write(bytes.data(), bytes.size());
}

std::string RandomBytes(size_t size)
{
    std::mt19937 random(20261214);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    return bytes;
}
} // namespace

class DatabaseFileSafety : public DatabaseFixture
{
protected:
    wxString BackupFolder() const { return dataDir / "backup"; }
    wxString Backup(const wxString& name) const { return BackupFolder() + "/" + name; }

    /// A plain note database at `path` holding a note with `text`.
    static void MakeDatabaseWith(const wxString& path, const wxString& text,
                                 const wxString& key = wxString())
    {
        MyDataProvider store;
        ASSERT_TRUE(store.Open(path, key));
        ASSERT_GT(store.AddNote(0, 2, "kept", text, 1), 0);
    }

    TempDir sync{"sync"};
    ShortBusyTime shortBusyTime;
};

// ---------------------------------------------------------------------------
// Copies while another program is half way through a write.

namespace
{
struct CopyCommand
{
    const char* name;
    /// Runs the command; the copies it left (whole paths).
    std::function<wxArrayString(const wxString& dataDir, const wxString& sync)> run;
};

void PrintTo(const CopyCommand& command, std::ostream* out) { *out << command.name; }

void Menu(int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(theMainFrame);
    theMainFrame->GetEventHandler()->ProcessEvent(event);
}

const CopyCommand kCopyCommands[] = {
    {"BackUpNow",
     [](const wxString& dataDir, const wxString&) {
         Menu(ID_BACKUP_NOW);
         return DatabaseFiles(dataDir + "/backup");
     }},
    {"Push",
     [](const wxString&, const wxString& sync) {
         Menu(ID_SYNC_PUSH);
         return DatabaseFiles(sync);
     }},
    {"Clone",
     [](const wxString& dataDir, const wxString&) {
         wxString error;
         const wxString target = dataDir + "/clone.db";
         COPDatabase::CloneDatabaseFile(wxGetApp().dbPath, target, error);
         wxArrayString made;
         if (wxFileExists(target))
             made.Add(target);
         return made;
     }},
};
} // namespace

class DatabaseCopyBesideAWriter : public DatabaseFileSafety,
                                  public testing::WithParamInterface<CopyCommand>
{
};

// Another program has changed many notes and its changes went into the file
// already (the originals are in its journal) when the user makes a copy: no
// copy is made and the user is told; once the writer has rolled back, the
// copy is made and is the database as it is, whole.
TEST_P(DatabaseCopyBesideAWriter, NoCopyHoldsTheWritersUnfinishedChange)
{
    Settings().Write("/Options/Sync/Path", sync.Path());
    Settings().Write("/Options/ConfirmationPushPop", false);
    OpenFrame();
    frame->confirmationPushPop = false;
    const wxULongLong sizeBefore = wxFileName::GetSize(dbPath);
    {
        OtherWriter writer(dbPath, "BEGIN",
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 300) INSERT INTO notes3(pid, folderpos, name, note) "
                           "SELECT 0, 100 + i, 'half', 'UNCOMMITTED' || hex(randomblob(3000)) "
                           "FROM n;");
        ASSERT_TRUE(writer.Holds()) << writer.Output();
        ASSERT_TRUE(WaitFor([&] { return wxFileName::GetSize(dbPath) > sizeBefore; }, 20000))
            << "the writer's change is not in the file yet";
        LogCapture log;
        DialogScript answers; // nothing is said to have gone well
        const wxArrayString copies = GetParam().run(dataDir.Path(), sync.Path());
        EXPECT_TRUE(copies.empty()) << copies[0] << ": " << IntegrityOf(copies[0]);
        if (GetParam().name != std::string("Clone")) {
            EXPECT_TRUE(log.AllErrors().Contains("in use by another program")) << log.AllErrors();
        }
        EXPECT_EQ(writer.Finish("ROLLBACK"), 0) << writer.Output();
    }
    DialogScript answers;
    if (GetParam().name == std::string("BackUpNow"))
        answers.Message(wxID_OK); // "Backup was complete"
    const wxArrayString copies = GetParam().run(dataDir.Path(), sync.Path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(IntegrityOf(copies[0]), "ok");
    EXPECT_EQ(FileBytes(copies[0]), FileBytes(dbPath)) << "a copy of the file as it is";
}

INSTANTIATE_TEST_SUITE_P(Commands, DatabaseCopyBesideAWriter, testing::ValuesIn(kCopyCommands),
                         [](const testing::TestParamInfo<CopyCommand>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// Files that must never take the database's place.

namespace
{
struct NotAWholeDatabase
{
    const char* name;
    std::function<void(const wxString& path)> make;
    /// The passwords the user gives when asked ("" cancels); none: not asked.
    std::vector<const char*> passwords;
    const char* says;
};

void PrintTo(const NotAWholeDatabase& file, std::ostream* out) { *out << file.name; }

// An encrypted note database of several pages, cut short as an interrupted
// copy leaves it.
void MakeEncryptedCutShort(const wxString& path)
{
    {
        MyDataProvider store;
        ASSERT_TRUE(store.Open(path, "its own"));
        for (int i = 0; i < 20; ++i)
            store.AddNote(0, 2 + i, "note", wxString('x', 4000), 1);
    }
    ASSERT_EQ(truncate(path.fn_str(), 8192), 0);
}

void MakePlainCutShort(const wxString& path)
{
    {
        MyDataProvider store;
        ASSERT_TRUE(store.Open(path, wxString()));
        for (int i = 0; i < 20; ++i)
            store.AddNote(0, 2 + i, "note", wxString('x', 4000), 1);
    }
    ASSERT_EQ(truncate(path.fn_str(), 8192), 0);
}

// A note database that another program was killed while writing: the
// originals of its half-written change are in the journal beside it.
void MakeHalfWritten(const wxString& path)
{
    {
        MyDataProvider store;
        ASSERT_TRUE(store.Open(path, wxString()));
    }
    const wxULongLong sizeBefore = wxFileName::GetSize(path);
    OtherWriter writer(path, "BEGIN",
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < 300) INSERT INTO notes3(pid, folderpos, name, note) "
                       "SELECT 0, 100 + i, 'half', hex(randomblob(3000)) FROM n;");
    ASSERT_TRUE(writer.Holds()) << writer.Output();
    ASSERT_TRUE(WaitFor([&] { return wxFileName::GetSize(path) > sizeBefore; }, 20000));
    writer.Kill();
    ASSERT_TRUE(wxFileExists(path + "-journal"));
}

const NotAWholeDatabase kNotWhole[] = {
    {"RandomBytes", [](const wxString& p) { WriteBytes(p, RandomBytes(4096)); }, {""},
     "does not open with the password of the database"},
    // No encrypted database (whose every byte looks random) at all: refused
    // without asking for a password.
    {"Zeros", [](const wxString& p) { WriteBytes(p, std::string(8192, '\0')); }, {},
     "holds nothing but zero bytes"},
    {"OneByteRepeated", [](const wxString& p) { WriteBytes(p, std::string(8192, '\xFF')); }, {},
     "is not a Tarnwick database"},
    {"Text",
     [](const wxString& p) {
         std::string text;
         while (text.size() < 1024)
             text += "A line of plain text, nothing more.\n";
         WriteBytes(p, text.substr(0, 1024));
     },
     {}, "is a text file, not a Tarnwick database"},
    {"EncryptedCutShort", MakeEncryptedCutShort, {"its own", ""},
     "does not open with the password of the database"},
    {"PlainCutShort", MakePlainCutShort, {}, "is not a Tarnwick database"},
    {"HalfWritten", MakeHalfWritten, {}, "was stopped while writing it"},
};
} // namespace

class NoWholeDatabase : public DatabaseFileSafety,
                        public testing::WithParamInterface<NotAWholeDatabase>
{
protected:
    /// Note 1 holds "mine", stored through the editor.
    void StoreMine()
    {
        SelectNote(1);
        frame->textCtrl->ChangeValue("mine");
        frame->textCtrl->MarkDirty();
        ASSERT_TRUE(frame->SaveNote());
    }
    /// The database on show still is the one it was, file and notes.
    void ExpectDatabaseUntouched(const std::string& before)
    {
        EXPECT_TRUE(FileBytes(dbPath) == before) << "the database file changed";
        ASSERT_TRUE(frame->dataProvider && frame->dataProvider->IsOpen());
        EXPECT_FALSE(frame->IsPasswordPromptPending());
        EXPECT_EQ(StoredText(1), "mine");
    }
    void AnswerPasswords(DialogScript& answers)
    {
        for (const char* password : GetParam().passwords)
            answers.Enter(password);
    }
};

// Picked in the restore dialog (pre-selected as the newest backup, "back up
// first" unticked): the file is refused before the database is touched, and
// the message says what is true.
TEST_P(NoWholeDatabase, RestoreRefusesItAndSaysWhy)
{
    OpenFrame();
    StoreMine();
    ASSERT_TRUE(wxFileName::Mkdir(BackupFolder(), 0700, wxPATH_MKDIR_FULL));
    GetParam().make(Backup(kNewestBackup));
    const std::string before = FileBytes(dbPath);
    LogCapture log;
    DialogScript answers;
    answers.Answer(Restore(kNewestBackup, false));
    AnswerPasswords(answers);
    Command(ID_RESTORE);
    EXPECT_TRUE(log.AllErrors().Contains(GetParam().says)) << log.AllErrors();
    EXPECT_TRUE(log.AllErrors().Contains("Can't restore database file.")) << log.AllErrors();
    ExpectDatabaseUntouched(before);
}

// The same file pushed into the synchronization folder and pulled: refused,
// and no success is said.
TEST_P(NoWholeDatabase, PullRefusesItAndSaysWhy)
{
    Settings().Write("/Options/Sync/Path", sync.Path());
    OpenFrame();
    StoreMine();
    GetParam().make(sync / "notes2.db");
    const std::string before = FileBytes(dbPath);
    LogCapture log;
    DialogScript answers;
    answers.Message(wxID_YES); // update from the synchronization folder?
    AnswerPasswords(answers);
    Command(ID_SYNC_PULL);
    EXPECT_TRUE(log.AllErrors().Contains(GetParam().says)) << log.AllErrors();
    EXPECT_TRUE(log.AllErrors().Contains("Can't pull database file.")) << log.AllErrors();
    for (const DialogScript::Seen& seen : answers.AllShown())
        EXPECT_FALSE(seen.message.Contains("successfully")) << seen.message;
    EXPECT_TRUE(DatabaseFiles(BackupFolder()).empty()) << "a backup before a pull that never came";
    ExpectDatabaseUntouched(before);
}

INSTANTIATE_TEST_SUITE_P(Files, NoWholeDatabase, testing::ValuesIn(kNotWhole),
                         [](const testing::TestParamInfo<NotAWholeDatabase>& info) {
                             return std::string(info.param.name);
                         });

// A whole encrypted backup restores: under the database's own password at
// once, under an older one with the password the user gives for it. The
// database then waits for that password, as any encrypted one does.
TEST_F(DatabaseFileSafety, AnEncryptedBackupRestoresUnderItsOwnPassword)
{
    struct Case {
        const char* name;
        const char* backupKey;
        std::vector<const char*> asked; ///< what the user answers when asked
    };
    for (const Case& c : {Case{"SamePassword", "now", {}},
                          Case{"OlderPassword", "older", {"wrong", "older"}}}) {
        SCOPED_TRACE(c.name);
        const wxString db = dataDir / (wxString(c.name) + ".db");
        OpenEncrypted(db, "now");
        ASSERT_TRUE(wxFileName::Mkdir(BackupFolder(), 0700, wxPATH_MKDIR_FULL));
        const wxString backupName =
            wxFileName(db).GetName() + " backup 2099-01-01 10-00.db";
        MakeDatabaseWith(Backup(backupName), "from the backup", c.backupKey);
        LogCapture log;
        DialogScript answers;
        answers.Answer(Restore(backupName, false));
        for (const char* password : c.asked)
            answers.Enter(password);
        Command(ID_RESTORE);
        EXPECT_EQ(log.AllErrors(), "");
        ASSERT_TRUE(frame->IsPasswordPromptPending());
        EXPECT_EQ(NotesWithText(db, "from the backup", c.backupKey), 1);
        TypePassword(c.backupKey);
        ASSERT_TRUE(Click(Prompt(), wxID_OK));
        ASSERT_TRUE(frame->dataProvider->IsOpen());
        CloseFrame();
    }
}

// ---------------------------------------------------------------------------
// A restore beside another program's write.

// Another program holds its write transaction open and commits a moment
// later while the restore waits: the file is replaced only after that
// commit, which is in the backup made first, not lost in a replaced file.
TEST_F(DatabaseFileSafety, RestoreWaitsForAWritersCommitAndKeepsItInTheBackupFirst)
{
    const ShortBusyTime longWait(30000);
    ASSERT_TRUE(wxFileName::Mkdir(BackupFolder(), 0700, wxPATH_MKDIR_FULL));
    MakeDatabaseWith(Backup(kNewestBackup), "from the backup");
    OpenFrame();
    OtherWriter writer(dbPath, "BEGIN EXCLUSIVE",
                       "INSERT INTO notes3(pid, folderpos, name, note) "
                       "VALUES(0, 9, 'late', 'LATE COMMIT');");
    ASSERT_TRUE(writer.Holds()) << writer.Output();
    writer.CommitAfter(1500);
    DialogScript answers;
    answers.Answer(Restore(kNewestBackup, true));
    LogCapture log;
    Command(ID_RESTORE);
    EXPECT_EQ(log.AllErrors(), "");
    EXPECT_EQ(writer.Finish("ROLLBACK"), 0) << "the writer's commit failed: " << writer.Output();
    EXPECT_EQ(NotesWithText(dbPath, "from the backup"), 1) << "not restored";
    int kept = 0;
    for (const wxString& file : DatabaseFiles(BackupFolder())) {
        if (!file.EndsWith(kNewestBackup))
            kept += NotesWithText(file, "LATE COMMIT");
    }
    EXPECT_EQ(kept, 1) << "the writer's commit is nowhere";
}

// ---------------------------------------------------------------------------
// Links in the synchronization folder.

// The shared copy and its information file are links into another folder
// (a cloud folder, a mounted share): the push writes where they lead and
// keeps them.
TEST_F(DatabaseFileSafety, PushWritesWhereTheSyncFoldersLinksLead)
{
    TempDir elsewhere("cloud");
    ASSERT_EQ(symlink((elsewhere / "notes2.db").fn_str(), (sync / "notes2.db").fn_str()), 0);
    ASSERT_EQ(symlink((elsewhere / "notes2.db.txt").fn_str(), (sync / "notes2.db.txt").fn_str()),
              0);
    MakeDatabaseWith(dbPath, "pushed text");
    Settings().Write("/Options/Sync/Path", sync.Path());
    Settings().Write("/Options/ConfirmationPushPop", false);
    OpenFrame();
    frame->confirmationPushPop = false;
    for (int push = 1; push <= 2; ++push) {
        SCOPED_TRACE(push == 1 ? "first push, links to nothing yet" : "second push");
        LogCapture log;
        DialogScript answers;
        if (push == 2)
            answers.Message(wxID_YES); // replace the copy in the folder?
        Command(ID_SYNC_PUSH);
        EXPECT_EQ(log.AllErrors(), "");
        struct stat info;
        ASSERT_EQ(lstat((sync / "notes2.db").fn_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced";
        ASSERT_EQ(lstat((sync / "notes2.db.txt").fn_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced";
        ASSERT_TRUE(wxFileExists(elsewhere / "notes2.db"));
        EXPECT_EQ(NotesWithText(elsewhere / "notes2.db", "pushed text"), 1);
        wxString info2;
        ASSERT_TRUE(BegUtils::ReadTextFile(elsewhere / "notes2.db.txt", info2, true));
        EXPECT_TRUE(info2.StartsWith("Database was pushed ")) << info2;
    }
}
