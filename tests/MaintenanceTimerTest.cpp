// The maintenance timer's tick: scheduled backup, compaction, the first
// automatic update check, the backup folder's size, and the re-arming.
#include "Core/CipherDatabase.h"
#include "DatabaseFixture.h"
#include "support/DialogScript.h"
#include "support/EventWait.h"
#include "support/OtherWriter.h"

#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <unistd.h>

namespace
{
const long kHour = 3600;

long Now() { return static_cast<long>(wxDateTime::Now().GetTicks()); }

void MakeSparseFile(const wxString& path, off_t size)
{
    FILE* f = fopen(path.fn_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    ASSERT_EQ(truncate(path.fn_str(), size), 0);
}
} // namespace

class MaintenanceTimer : public DatabaseFixture
{
protected:
    void Tick()
    {
        wxTimerEvent event(*frame->maintenanceTimer);
        tickStart = Now();
        frame->ProcessWindowEvent(event);
        tickEnd = Now();
    }
    bool StampOfTick(const char* key)
    {
        const long stamp = Settings().ReadLong(key, 0);
        return stamp >= tickStart && stamp <= tickEnd;
    }
    size_t Backups() const
    {
        wxArrayString files;
        if (wxDir::Exists(dataDir / "backup"))
            wxDir::GetAllFiles(dataDir / "backup", &files, "*.db");
        return files.size();
    }

    /// A start into the tray over the encrypted database `secret` (password
    /// "right horse"): its prompt waits, and no store is open.
    void StartWithThePromptWaiting(const wxString& secret)
    {
        ASSERT_GT(MakeEncrypted(secret, "right horse"), 0);
        wxGetApp().dbPath = secret;
        Settings().Write("/Options/MinimizeOnRun", true);
        CreateFrame();
        ASSERT_TRUE(frame->IsPasswordPromptPending());
    }

    long tickStart = 0;
    long tickEnd = 0;
};

TEST_F(MaintenanceTimer, TheFirstTickOfAFreshStartRunsEveryJobSilently)
{
    {
        // Free pages for the compaction to give back.
        MyDataProvider store;
        ASSERT_TRUE(store.Open(dbPath, wxString()));
        const int big = store.AddNote(0, 2, "big", wxString('x', 400000), 1);
        store.db->ExecuteUpdate(wxString::Format("DELETE FROM notes3 WHERE id=%d;", big));
    }
    const wxULongLong sizeBefore = wxFileName::GetSize(dbPath);
    OpenFrame();
    EXPECT_TRUE(frame->maintenanceTimer->IsRunning());
    EXPECT_EQ(frame->maintenanceTimer->GetInterval(), 60000) << "the first tick a minute after start";

    DialogScript answers;
    Tick();
    EXPECT_EQ(answers.Count(), 0u) << "nothing is shown";
    EXPECT_EQ(Backups(), 1u);
    EXPECT_TRUE(StampOfTick("/Options/Backup/LastBackup"));
    EXPECT_TRUE(StampOfTick("/Options/Vacuum"));
    EXPECT_TRUE(StampOfTick("/Options/Backup/LastCheckSize"));
    EXPECT_LT(wxFileName::GetSize(dbPath), sizeBefore) << "compacted";
    // The first automatic check only starts the clock.
    EXPECT_TRUE(StampOfTick("/updates/LastUpdate"));
    EXPECT_EQ(Settings().ReadLong("/updates/UpdateNumber", 0), 1);
    EXPECT_FALSE(frame->updateCheck) << "no request";
    EXPECT_FALSE(frame->backupFolderTooBig);
    EXPECT_TRUE(frame->maintenanceTimer->IsRunning());
    EXPECT_TRUE(frame->maintenanceTimer->IsOneShot());
    EXPECT_EQ(frame->maintenanceTimer->GetInterval(), 86460000);
}

TEST_F(MaintenanceTimer, TheScheduledBackupRunsWhenItsPeriodHasPassed)
{
    struct Case {
        const char* what;
        bool enabled;
        long periodicity;
        long lastBackupAgo; // seconds before now; negative: in the future
        bool expected;
    };
    const Case cases[] = {
        {"never backed up", true, 1, -1, true},
        {"a stamp an hour in the future", true, 1, -kHour, true},
        {"exactly three days with periodicity 3", true, 3, 72 * kHour, true},
        {"a minute short of three days", true, 3, 72 * kHour - 60, false},
        {"a day ago, periodicity 1", true, 1, 24 * kHour, true},
        {"switched off", false, 1, -1, false},
        // A period stored beyond what the Backup page offers is its longest.
        {"30 days ago, periodicity 45", true, 45, 30 * 24 * kHour, true},
        {"29 days ago, periodicity 45", true, 45, 29 * 24 * kHour, false},
    };
    OpenFrame();
    for (const Case& c : cases) {
        Settings().Write("/Options/Backup/EnableBackup", c.enabled);
        Settings().Write("/Options/Backup/Periodicity", c.periodicity);
        const long stamp = c.lastBackupAgo == -1 ? 0 : Now() - c.lastBackupAgo;
        Settings().Write("/Options/Backup/LastBackup", stamp);
        const size_t before = Backups();
        Tick();
        EXPECT_EQ(Backups() - before, c.expected ? 1u : 0u) << c.what;
        if (c.expected)
            EXPECT_TRUE(StampOfTick("/Options/Backup/LastBackup")) << c.what;
        else
            EXPECT_EQ(Settings().ReadLong("/Options/Backup/LastBackup", -5), stamp) << c.what;
    }
}

TEST_F(MaintenanceTimer, StampsInTheFutureMakeEveryJobDue)
{
    const long future = Now() + 24 * kHour;
    Settings().Write("/Options/Backup/LastBackup", future);
    Settings().Write("/Options/Vacuum", future);
    Settings().Write("/Options/Backup/LastCheckSize", future);
    OpenFrame();
    Tick();
    EXPECT_TRUE(StampOfTick("/Options/Backup/LastBackup"));
    EXPECT_TRUE(StampOfTick("/Options/Vacuum"));
    EXPECT_TRUE(StampOfTick("/Options/Backup/LastCheckSize"));

    // And stamps of this tick make nothing due at the next one.
    const long vacuum = Settings().ReadLong("/Options/Vacuum", 0);
    Tick();
    EXPECT_EQ(Settings().ReadLong("/Options/Vacuum", 0), vacuum);
}

TEST_F(MaintenanceTimer, TheBackupFolderIsTooBigOnlyPastItsLimit)
{
    TempDir folder("backups");
    Settings().Write("/Options/Backup/EnableBackup", false);
    Settings().Write("/Options/Backup/Path", folder.Path());
    OpenFrame();
    struct Case {
        const char* what;
        long limitMiB;
        off_t bytes;
        bool expected;
    };
    const off_t MiB = 1024 * 1024;
    const Case cases[] = {
        {"exactly the limit", 1, MiB, false},
        {"one byte more", 1, MiB + 1, true},
        // 4096 MiB does not fit 32 bits: computed there, the limit would be 0.
        {"4 GiB limit, exactly 4 GiB", 4096, 4096 * MiB, false},
        {"4 GiB limit, one byte more", 4096, 4096 * MiB + 1, true},
    };
    for (const Case& c : cases) {
        MakeSparseFile(folder / "notes2 backup.db", c.bytes);
        Settings().Write("/Options/Backup/LimitFolderSize", c.limitMiB);
        Settings().Write("/Options/Backup/LastCheckSize", 0L);
        frame->backupFolderTooBig = !c.expected;
        Tick();
        EXPECT_EQ(frame->backupFolderTooBig, c.expected) << c.what;
    }

    // Measured again only after 60 days.
    MakeSparseFile(folder / "notes2 backup.db", 0);
    Tick();
    EXPECT_TRUE(frame->backupFolderTooBig);

    Settings().Write("/Options/Backup/Path", folder / "missing");
    Settings().Write("/Options/Backup/LastCheckSize", 0L);
    Tick();
    EXPECT_FALSE(frame->backupFolderTooBig);
    EXPECT_TRUE(StampOfTick("/Options/Backup/LastCheckSize")) << "a missing folder is measured too";
    EXPECT_FALSE(wxDirExists(folder / "missing")) << "and not created";
}

// Started into the tray over an encrypted database, the prompt waits and no
// store is open: the jobs that need only the file and the settings run all
// the same; the compaction waits for the store, its stamp untouched.
TEST_F(MaintenanceTimer, ATickWhileThePasswordPromptWaitsRunsWhatNeedsNoStore)
{
    const wxString secret = dataDir / "secret.db";
    ASSERT_NO_FATAL_FAILURE(StartWithThePromptWaiting(secret));
    ASSERT_FALSE(frame->dataProvider && frame->dataProvider->IsOpen());

    DialogScript answers;
    Tick();
    EXPECT_EQ(answers.Count(), 0u) << "nothing is shown";
    wxArrayString backups;
    wxDir::GetAllFiles(dataDir / "backup", &backups, "secret backup *.db");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(Bytes(backups[0]), Bytes(secret)) << "a copy of the encrypted file";
    EXPECT_TRUE(StampOfTick("/Options/Backup/LastBackup"));
    EXPECT_EQ(Settings().ReadLong("/Options/Vacuum", 0), 0) << "no compaction without the store";
    EXPECT_TRUE(StampOfTick("/Options/Backup/LastCheckSize"));
    EXPECT_TRUE(StampOfTick("/updates/LastUpdate")) << "the update check's clock starts";
    EXPECT_TRUE(frame->IsPasswordPromptPending());
    EXPECT_EQ(frame->maintenanceTimer->GetInterval(), 86460000);

    frame->OpenDatabase("right horse");
    ASSERT_TRUE(frame->dataProvider->IsOpen());
    Tick();
    EXPECT_TRUE(WaitFor([&] { return Settings().ReadLong("/Options/Vacuum", 0) != 0; }, 60000))
        << "compacted once the store is open";
}

// A file with free pages is compacted a little at a time after the tick
// returns, as deletions compact it; the stamp comes when it is done.
TEST_F(MaintenanceTimer, ThePeriodicCompactionRunsInStepsAndStampsWhenDone)
{
    OpenFrame();
    MyDataProvider& store = *frame->dataProvider;
    const int big = store.AddNote(0, 2, "big", wxString('q', 40 << 20), 1); // about 10,000 pages
    ASSERT_GT(big, 0);
    store.deletedCount = 0;
    ASSERT_TRUE(store.DeleteNote(big)); // one row: the deletion rule leaves it
    ASSERT_FALSE(store.IsCompactionPending());
    ASSERT_GT(store.db->ExecuteScalar("PRAGMA freelist_count;"), 5000);
    Settings().Write("/Options/Backup/EnableBackup", false);

    Tick();
    EXPECT_TRUE(store.IsCompactionPending()) << "the tick does not wait for all of it";
    EXPECT_EQ(Settings().ReadLong("/Options/Vacuum", 0), 0) << "no stamp before it is done";
    ASSERT_TRUE(WaitFor([&] { return !store.IsCompactionPending(); }, 60000));
    EXPECT_EQ(store.db->ExecuteScalar("PRAGMA freelist_count;"), 0);
    EXPECT_TRUE(StampOfTick("/Options/Vacuum"));
}

// Without an open store the scheduled backup copies the file only while it
// holds SQLite's shared lock on it, and only a file no writer left half
// done: another program's write under way, or the journal of one that was
// killed, puts the backup off (silently, to a tick in minutes). Once the
// database is unlocked, opening it puts the killed write right, and the
// backup is the database as it is.
TEST_F(MaintenanceTimer, ATickWithoutTheStoreCopiesOnlyAFileNoWriterLeftHalfDone)
{
    const wxString secret = dataDir / "secret.db";
    ASSERT_NO_FATAL_FAILURE(StartWithThePromptWaiting(secret));
    const wxString bigChange =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
        "INSERT INTO notes3(pid, folderpos, name, note) "
        "SELECT 0, 100 + i, 'half', 'UNCOMMITTED' || hex(randomblob(3000)) FROM n;";
    const wxULongLong sizeBefore = wxFileName::GetSize(secret);
    OtherWriter writer(secret, "BEGIN", bigChange, "right horse");
    ASSERT_TRUE(writer.Holds()) << writer.Output();
    ASSERT_TRUE(WaitFor([&] { return wxFileName::GetSize(secret) > sizeBefore; }, 20000))
        << "the writer's change is not in the file yet: " << writer.Output();
    DialogScript answers;
    for (const char* state : {"a write under way", "a killed write's journal"}) {
        SCOPED_TRACE(state);
        Tick();
        EXPECT_EQ(Backups(), 0u) << "a copy of a half-written file";
        EXPECT_EQ(Settings().ReadLong("/Options/Backup/LastBackup", 0), 0);
        EXPECT_EQ(frame->maintenanceTimer->GetInterval(), 5 * 60 * 1000);
        writer.Kill();
        ASSERT_TRUE(wxFileExists(secret + "-journal"));
    }
    EXPECT_EQ(answers.Count(), 0u) << "nothing is shown";

    frame->OpenDatabase("right horse");
    ASSERT_TRUE(frame->dataProvider->IsOpen());
    Tick();
    ASSERT_EQ(Backups(), 1u);
    wxArrayString backups;
    wxDir::GetAllFiles(dataDir / "backup", &backups, "*.db");
    CipherDatabase copy;
    copy.Open(backups[0], "right horse", WXSQLITE_OPEN_READONLY);
    EXPECT_EQ(copy.ExecuteScalar("SELECT count(*) FROM notes3 WHERE name = 'half';"), 0);
    wxSQLite3ResultSet check = copy.ExecuteQuery("PRAGMA integrity_check;");
    ASSERT_TRUE(check.NextRow());
    EXPECT_EQ(check.GetAsString(0), "ok");
}
