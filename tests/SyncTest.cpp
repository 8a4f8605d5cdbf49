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
#include "support/Deadline.h"
#include "support/Leftovers.h"
#include "support/SmallDisk.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <string>
#include <sys/stat.h>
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

TEST_F(Sync, AFolderWhereTheInformationFileGoesIsReportedBeforeAnythingIsPushed)
{
    ASSERT_TRUE(wxMkdir(syncDir / "notes2.db.txt"));
    OpenFrame();
    DialogScript answers;
    answers.Message(wxID_OK);
    Command(ID_SYNC_PUSH);
    ASSERT_EQ(answers.Count(), 1u) << "no success claimed";
    EXPECT_EQ(answers.Last().message, "'" + syncDir / "notes2.db.txt" + "' is a folder, not a file.");
    EXPECT_FALSE(wxFileExists(syncDir / "notes2.db"));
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
// (up to the whole database) goes at the next use of the folder; a file of
// the user's there stays, whatever its name, and so do a push still running
// here and another computer's until it is plainly old.
TEST_F(Sync, PushAndPullClearOnlyWhatKilledPushesLeft)
{
    Settings().Write("/Options/Sync/BackupBeforePull", false);
    OpenFrame();
    frame->confirmationPushPop = false;
    {
        const PlantedLeftovers planted(syncDir.Path() + "/", "notes2.db");
        Command(ID_SYNC_PUSH);
        planted.ExpectSwept("push");
    }
    const PlantedLeftovers planted(syncDir.Path() + "/", "notes2.db");
    DialogScript answers;
    answers.Message(wxID_YES);
    Command(ID_SYNC_PULL);
    EXPECT_EQ(answers.Count(), 1u);
    planted.ExpectSwept("pull");
}

// Anyone who can write the shared folder can put a pipe where the
// information file goes: a pull neither waits on it for good nor loses the
// text on show, and its question says what is there.
TEST_F(Sync, APipeAsTheInformationFileHoldsUpNoPull)
{
    OpenFrame();
    frame->confirmationPushPop = false;
    Command(ID_SYNC_PUSH);
    const wxString info = syncDir / "notes2.db.txt";
    ASSERT_TRUE(wxRemoveFile(info));
    ASSERT_EQ(mkfifo(info.fn_str(), 0600), 0);
    SelectNote(1);
    Type("typed before the pull ");
    const wxString typed = frame->textCtrl->GetValue();
    {
        const Deadline deadline("a pull beside a pipe", std::chrono::seconds(20));
        DialogScript answers;
        answers.Message(wxID_NO);
        Command(ID_SYNC_PULL);
        ASSERT_EQ(answers.Count(), 1u);
        EXPECT_TRUE(answers.Last().message.Contains("'" + info + "' is not a regular file."))
            << answers.Last().message;
    }
    EXPECT_EQ(frame->textCtrl->GetValue(), typed);
    ASSERT_TRUE(frame->SaveNote());
    EXPECT_EQ(StoredText(1), typed);
    EXPECT_TRUE(IsPipe(info));
}

// A pipe in the place of the shared copy or its information file would hold
// the push for good, or be replaced: the push is refused with its name.
TEST_F(Sync, APushOntoAPipeIsRefusedAndLeavesThePipe)
{
    OpenFrame();
    frame->confirmationPushPop = false;
    for (const char* name : {"notes2.db.txt", "notes2.db"}) {
        SCOPED_TRACE(name);
        const wxString pipe = syncDir / name;
        ASSERT_EQ(mkfifo(pipe.fn_str(), 0600), 0);
        {
            const Deadline deadline("a push onto a pipe", std::chrono::seconds(20));
            DialogScript answers;
            answers.Message(wxID_OK);
            Command(ID_SYNC_PUSH);
            ASSERT_EQ(answers.Count(), 1u);
            EXPECT_EQ(answers.Last().message, "'" + pipe + "' is not a regular file.");
        }
        EXPECT_TRUE(IsPipe(pipe));
        ASSERT_TRUE(wxRemoveFile(pipe));
    }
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

// Anyone who can write the shared folder can put a huge information file
// there: the questions show the start of its first line and say that there
// is more, and come at once instead of after the whole file was read and
// laid out (a 10 MB line held them up for most of a minute).
TEST_F(Sync, AHugeInformationFileShowsOnlyTheStartOfItsFirstLine)
{
    OpenFrame();
    frame->confirmationPushPop = false;
    Command(ID_SYNC_PUSH);
    const wxString info = syncDir / "notes2.db.txt";
    {
        wxFFile file(info, "wb");
        const std::string line = "Database was pushed by somebody " + std::string(10 << 20, 'x');
        ASSERT_EQ(file.Write(line.data(), line.size()), line.size());
    }
    for (const int command : {ID_SYNC_PUSH, ID_SYNC_PULL}) {
        SCOPED_TRACE(command == ID_SYNC_PUSH ? "push" : "pull");
        DialogScript answers;
        answers.Message(wxID_NO);
        Command(command);
        ASSERT_EQ(answers.Count(), 1u);
        const wxString& question = answers.Last().message;
        EXPECT_TRUE(question.Contains("Database was pushed by somebody xxx")) << question.Left(300);
        EXPECT_LT(question.length(), 1000u);
        EXPECT_TRUE(question.Contains("(The information file holds more; only its start is shown.)"))
            << question.Left(1000);
    }
    // A short one, in two lines: the first line, and the word that there is more.
    ASSERT_TRUE(BegUtils::WriteTextFile(info, "first line\nsecond line", false));
    DialogScript answers;
    answers.Message(wxID_NO);
    Command(ID_SYNC_PULL);
    ASSERT_EQ(answers.Count(), 1u);
    EXPECT_TRUE(answers.Last().message.Contains("first line")) << answers.Last().message;
    EXPECT_FALSE(answers.Last().message.Contains("second line")) << answers.Last().message;
    EXPECT_TRUE(answers.Last().message.Contains("only its start is shown")) << answers.Last().message;
}
