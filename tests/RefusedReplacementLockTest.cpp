// A restore, a pull or a password change that another program's read kept
// waiting past the busy time is refused, and leaves no lock behind: once
// that program is done, a third one reads and writes the database at once,
// whether the file is kept in rollback mode or another tool put it in WAL
// mode. The program's own connection still works afterwards.
#include "DatabaseFixture.h"
#include "support/LogCapture.h"
#include "support/OtherWriter.h"
#include "support/ProgramRun.h"
#include "support/RestoreAnswer.h"
#include "support/SetPasswordAnswer.h"
#include "support/ShortBusyTime.h"

#include <wx/filefn.h>

#include <functional>
#include <string>

namespace
{
struct RefusedCommand
{
    const char* name;
    /// Prepares what the command needs (a backup, a pushed copy) before
    /// the window opens.
    std::function<void(const wxString& dataDir, const wxString& sync)> prepare;
    /// Answers the dialogs the command shows until it is refused.
    std::function<void(DialogScript& answers)> answer;
    int menu;
    const char* failure;
};

const char* const kBackup = "notes2 backup 2099-01-01 10-00.db";

void MakeCopy(const wxString& from, const wxString& to)
{
    ASSERT_TRUE(wxCopyFile(from, to));
}

const RefusedCommand kCommands[] = {
    {"Restore",
     [](const wxString& dataDir, const wxString&) {
         wxMkdir(dataDir + "/backup");
         MakeCopy(dataDir + "/notes2.db", dataDir + "/backup/" + kBackup);
     },
     [](DialogScript& answers) {
         answers.Answer<RestoreBackupWizard>([](RestoreBackupWizard& dialog) {
             EXPECT_EQ(Restore(kBackup, false)(dialog), DialogScript::kStayedOpen);
             return wxID_CANCEL;
         });
     },
     ID_RESTORE, "Can't restore database file."},
    {"Pull",
     [](const wxString& dataDir, const wxString& sync) {
         MakeCopy(dataDir + "/notes2.db", sync + "/notes2.db");
     },
     [](DialogScript& answers) { answers.Message(wxID_YES); }, ID_SYNC_PULL,
     "Can't pull database file."},
    {"SetPassword", [](const wxString&, const wxString&) {},
     [](DialogScript& answers) { AnswerSetPassword(answers, "", "new one"); }, ID_SET_PASSWORD,
     "Can't change the password."},
};

struct Case
{
    RefusedCommand command;
    bool writeAheadLog;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.command.name << (c.writeAheadLog ? " in WAL mode" : " in rollback mode");
}

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (bool wal : {false, true})
        for (const RefusedCommand& command : kCommands)
            cases.push_back({command, wal});
    return cases;
}

// Another program: the sqlite3 tool, which does not wait for a lock. What it
// printed.
std::string ThirdProgram(const wxString& db, const char* sql)
{
    return RunCommand("sqlite3 '" + db + "' \"" + sql + "\" 2>&1").utf8_string();
}
} // namespace

class RefusedReplacement : public DatabaseFixture, public testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        Settings().Write("/Options/Sync/Path", sync.Path());
        Settings().Write("/Options/Sync/BackupBeforePull", false);
    }

    TempDir sync{"sync"};
    ShortBusyTime shortBusyTime{200};
};

TEST_P(RefusedReplacement, LeavesNoLockOnceTheOtherProgramIsDone)
{
    const RefusedCommand& command = GetParam().command;
    if (GetParam().writeAheadLog) {
        ASSERT_EQ(ThirdProgram(dbPath, "PRAGMA journal_mode = WAL;"), "wal\n");
    }
    command.prepare(dataDir.Path(), sync.Path());
    OpenFrame();
    {
        // A long read: the program's wait for the write lock runs out.
        OtherWriter reader(dbPath, "BEGIN", "SELECT 'reading', count(*) FROM notes3;");
        ASSERT_TRUE(WaitFor([&] { return reader.Output().Contains("reading"); }, 20000))
            << reader.Output();
        LogCapture log;
        DialogScript answers;
        command.answer(answers);
        Command(command.menu);
        EXPECT_TRUE(log.AllErrors().Contains("in use by another program") ||
                    log.AllErrors().Contains("database is locked"))
            << log.AllErrors();
        EXPECT_TRUE(log.AllErrors().Contains(command.failure)) << log.AllErrors();
        EXPECT_EQ(reader.Finish("COMMIT"), 0) << reader.Output();
    }
    EXPECT_EQ(ThirdProgram(dbPath, "SELECT count(*) FROM notes3;"), "1\n")
        << "another program cannot read";
    EXPECT_EQ(ThirdProgram(dbPath, "INSERT INTO notes3(pid, folderpos, name, note) "
                                   "VALUES(0, 2, 'third', 'written'); "
                                   "SELECT count(*) FROM notes3;"),
              "2\n")
        << "another program cannot write";
    // The database on show is the one it was, and the program goes on with it.
    ASSERT_TRUE(frame->dataProvider && frame->dataProvider->IsOpen());
    EXPECT_FALSE(frame->dataProvider->db->IsEncrypted());
    EXPECT_EQ(frame->dataProvider->db->ExecuteScalar("SELECT count(*) FROM notes3;"), 2);
    EXPECT_GT(frame->dataProvider->AddNote(0, 3, "mine", "after the refusal", 1), 0);
    EXPECT_EQ(ThirdProgram(dbPath, "SELECT count(*) FROM notes3;"), "3\n");
}

INSTANTIATE_TEST_SUITE_P(Commands, RefusedReplacement, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.command.name) +
                                    (info.param.writeAheadLog ? "Wal" : "Rollback");
                         });
