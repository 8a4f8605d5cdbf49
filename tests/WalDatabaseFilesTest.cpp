// Databases that another tool put in WAL mode, where the file alone is not the
// database: its write-ahead log beside it holds the last writes. A restore, a
// pull or a password change never renames a file over a database whose log
// still holds frames (SQLite would play them onto the new file); a source
// whose last notes are only in its log is read with them, and nothing is made
// or changed beside it; the copies the program writes are rollback-journal
// files, and no log or log index is left anywhere.
#include "Core/CipherDatabase.h"
#include "Core/MyTWTextCtrl.h"
#include "DatabaseFixture.h"
#include "Platform/WholeFile.h"
#include "support/FileBytes.h"
#include "support/LogCapture.h"
#include "support/RestoreAnswer.h"
#include "support/SetPasswordAnswer.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
const char* const kBackup = "notes2 backup 2099-01-01 10-00.db";

/// Puts the database at `path` in WAL mode, as another tool may.
void SetWriteAheadLog(const wxString& path, const wxString& key = wxString())
{
    CipherDatabase db;
    db.Open(path, key, WXSQLITE_OPEN_READWRITE);
    wxSQLite3ResultSet mode = db.ExecuteQuery("PRAGMA journal_mode = WAL;");
    ASSERT_TRUE(mode.NextRow());
    ASSERT_EQ(mode.GetAsString(0), "wal");
}

/// A note database at `path` with `count` notes whose text is `text`.
void MakeNotes(const wxString& path, const wxString& text, int count = 1,
               const wxString& key = wxString())
{
    MyDataProvider store;
    ASSERT_TRUE(store.Open(path, key));
    store.db->ExecuteUpdate("DELETE FROM notes3;");
    for (int i = 0; i < count; ++i)
        ASSERT_GT(store.AddNote(0, 1 + i, "note", text, 1), 0);
}

/// What a later start finds in the database at `path` opened with `key`:
/// the integrity check's verdict ("ok"), then the count of notes with
/// `text`, or SQLite's message when it does not open.
std::string Found(const wxString& path, const wxString& key, const wxString& text)
{
    try {
        CipherDatabase db;
        db.Open(path, key, WXSQLITE_OPEN_READWRITE);
        wxSQLite3ResultSet check = db.ExecuteQuery("PRAGMA integrity_check;");
        const wxString verdict = check.NextRow() ? check.GetAsString(0) : wxString("no answer");
        check.Finalize();
        wxSQLite3Statement count =
            db.PrepareStatement("SELECT count(*) FROM notes3 WHERE note LIKE ?;");
        count.Bind(1, text + "%");
        return (verdict + wxString::Format(" %d", count.ExecuteScalar())).utf8_string();
    } catch (const wxSQLite3Exception& e) {
        return e.GetMessage().utf8_string();
    }
}

/// The files in `folder` (names only, hidden ones too), sorted.
std::vector<std::string> FilesIn(const wxString& folder)
{
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    files.Sort();
    std::vector<std::string> names;
    for (const wxString& file : files)
        names.push_back(wxFileName(file).GetFullName().utf8_string());
    return names;
}

/// Logs, log indexes and temporaries anywhere below `folder`.
std::vector<std::string> LeftBehind(const wxString& folder)
{
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    std::vector<std::string> left;
    for (const wxString& file : files) {
        if (file.EndsWith("-wal") || file.EndsWith("-shm") || file.Contains(".tarnwick-temp."))
            left.push_back(file.utf8_string());
    }
    return left;
}

/// The database at `path` and whatever of SQLite's is beside it, copied into
/// `into` under the same names: what a kill at this moment leaves.
void Snapshot(const wxString& path, const wxString& into)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        if (wxFileExists(path + suffix))
            wxCopyFile(path + suffix, into + "/" + wxFileName(path).GetFullName() + suffix);
    }
}

/// A database in WAL mode at `path` whose first 5 notes are in the file and
/// whose last 100 are committed only in its log, as a copy of a database in
/// use (the file and its log) is.
void MakeWithNotesInItsLog(const wxString& path, const wxString& key)
{
    const wxString original = wxFileName::CreateTempFileName("original");
    wxRemoveFile(original);
    {
        ASSERT_NO_FATAL_FAILURE(MakeNotes(original, "in the file", 5, key));
        ASSERT_NO_FATAL_FAILURE(SetWriteAheadLog(original, key));
        MyDataProvider store;
        ASSERT_TRUE(store.Open(original, key));
        store.db->ExecuteUpdate("PRAGMA wal_autocheckpoint = 0;");
        for (int i = 0; i < 100; ++i)
            ASSERT_GT(store.AddNote(0, 10 + i, "late", "in the log", 1), 0);
        ASSERT_TRUE(wxCopyFile(original, path));
        ASSERT_TRUE(wxCopyFile(original + "-wal", path + "-wal"));
    }
    wxRemoveFile(original);
}

/// True when the file's header marks WAL mode (read without SQLite).
bool MarkedWriteAheadLog(const wxString& path)
{
    const std::string bytes = FileBytes(path);
    return bytes.size() > 19 && bytes[18] == 2 && bytes[19] == 2;
}

struct Replacement
{
    const char* name;
    const char* oldKey;
    const char* newKey;
    /// Puts the file to take the database's place where the command finds it.
    std::function<void(const wxString& dataDir, const wxString& sync, const wxString& key)> source;
    std::function<void(DialogScript& answers)> answer;
    int menu;
    /// The text of the notes the database holds afterwards.
    const char* expected;
};

void PrintTo(const Replacement& r, std::ostream* out) { *out << r.name; }

void BackupWithNotes(const wxString& dataDir, const wxString&, const wxString& key)
{
    wxMkdir(dataDir + "/backup");
    MakeNotes(dataDir + "/backup/" + kBackup, "from the backup", 3, key);
}

void PushedWithNotes(const wxString&, const wxString& sync, const wxString& key)
{
    MakeNotes(sync + "/notes2.db", "from the backup", 3, key);
}

void NoSource(const wxString&, const wxString&, const wxString&) {}

const Replacement kReplacements[] = {
    {"Restore", "", "", BackupWithNotes,
     [](DialogScript& a) { a.Answer(Restore(kBackup, false)); }, ID_RESTORE, "from the backup"},
    {"RestoreEncrypted", "k", "k", BackupWithNotes,
     [](DialogScript& a) { a.Answer(Restore(kBackup, true)); }, ID_RESTORE, "from the backup"},
    {"Pull", "", "", PushedWithNotes, [](DialogScript& a) { a.Message(wxID_YES); }, ID_SYNC_PULL,
     "from the backup"},
    {"SetPassword", "", "new", NoSource,
     [](DialogScript& a) { AnswerSetPassword(a, "", "new"); }, ID_SET_PASSWORD, "last save"},
    {"ChangePassword", "old", "new", NoSource,
     [](DialogScript& a) { AnswerSetPassword(a, "old", "new"); }, ID_SET_PASSWORD, "last save"},
    {"RemovePassword", "old", "", NoSource,
     [](DialogScript& a) { AnswerSetPassword(a, "old", ""); }, ID_SET_PASSWORD, "last save"},
};
} // namespace

class WalDatabase : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        Settings().Write("/Options/Sync/Path", sync.Path());
        Settings().Write("/Options/Sync/BackupBeforePull", false);
        Settings().Write("/Options/ConfirmationPushPop", false);
    }
    void TearDown() override
    {
        Platform::StagedFile::afterRename = nullptr;
        DatabaseFixture::TearDown();
    }

    /// The window over the database in WAL mode, with `key` (none: plain).
    void OpenInWalMode(const wxString& key)
    {
        if (!key.empty()) {
            ASSERT_TRUE(wxRemoveFile(dbPath));
            ASSERT_GT(MakeEncrypted(dbPath, key), 0);
        }
        ASSERT_NO_FATAL_FAILURE(SetWriteAheadLog(dbPath, key));
        if (key.empty()) {
            OpenFrame();
        } else {
            ASSERT_NO_FATAL_FAILURE(OpenEncrypted(dbPath, key));
        }
        frame->confirmationPushPop = false;
    }

    /// The program's own last save: frames in the log, not yet in the file.
    void SaveIntoTheLog()
    {
        frame->textCtrl->ChangeValue("last save, in the log only");
        frame->textCtrl->MarkDirty();
        ASSERT_TRUE(frame->SaveNote());
        ASSERT_GT(wxFileName::GetSize(dbPath + "-wal"), 0u) << "no frames in the log";
    }

    TempDir sync{"sync"};
    TempDir killed{"killed"};
};

class WalDatabaseReplaced : public WalDatabase, public testing::WithParamInterface<Replacement>
{
};

// The command is stopped as a kill would stop it, right at the rename: the
// database there opens, whole, with the new contents; and once the command
// is done, nothing of the old database is left beside the new one.
TEST_P(WalDatabaseReplaced, NoOldLogIsPlayedOntoTheNewFile)
{
    const Replacement& r = GetParam();
    ASSERT_NO_FATAL_FAILURE(r.source(dataDir.Path(), sync.Path(), r.oldKey));
    ASSERT_NO_FATAL_FAILURE(OpenInWalMode(r.oldKey));
    ASSERT_NO_FATAL_FAILURE(SaveIntoTheLog());
    int renames = 0;
    Platform::StagedFile::afterRename = [&](const wxString& target) {
        if (target == dbPath && renames++ == 0)
            Snapshot(dbPath, killed.Path());
    };
    LogCapture log;
    DialogScript answers;
    r.answer(answers);
    Command(r.menu);
    Platform::StagedFile::afterRename = nullptr;
    EXPECT_EQ(log.AllErrors(), "");
    ASSERT_EQ(renames, 1) << "the database was not replaced";

    const wxString expected = wxString::FromUTF8(r.expected);
    EXPECT_EQ(Found(killed / "notes2.db", r.newKey, expected), expected == "last save" ? "ok 1" : "ok 3")
        << "killed at the rename";
    EXPECT_EQ(Found(dbPath, r.newKey, expected), expected == "last save" ? "ok 1" : "ok 3");
    EXPECT_FALSE(MarkedWriteAheadLog(dbPath)) << "the new file is in WAL mode";
    EXPECT_EQ(LeftBehind(dataDir.Path()), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Commands, WalDatabaseReplaced, testing::ValuesIn(kReplacements),
                         [](const testing::TestParamInfo<Replacement>& info) {
                             return std::string(info.param.name);
                         });

namespace
{
struct Source
{
    const char* name;
    const char* key;
    bool pull;
};

void PrintTo(const Source& s, std::ostream* out) { *out << s.name; }

const Source kSources[] = {
    {"Restore", "", false},
    {"RestoreEncrypted", "k", false},
    {"Pull", "", true},
    {"PullEncrypted", "k", true},
};
} // namespace

class WalSource : public WalDatabase, public testing::WithParamInterface<Source>
{
};

// The source is read as SQLite reads it, its log included; it is not
// changed, and nothing is made beside it, also where it may not be written.
TEST_P(WalSource, IsReadWithItsLogAndLeftAsItWas)
{
    const Source& s = GetParam();
    const wxString folder = s.pull ? sync.Path() : dataDir / "backup";
    wxMkdir(folder);
    const wxString source = folder + "/" + (s.pull ? "notes2.db" : kBackup);
    ASSERT_NO_FATAL_FAILURE(MakeWithNotesInItsLog(source, s.key));
    ASSERT_FALSE(wxFileExists(source + "-shm")) << "a copy brings the file and its log only";
    const std::string fileBefore = FileBytes(source), logBefore = FileBytes(source + "-wal");
    const std::vector<std::string> besideBefore = FilesIn(folder);
    if (s.key[0] != '\0') {
        ASSERT_TRUE(wxRemoveFile(dbPath));
        ASSERT_GT(MakeEncrypted(dbPath, s.key), 0);
        ASSERT_NO_FATAL_FAILURE(OpenEncrypted(dbPath, s.key));
    } else {
        OpenFrame();
    }
    frame->confirmationPushPop = false;
    // Nobody but its owner may write where it is.
    ASSERT_EQ(chmod(folder.fn_str(), 0555), 0);
    LogCapture log;
    DialogScript answers;
    if (s.pull)
        answers.Message(wxID_YES);
    else
        answers.Answer(Restore(kBackup, false));
    Command(s.pull ? ID_SYNC_PULL : ID_RESTORE);
    chmod(folder.fn_str(), 0755);
    EXPECT_EQ(log.AllErrors(), "");
    EXPECT_EQ(Found(dbPath, s.key, "in the file"), "ok 5");
    EXPECT_EQ(Found(dbPath, s.key, "in the log"), "ok 100") << "the log's notes are lost";
    EXPECT_TRUE(FileBytes(source) == fileBefore) << "the source was changed";
    EXPECT_TRUE(FileBytes(source + "-wal") == logBefore) << "the source's log was changed";
    EXPECT_EQ(FilesIn(folder), besideBefore);
    EXPECT_FALSE(MarkedWriteAheadLog(dbPath)) << "the new file is in WAL mode";
    EXPECT_FALSE(wxFileExists(dbPath + "-wal"));
    EXPECT_FALSE(wxFileExists(dbPath + "-shm"));
    for (const std::string& name : FilesIn(dataDir.Path()))
        EXPECT_EQ(name.find(".tarnwick-temp."), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(Sources, WalSource, testing::ValuesIn(kSources),
                         [](const testing::TestParamInfo<Source>& info) {
                             return std::string(info.param.name);
                         });

// Every copy the program writes of a database in WAL mode (a backup, a
// push) is a rollback-journal file; restoring or pulling a file marked for
// WAL mode leaves no log or log index anywhere: beside the database, the
// backup or the shared copy.
TEST_F(WalDatabase, CopiesAreRollbackFilesAndNothingIsLeftBesideAnyOfThem)
{
    ASSERT_NO_FATAL_FAILURE(OpenInWalMode(wxString()));
    ASSERT_NO_FATAL_FAILURE(SaveIntoTheLog());
    LogCapture log;
    ASSERT_TRUE(frame->BackupDatabaseFile(false));
    Command(ID_SYNC_PUSH);
    EXPECT_EQ(log.AllErrors(), "");
    wxArrayString backups;
    wxDir::GetAllFiles(dataDir / "backup", &backups, "*.db");
    ASSERT_EQ(backups.size(), 1u);
    for (const wxString& copy : {backups[0], sync / "notes2.db"}) {
        EXPECT_FALSE(MarkedWriteAheadLog(copy)) << copy;
        EXPECT_EQ(Found(copy, wxString(), "last save"), "ok 1") << copy;
    }
    // Files marked for WAL mode, as an older version's copies were.
    const wxString marked = dataDir / ("backup/" + wxString(kBackup));
    ASSERT_NO_FATAL_FAILURE(MakeNotes(marked, "marked", 2));
    ASSERT_NO_FATAL_FAILURE(SetWriteAheadLog(marked));
    ASSERT_TRUE(wxCopyFile(marked, sync / "notes2.db"));
    ASSERT_TRUE(MarkedWriteAheadLog(marked));
    DialogScript answers;
    answers.Answer(Restore(kBackup, false));
    Command(ID_RESTORE);
    EXPECT_EQ(Found(dbPath, wxString(), "marked"), "ok 2");
    answers.Message(wxID_YES);
    Command(ID_SYNC_PULL);
    EXPECT_EQ(Found(dbPath, wxString(), "marked"), "ok 2");
    EXPECT_EQ(log.AllErrors(), "");
    EXPECT_FALSE(MarkedWriteAheadLog(dbPath));
    CloseFrame();
    EXPECT_EQ(LeftBehind(dataDir.Path()), std::vector<std::string>());
    EXPECT_EQ(LeftBehind(sync.Path()), std::vector<std::string>());
}

// The shared copy is kept in WAL mode by a tool on another computer, its last
// writes in its log: a push puts no file in its place, onto which SQLite
// would play that log.
TEST_F(WalDatabase, NoPushGoesOverACopyWhoseLogHoldsWrites)
{
    const wxString shared = sync / "notes2.db";
    ASSERT_NO_FATAL_FAILURE(MakeWithNotesInItsLog(shared, wxString()));
    const std::string fileBefore = FileBytes(shared), logBefore = FileBytes(shared + "-wal");
    OpenFrame();
    frame->confirmationPushPop = false;
    LogCapture log;
    DialogScript answers;
    answers.Message(wxID_YES); // replace the copy in the folder?
    Command(ID_SYNC_PUSH);
    EXPECT_TRUE(log.AllErrors().Contains("(notes2.db-wal is beside it)")) << log.AllErrors();
    EXPECT_TRUE(log.AllErrors().Contains("Can't push database file.")) << log.AllErrors();
    EXPECT_TRUE(FileBytes(shared) == fileBefore) << "the shared copy was replaced";
    EXPECT_TRUE(FileBytes(shared + "-wal") == logBefore);
    EXPECT_EQ(Found(shared, wxString(), "in the log"), "ok 100");
}
