// The box that tells of a refused backup, restore, push, pull or password
// change leads with its reason: the toolkit's own log box shows the last of several errors as
// its text and the earlier ones only under Details, so the reason and the
// command's failure line arrive as one error, the reason first.
#include "DatabaseFixture.h"
#include "support/EventWait.h"
#include "support/OtherWriter.h"
#include "support/RestoreAnswer.h"
#include "support/SetPasswordAnswer.h"
#include "support/ShortBusyTime.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
struct Refused
{
    const char* name;
    /// The backup holds text, and nobody else writes: refused for that.
    bool textBackup;
    /// Text typed into the note before: the store cannot save it either.
    bool typed;
    std::function<void(DialogScript& answers)> answer;
    int menu;
    const char* reason;
    const char* failure;
    /// The other program only reads: the file can still be opened, not
    /// locked for writing.
    bool otherOnlyReads = false;
};

void PrintTo(const Refused& r, std::ostream* out) { *out << r.name; }

const char* const kBackup = "notes2 backup 2099-01-01 10-00.db";

const Refused kRefused[] = {
    {"BackUpNow", false, false, [](DialogScript&) {}, ID_BACKUP_NOW,
     "The database file is in use by another program", "Can't backup database file."},
    {"Push", false, false, [](DialogScript& answers) { answers.Message(wxID_YES); }, ID_SYNC_PUSH, "The database file is in use by another program",
     "Can't push database file."},
    {"Restore", false, false,
     [](DialogScript& answers) {
         answers.Answer<RestoreBackupWizard>([](RestoreBackupWizard& dialog) {
             Restore(kBackup, false)(dialog);
             return wxID_CANCEL;
         });
     },
     ID_RESTORE, "The database file is in use by another program", "Can't restore database file."},
    {"Pull", false, false, [](DialogScript& answers) { answers.Message(wxID_YES); }, ID_SYNC_PULL,
     "The database file is in use by another program", "Can't pull database file."},
    {"SetPassword", false, false,
     [](DialogScript& answers) { AnswerSetPassword(answers, "", "new one"); }, ID_SET_PASSWORD,
     "The database file is in use by another program", "Can't change the password.", true},
    // Reasons that the store gives, or the check of the file.
    {"PushUnsavedNote", false, true, [](DialogScript&) {}, ID_SYNC_PUSH, "Can't save Note.",
     "Can't push database file."},
    {"RestoreNoDatabase", true, false,
     [](DialogScript& answers) {
         answers.Answer<RestoreBackupWizard>([](RestoreBackupWizard& dialog) {
             Restore(kBackup, false)(dialog);
             return wxID_CANCEL;
         });
     },
     ID_RESTORE, "is not a Tarnwick database", "Can't restore database file."},
};

// The toolkit's log box stands in for the tests' log while it lives.
class ToolkitLogBox
{
public:
    ToolkitLogBox() : m_previous(wxLog::SetActiveTarget(&m_box)) {}
    ~ToolkitLogBox() { wxLog::SetActiveTarget(m_previous); }
    /// Shows what was logged, as the toolkit does when the program is idle.
    void Show() { m_box.Flush(); }

private:
    wxLogGui m_box;
    wxLog* m_previous;
};
} // namespace

class RefusalBox : public DatabaseFixture, public testing::WithParamInterface<Refused>
{
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        Settings().Write("/Options/Sync/Path", sync.Path());
        Settings().Write("/Options/Sync/BackupBeforePull", false);
        wxMkdir(dataDir / "backup");
        ASSERT_TRUE(wxCopyFile(dbPath, dataDir / ("backup/" + wxString(kBackup))));
        ASSERT_TRUE(wxCopyFile(dbPath, sync / "notes2.db"));
    }

    TempDir sync{"sync"};
    ShortBusyTime shortBusyTime{200};
};

TEST_P(RefusalBox, LeadsWithItsReason)
{
    const Refused& r = GetParam();
    OpenFrame();
    if (r.typed)
        Type("unsaved ");
    std::unique_ptr<OtherWriter> writer;
    if (r.textBackup) {
        wxFFile text(dataDir / ("backup/" + wxString(kBackup)), "wb");
        text.Write(wxString("A line of plain text, nothing more.\n"));
    } else if (r.otherOnlyReads) {
        writer = std::make_unique<OtherWriter>(dbPath, "BEGIN",
                                               "SELECT 'reading', count(*) FROM notes3;");
        ASSERT_TRUE(WaitFor([&] { return writer->Output().Contains("reading"); }, 20000))
            << writer->Output();
    } else {
        // Another program writes: no copy can be taken, no write lock had.
        writer = std::make_unique<OtherWriter>(
            dbPath, "BEGIN EXCLUSIVE",
            "INSERT INTO notes3(pid, folderpos, name, note) VALUES(0, 9, 'w', 'w');");
        ASSERT_TRUE(writer->Holds()) << writer->Output();
    }
    DialogScript answers;
    {
        ToolkitLogBox log;
        r.answer(answers);
        Command(r.menu);
        answers.Message(wxID_OK); // the box
        log.Show();
    }
    writer.reset();
    ASSERT_GT(answers.Count(), 0u);
    const DialogScript::Seen& box = answers.Last();
    EXPECT_EQ(box.kind, "message") << "several errors: the box shows the last, the rest under Details";
    EXPECT_TRUE(box.message.BeforeFirst('\n').Contains(r.reason)) << box.message;
    EXPECT_TRUE(box.message.EndsWith(r.failure)) << box.message;
}

INSTANTIATE_TEST_SUITE_P(Commands, RefusalBox, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<Refused>& info) {
                             return std::string(info.param.name);
                         });
