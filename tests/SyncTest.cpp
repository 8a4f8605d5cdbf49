// Push and pull through the synchronization folder, driven through the main
// window's commands, and where a relative folder lies.
#include "Core/MyDataProvider.h"
#include "Core/MyTWTextCtrl.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "Utility/SyncFolder.h"
#include "Utility/begutils.h"
#include "support/FileModes.h"
#include "support/LogCapture.h"
#include "support/MainFrameFixture.h"
#include "support/DialogScript.h"
#include "support/SmallDisk.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <unistd.h>

class Sync : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        Settings().Write("/Options/Sync/Path", syncDir.Path());
    }
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
    }
    wxString Info() const
    {
        wxString text;
        BegUtils::ReadTextFile(syncDir / "notes2.db.txt", text, true);
        return text;
    }
    size_t BackupCount() const
    {
        wxArrayString files;
        if (wxDir::Exists(dataDir / "backup"))
            wxDir::GetAllFiles(dataDir / "backup", &files, "*.db");
        return files.size();
    }

    TempDir syncDir{"sync"};
};

TEST_F(Sync, FirstPushWritesTheCopyAndWhoPushedIt)
{
    Settings().Write("/Options/Sync/InstanceName", "Laptop");
    OpenFrame();
    DialogScript answers;
    answers.Message(wxID_OK);
    Command(ID_SYNC_PUSH);
    ASSERT_EQ(answers.Count(), 1u) << "no question into an empty folder, only the success";
    EXPECT_EQ(answers.Last().message, "Database was successfully pushed");
    EXPECT_TRUE(answers.Last().modalFlag);
    EXPECT_TRUE(wxFileExists(syncDir / "notes2.db"));
    EXPECT_EQ(wxFileName::GetSize(syncDir / "notes2.db"), wxFileName::GetSize(dbPath));
    EXPECT_TRUE(Info().StartsWith("Database was pushed ")) << Info();
    EXPECT_TRUE(Info().EndsWith(" from Laptop")) << Info();
    EXPECT_FALSE(Info().Contains("\n"));
}

TEST_F(Sync, ASecondPushAsksWithThePreviousPushAndNoKeepsIt)
{
    Settings().Write("/Options/ConfirmationPushPop", false);
    OpenFrame();
    frame->confirmationPushPop = false;
    Command(ID_SYNC_PUSH);
    const wxString firstInfo = Info();
    EXPECT_TRUE(firstInfo.EndsWith(" from " + wxGetHostName() + "/" + wxGetUserId())) << firstInfo;

    SelectNote(1);
    Type("changed ");
    DialogScript answers;
    answers.Message(wxID_NO);
    const wxULongLong sizeBefore = wxFileName::GetSize(syncDir / "notes2.db");
    Command(ID_SYNC_PUSH);
    ASSERT_EQ(answers.Count(), 1u);
    EXPECT_TRUE(answers.Last().message.Contains(firstInfo)) << answers.Last().message;
    EXPECT_TRUE(answers.Last().modalFlag);
    EXPECT_EQ(Info(), firstInfo);
    MyDataProvider shared;
    ASSERT_TRUE(shared.Open(syncDir / "notes2.db", wxString()));
    wxString text;
    int pos = 0;
    shared.LoadNote(1, text, pos);
    EXPECT_FALSE(text.Contains("changed")) << "No left the shared copy as it was";
    EXPECT_EQ(wxFileName::GetSize(syncDir / "notes2.db"), sizeBefore);
}

TEST_F(Sync, PullBringsThePushedStateBackAfterTheQuestionAndABackup)
{
    OpenFrame();
    SelectNote(1);
    Type("pushed ");
    frame->confirmationPushPop = false;
    Command(ID_SYNC_PUSH);
    const wxString pushed = StoredText(1);
    Type("local ");
    frame->SaveNote();

    DialogScript answers;
    answers.Message(wxID_YES).Message(wxID_OK);
    frame->confirmationPushPop = true;
    Command(ID_SYNC_PULL);
    ASSERT_EQ(answers.Count(), 2u);
    EXPECT_TRUE(answers.Shown(0).message.Contains(Info()));
    EXPECT_TRUE(answers.Shown(0).message.StartsWith(
        "Are you sure you want to update current database from synchronization folder?"));
    EXPECT_EQ(answers.Last().message, "Database was successfully updated");
    EXPECT_EQ(StoredText(1), pushed);
    EXPECT_EQ(frame->textCtrl->GetValue(), pushed);
    EXPECT_EQ(BackupCount(), 1u) << "the local state was backed up first, without a box";
}

TEST_F(Sync, NoAtThePullQuestionChangesNothing)
{
    OpenFrame();
    frame->confirmationPushPop = false;
    Command(ID_SYNC_PUSH);
    SelectNote(1);
    Type("local ");
    frame->SaveNote();
    const wxString local = StoredText(1);
    DialogScript answers;
    answers.Message(wxID_NO);
    Command(ID_SYNC_PULL);
    EXPECT_EQ(StoredText(1), local);
    EXPECT_EQ(BackupCount(), 0u);
}

TEST_F(Sync, ALocalFileWithAnotherExtensionTravelsAsDotDb)
{
    const wxString notesPath = dataDir / "work.notes";
    ASSERT_TRUE(wxCopyFile(dbPath, notesPath));
    wxGetApp().dbPath = notesPath;
    OpenFrame();
    frame->confirmationPushPop = false;
    Command(ID_SYNC_PUSH);
    EXPECT_TRUE(wxFileExists(syncDir / "work.db"));
    EXPECT_TRUE(wxFileExists(syncDir / "work.db.txt"));
    CloseFrame();
    wxGetApp().dbPath = dbPath;
}

TEST_F(Sync, UnsetFolderAndMissingCopyAreReportedAndChangeNothing)
{
    OpenFrame();
    {
        Settings().Write("/Options/Sync/Path", wxString());
        LogCapture log;
        DialogScript answers;
        Command(ID_SYNC_PUSH);
        Command(ID_SYNC_PULL);
        EXPECT_TRUE(log.AllErrors().Contains("Can't push database file. Please, specify correct folder"));
        EXPECT_TRUE(log.AllErrors().Contains("Can't pull database file. Please, specify correct folder"));
        EXPECT_EQ(answers.Count(), 0u);
    }
    {
        Settings().Write("/Options/Sync/Path", syncDir.Path());
        LogCapture log;
        Command(ID_SYNC_PULL);
        EXPECT_TRUE(log.AllErrors().Contains("There is no needed file in sync folder : " +
                                             syncDir / "notes2.db"))
            << log.AllErrors();
    }
}

TEST_F(Sync, AFailedInformationFileIsReported)
{
    ASSERT_TRUE(wxMkdir(syncDir / "notes2.db.txt")); // a folder where the file must go
    OpenFrame();
    LogCapture log;
    DialogScript answers;
    Command(ID_SYNC_PUSH);
    EXPECT_TRUE(log.AllErrors().Contains("notes2.db.txt")) << log.AllErrors();
    EXPECT_EQ(answers.Count(), 0u) << "no success claimed";
}

TEST_F(Sync, AFullDiskDuringPullLeavesTheDatabaseIntact)
{
    SmallDisk disk("1M");
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const wxString small = disk / "notes2.db";
    ASSERT_TRUE(wxCopyFile(dbPath, small));
    {
        MyDataProvider big;
        ASSERT_TRUE(big.Open(syncDir / "notes2.db", wxString()));
        big.AddNote(0, 2, "big", wxString('x', 1500000), 1);
    }
    Settings().Write("/Options/Sync/BackupBeforePull", false);
    wxGetApp().dbPath = small;
    OpenFrame();
    SelectNote(1);
    const wxString before = frame->textCtrl->GetValue();
    disk.Fill("filler", 100 * 1024);
    LogCapture log;
    DialogScript answers;
    answers.Message(wxID_YES);
    Command(ID_SYNC_PULL);
    EXPECT_EQ(answers.Count(), 1u) << "the question, and no success box";
    EXPECT_TRUE(log.AllErrors().Contains("Can't pull database file.")) << log.AllErrors();
    EXPECT_EQ(frame->textCtrl->GetValue(), before);
    MyDataProvider check;
    ASSERT_TRUE(check.Open(small, wxString()));
    EXPECT_EQ(check.db->ExecuteScalar("SELECT count(*) FROM notes3;"), 1);
    check.Close();
    CloseFrame();
    wxGetApp().dbPath = dbPath;
}

// The folder is shared with other computers: what a killed push left there
// (up to the whole database) goes at the next use of the folder, but never
// the copy of a push that is still running.
TEST_F(Sync, PushAndPullClearWhatKilledPushesLeftButNotAPushStillRunning)
{
    Settings().Write("/Options/Sync/BackupBeforePull", false);
    OpenFrame();
    frame->confirmationPushPop = false;
    RunningProcess other;
    const wxString running = syncDir / LeftoverName("notes2.db", other.Pid());
    const wxString killedBeforePush = syncDir / LeftoverName("notes2.db", EndedProcessId());
    for (const wxString& path : {running, killedBeforePush})
        ASSERT_TRUE(wxCopyFile(dbPath, path));
    Command(ID_SYNC_PUSH);
    EXPECT_FALSE(wxFileExists(killedBeforePush));
    EXPECT_TRUE(wxFileExists(running));

    const wxString killedBeforePull = syncDir / LeftoverName("notes2.db", EndedProcessId());
    ASSERT_TRUE(wxCopyFile(dbPath, killedBeforePull));
    DialogScript answers;
    answers.Message(wxID_YES);
    Command(ID_SYNC_PULL);
    EXPECT_EQ(answers.Count(), 1u);
    EXPECT_FALSE(wxFileExists(killedBeforePull));
    EXPECT_TRUE(wxFileExists(running));
}

// The information file is written whole under its name, never cut and
// rewritten in place: a kill at any moment leaves the old text or the new.
TEST_F(Sync, TheInformationFileIsReplacedWholeNotRewrittenInPlace)
{
    Settings().Write("/Options/Sync/InstanceName", "First");
    OpenFrame();
    frame->confirmationPushPop = false;
    Command(ID_SYNC_PUSH);
    const wxString first = Info();
    ASSERT_TRUE(first.EndsWith(" from First")) << first;
    // A second name for the file as it is now: an in-place rewrite shows there.
    ASSERT_EQ(link((syncDir / "notes2.db.txt").fn_str(), (syncDir / "seen-before").fn_str()), 0);

    Settings().Write("/Options/Sync/InstanceName", "Second");
    DialogScript answers;
    answers.Message(wxID_YES);
    Command(ID_SYNC_PUSH);
    EXPECT_TRUE(Info().EndsWith(" from Second")) << Info();
    wxString seen;
    ASSERT_TRUE(BegUtils::ReadTextFile(syncDir / "seen-before", seen, true));
    EXPECT_EQ(seen, first);
}

TEST_F(Sync, ARelativeFolderLiesBelowTheProgramFolderNotTheWorkingDirectory)
{
    TempDir program("program");
    TempDir elsewhere("cwd");
    const wxString oldAppDir = wxGetApp().appDir;
    const wxString oldCwd = wxGetCwd();
    wxGetApp().appDir = program.Path() + "/";
    ASSERT_TRUE(wxSetWorkingDirectory(elsewhere.Path()));
    Settings().Write("/Options/Sync/Path", "sync/shared");
    OpenFrame();
    frame->confirmationPushPop = false;
    Command(ID_SYNC_PUSH);
    EXPECT_TRUE(wxFileExists(program / "sync/shared/notes2.db"));
    EXPECT_FALSE(wxDirExists(elsewhere / "sync"));
    wxSetWorkingDirectory(oldCwd);
    wxGetApp().appDir = oldAppDir;
}

TEST(SyncFolder, RelativeFormsResolveAgainstTheProgramFolder)
{
    EXPECT_EQ(SyncFolder::Resolve("", "/opt/app/"), "");
    EXPECT_EQ(SyncFolder::Resolve("/data/sync", "/opt/app/"), "/data/sync");
    EXPECT_EQ(SyncFolder::Resolve("sync", "/opt/app/"), "/opt/app/sync");
    EXPECT_EQ(SyncFolder::Resolve("../../data/sync", "/opt/app/"), "/data/sync");
}
