// Every command that copies or exports the database file while another
// process holds it locked: the typed text cannot be stored, so no copy is made
// without it and none is said to have gone well; the user is told, and the
// text stays on show until the lock is gone and it can be stored after all.
#include "Core/LockWait.h"
#include "Core/MyTWTextCtrl.h"
#include "DatabaseFixture.h"
#include "support/AnsweredDialogs.h"
#include "support/ExclusiveLockHolder.h"
#include "support/LogCapture.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/timer.h>

#include <functional>

class UnstoredTextAtCopy;

namespace
{
const char* const kTyped = " TYPED-IMPORTANT";

struct CopyingCommand
{
    const char* name;
    /// Runs the command; the answers are given to the dialogs it shows.
    std::function<void(UnstoredTextAtCopy&, AnsweredDialogs&)> run;
    /// The copies of the database that the command left where it writes them.
    std::function<size_t(const UnstoredTextAtCopy&)> copies;
};

void PrintTo(const CopyingCommand& command, std::ostream* out) { *out << command.name; }

size_t DatabaseFilesIn(const wxString& folder)
{
    wxArrayString files;
    if (wxDir::Exists(folder))
        wxDir::GetAllFiles(folder, &files, "*.db");
    return files.size();
}
} // namespace

class UnstoredTextAtCopy : public DatabaseFixture, public testing::WithParamInterface<CopyingCommand>
{
public:
    void MenuCommand(int id) { DatabaseFixture::Command(id); }
    void Tick()
    {
        wxTimerEvent event(*frame->maintenanceTimer);
        frame->ProcessWindowEvent(event);
    }
    size_t Backups() const { return DatabaseFilesIn(dataDir / "backup"); }
    long LastBackup() { return Settings().ReadLong("/Options/Backup/LastBackup", 0); }
    size_t Pushed() const { return DatabaseFilesIn(sync.Path()); }

    TempDir sync{"sync"};
};

TEST_P(UnstoredTextAtCopy, TheCommandStopsAndKeepsTheTextOnShow)
{
    Settings().Write("/Options/Sync/Path", sync.Path());
    OpenFrame();
    ASSERT_EQ(SelectedNote(), 1);
    // The program waits a minute for a lock to go; the test does not.
    const int busyTime = LockWait::busyTimeMs;
    LockWait::busyTimeMs = 100;
    ExclusiveLockHolder holder(dbPath);
    ASSERT_TRUE(holder.Held());
    Type(kTyped);
    const wxString typed = frame->textCtrl->GetValue();
    {
        LogCapture log;
        AnsweredDialogs answers;
        GetParam().run(*this, answers);
        EXPECT_TRUE(log.AllErrors().Contains("Can't save Note")) << log.AllErrors();
        EXPECT_TRUE(log.AllErrors().Contains("database is locked")) << log.AllErrors();
        // Nothing more is asked, and nothing said to have gone well.
        for (const AnsweredDialogs::Seen& seen : answers.SeenDialogs())
            ADD_FAILURE() << "shown: " << seen.title << ": " << seen.message;
    }
    LockWait::busyTimeMs = busyTime;

    EXPECT_EQ(GetParam().copies(*this), 0u) << "a copy without the typed text";
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(SelectedNote(), 1);
    EXPECT_EQ(frame->textCtrl->GetValue(), typed);
    EXPECT_TRUE(frame->textCtrl->IsModified());
    EXPECT_TRUE(frame->textCtrl->IsEnabled());

    // Once the other program lets go, the text is stored in its own file.
    holder.Release();
    EXPECT_TRUE(frame->SaveNote());
    EXPECT_EQ(StoredText(1), typed);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, UnstoredTextAtCopy,
    testing::Values(
        CopyingCommand{"Push",
                       [](UnstoredTextAtCopy& t, AnsweredDialogs&) { t.MenuCommand(ID_SYNC_PUSH); },
                       [](const UnstoredTextAtCopy& t) { return t.Pushed(); }},
        CopyingCommand{"BackUpNow",
                       [](UnstoredTextAtCopy& t, AnsweredDialogs&) { t.MenuCommand(ID_BACKUP_NOW); },
                       [](const UnstoredTextAtCopy& t) { return t.Backups(); }},
        CopyingCommand{"ScheduledBackup",
                       [](UnstoredTextAtCopy& t, AnsweredDialogs&) {
                           t.Tick();
                           EXPECT_EQ(t.LastBackup(), 0)
                               << "a backup that was not made is due again";
                       },
                       [](const UnstoredTextAtCopy& t) { return t.Backups(); }},
        CopyingCommand{"Export",
                       [](UnstoredTextAtCopy& t, AnsweredDialogs&) { t.MenuCommand(ID_EXPORT); },
                       [](const UnstoredTextAtCopy&) { return size_t{0}; }}),
    [](const testing::TestParamInfo<CopyingCommand>& info) { return std::string(info.param.name); });
