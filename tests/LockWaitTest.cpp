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

TEST_F(LockWaits, ATickWaitsOnceAndKeepsTheTextOnShow)
{
    OpenFrame();
    ASSERT_EQ(SelectedNote(), 1);
    ExclusiveLockHolder holder(dbPath);
    ASSERT_TRUE(holder.Held());
    Type(" typed while the file is locked");
    const wxString typed = frame->textCtrl->GetValue();
    DialogScript answers;
    for (int tick = 1; tick <= 2; ++tick) {
        // The backup, which stores the note first, and the compaction are due.
        LogCapture log;
        const long before = LockWait::WaitsBegun();
        Tick();
        EXPECT_EQ(LockWait::WaitsBegun() - before, 1) << "tick " << tick;
        EXPECT_TRUE(log.AllErrors().Contains("database is locked")) << log.AllErrors();
    }
    EXPECT_EQ(answers.Count(), 0u);
    EXPECT_EQ(Settings().ReadLong("/Options/Backup/LastBackup", 0), 0) << "due again";
    EXPECT_EQ(Settings().ReadLong("/Options/Vacuum", 0), 0) << "due again";
    EXPECT_EQ(frame->textCtrl->GetValue(), typed);
    EXPECT_TRUE(frame->textCtrl->IsModified());

    holder.Release();
    EXPECT_TRUE(frame->SaveNote());
    EXPECT_EQ(StoredText(1), typed);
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
    {
        LogCapture log;
        DialogScript answers;
        answers.Message(wxID_YES); // "Quit and keep the text"
        frame->Quit(false);
        ASSERT_TRUE(WaitFor([] { return theMainFrame == nullptr; }, 20000));
        frame = nullptr;
    }
    EXPECT_EQ(LockWait::WaitsBegun() - before, 1);
    wxArrayString kept;
    wxDir::GetAllFiles(dataDir.Path(), &kept, "notes2 - unsaved text - *.txt", wxDIR_FILES);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(Bytes(kept[0]).Contains("typed while the file is locked")) << Bytes(kept[0]);
}
