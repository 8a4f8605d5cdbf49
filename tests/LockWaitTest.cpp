// Another program holding the database locked: a piece of work (a maintenance
// tick, a start) waits the busy time once, and the operations after that wait
// fail at once; the next piece of work waits again. Waits are counted, not
// timed.
#include "Core/CipherDatabase.h"
#include "Core/LockWait.h"
#include "Core/MyTWTextCtrl.h"
#include "DatabaseFixture.h"
#include "support/DialogScript.h"
#include "support/ExclusiveLockHolder.h"
#include "support/LogCapture.h"
#include "support/ShortBusyTime.h"

#include <sqlcipher/sqlite3.h>

#include <wx/dir.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

namespace
{
// Runs a read on `db`; true when it failed because the file is locked.
bool ReadMeetsLock(CipherDatabase& db)
{
    try {
        db.ExecuteScalar("SELECT count(*) FROM notes3;");
        return false;
    } catch (const wxSQLite3Exception& e) {
        return (e.GetErrorCode() & 0xFF) == SQLITE_BUSY;
    }
}
} // namespace

class LockWaits : public DatabaseFixture
{
protected:
    void Tick()
    {
        wxTimerEvent event(*frame->maintenanceTimer);
        frame->ProcessWindowEvent(event);
    }
    size_t Backups() const
    {
        wxArrayString files;
        if (wxDir::Exists(dataDir / "backup"))
            wxDir::GetAllFiles(dataDir / "backup", &files, "*.db");
        return files.size();
    }
    ShortBusyTime shortBusyTime;
};

TEST_F(LockWaits, OnePieceOfWorkWaitsOnceForAFile)
{
    CipherDatabase first, second;
    first.Open(dbPath, wxString());
    second.Open(dbPath, wxString());
    // Both have read the file before, as the program's have: after a wait
    // that ran out while a connection first learnt the tables, SQLite itself
    // gives up at once on it until one of its statements has run.
    ASSERT_FALSE(ReadMeetsLock(first));
    ASSERT_FALSE(ReadMeetsLock(second));
    ExclusiveLockHolder holder(dbPath);
    ASSERT_TRUE(holder.Held());
    {
        const long before = LockWait::WaitsBegun();
        const LockWait::Work work;
        EXPECT_TRUE(ReadMeetsLock(first));
        EXPECT_TRUE(ReadMeetsLock(second));
        {
            const LockWait::Work inner; // part of the outer one
            EXPECT_TRUE(ReadMeetsLock(first));
        }
        EXPECT_TRUE(ReadMeetsLock(first));
        EXPECT_EQ(LockWait::WaitsBegun() - before, 1) << "one wait for the work";
    }
    // Outside a piece of work every operation waits, as SQLite's own time-out does.
    const long before = LockWait::WaitsBegun();
    EXPECT_TRUE(ReadMeetsLock(first));
    EXPECT_TRUE(ReadMeetsLock(second));
    EXPECT_EQ(LockWait::WaitsBegun() - before, 2);
    holder.Release();
    EXPECT_FALSE(ReadMeetsLock(first));
}

// Nobody asked for the tick's work: with the file locked, the backup (which
// stores the note first) and the compaction are put off without a wait or a
// word, and the next tick comes in minutes, not a day. Once the lock is
// gone, that tick stores the text and makes the backup.
TEST_F(LockWaits, ATickNeverWaitsSaysNothingAndComesBackInMinutes)
{
    OpenFrame();
    ASSERT_EQ(SelectedNote(), 1);
    ExclusiveLockHolder holder(dbPath);
    ASSERT_TRUE(holder.Held());
    Type(" typed while the file is locked");
    const wxString typed = frame->textCtrl->GetValue();
    DialogScript answers;
    for (int tick = 1; tick <= 2; ++tick) {
        LogCapture log;
        const long before = LockWait::WaitsBegun();
        Tick();
        EXPECT_EQ(LockWait::WaitsBegun() - before, 0) << "tick " << tick;
        EXPECT_EQ(log.AllErrors(), "") << "tick " << tick;
        EXPECT_TRUE(frame->maintenanceTimer->IsRunning());
        EXPECT_EQ(frame->maintenanceTimer->GetInterval(), 5 * 60 * 1000) << "tick " << tick;
    }
    EXPECT_EQ(answers.Count(), 0u);
    EXPECT_EQ(Settings().ReadLong("/Options/Backup/LastBackup", 0), 0) << "due again";
    EXPECT_EQ(Settings().ReadLong("/Options/Vacuum", 0), 0) << "due again";
    EXPECT_EQ(Backups(), 0u) << "a copy without the typed text";
    EXPECT_EQ(frame->textCtrl->GetValue(), typed);
    EXPECT_TRUE(frame->textCtrl->IsModified());

    holder.Release();
    Tick();
    EXPECT_EQ(StoredText(1), typed);
    EXPECT_FALSE(frame->textCtrl->IsModified());
    EXPECT_EQ(Backups(), 1u);
    EXPECT_NE(Settings().ReadLong("/Options/Backup/LastBackup", 0), 0);
    EXPECT_EQ(frame->maintenanceTimer->GetInterval(), 86460000);
}

// A command the user gave waits for the lock and fails; a tick that came due
// meanwhile runs before the command's message is shown, and must not hold
// the window for a wait of its own.
TEST_F(LockWaits, ATickDueDuringACommandsWaitAddsNoWaitOfItsOwn)
{
    const ShortBusyTime longerWait(1500);
    Settings().Write("/Options/Sync/Path", (dataDir / "sync"));
    OpenFrame();
    ExclusiveLockHolder holder(dbPath);
    ASSERT_TRUE(holder.Held());
    Type(" typed");
    frame->maintenanceTimer->StartOnce(50); // due while the push waits
    const long before = LockWait::WaitsBegun();
    LogCapture log;
    Command(ID_SYNC_PUSH);
    EXPECT_EQ(LockWait::WaitsBegun() - before, 1) << "the push's own wait";
    const wxStopWatch afterPush;
    // The tick came due during the wait: the loop runs it now.
    ASSERT_TRUE(WaitFor([&] { return frame->maintenanceTimer->GetInterval() != 50; }, 10000));
    EXPECT_EQ(LockWait::WaitsBegun() - before, 1) << "the tick waited as well";
    EXPECT_LT(afterPush.Time(), 1500) << "the tick held the window";
    EXPECT_TRUE(log.AllErrors().Contains("Can't push database file.")) << log.AllErrors();
}

TEST_F(LockWaits, AStartWaitsOnceThenSaysTheDatabaseIsLocked)
{
    ExclusiveLockHolder holder(dbPath);
    ASSERT_TRUE(holder.Held());
    LogCapture log;
    const long before = LockWait::WaitsBegun();
    CreateFrame();
    EXPECT_EQ(LockWait::WaitsBegun() - before, 1);
    EXPECT_TRUE(log.AllErrors().Contains("database is locked")) << log.AllErrors();
    EXPECT_TRUE(frame->IsPasswordPromptPending());
}

// The user met the lock at Exit, waited it out once and chose to quit keeping
// the text: the quit takes one more look at the lock, not a second full wait,
// and the text is in its file.
TEST_F(LockWaits, AQuitThatKeepsTheTextWaitsOnce)
{
    OpenFrame();
    ASSERT_EQ(SelectedNote(), 1);
    ExclusiveLockHolder holder(dbPath);
    ASSERT_TRUE(holder.Held());
    Type(" typed while the file is locked");
    const long before = LockWait::WaitsBegun();
    const long lastLooksBefore = LockWait::LastLooksBegun();
    {
        LogCapture log;
        DialogScript answers;
        answers.Message(wxID_YES); // "Quit and keep the text"
        frame->Quit(false);
        ASSERT_TRUE(WaitFor([] { return theMainFrame == nullptr; }, 20000));
        frame = nullptr;
    }
    EXPECT_EQ(LockWait::WaitsBegun() - before, 1) << "a second full wait";
    EXPECT_EQ(LockWait::LastLooksBegun() - lastLooksBefore, 1) << "no last look at the lock";
    wxArrayString kept;
    wxDir::GetAllFiles(dataDir.Path(), &kept, "notes2 - unsaved text - *.txt", wxDIR_FILES);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(Bytes(kept[0]).Contains("typed while the file is locked")) << Bytes(kept[0]);
}
