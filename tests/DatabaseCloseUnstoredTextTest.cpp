// Every command that closes the open database while another process holds
// the file locked: the typed text cannot be stored, so the command stops,
// the user is told, and the text and its note stay on show until the lock
// is gone and the text can be stored after all.
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "DatabaseFixture.h"
#include "Gui/SetPasswordDlg.h"
#include "Options/OPDatabase.h"
#include "support/DialogScript.h"
#include "support/LogCapture.h"

#include <wx/dialog.h>
#include <wx/filefn.h>
#include <wx/wxsqlite3.h>

#include <cstdio>
#include <functional>

class UnstoredTextAtClose;

namespace
{
const char* const kTyped = " TYPED-IMPORTANT";

// Another process (the sqlite3 tool) holding BEGIN EXCLUSIVE on a database,
// as a second program working on the file does, until it is released.
class ExclusiveLockHolder
{
public:
    explicit ExclusiveLockHolder(const wxString& path) : m_path(path)
    {
        m_tool = popen(("sqlite3 -batch '" + path + "'").fn_str(), "w");
        if (m_tool) {
            // The program may be reading the file at that moment: the tool
            // waits for it as a second program would, instead of failing.
            fputs(".timeout 20000\nBEGIN EXCLUSIVE;\n", m_tool);
            fflush(m_tool);
        }
    }
    ~ExclusiveLockHolder() { Release(); }

    /// The other process has the lock: nobody else may write the file.
    bool Held() const
    {
        if (!m_tool)
            return false;
        return WaitFor([this] { return !CanWrite(); }, 20000);
    }
    void Release()
    {
        if (!m_tool)
            return;
        fputs("COMMIT;\n.quit\n", m_tool);
        pclose(m_tool);
        m_tool = nullptr;
    }

private:
    bool CanWrite() const
    {
        wxSQLite3Database probe;
        try {
            probe.Open(m_path);
            probe.SetBusyTimeout(0);
            probe.ExecuteUpdate("BEGIN IMMEDIATE;");
            probe.ExecuteUpdate("ROLLBACK;");
            return true;
        } catch (const wxSQLite3Exception&) {
            return false;
        }
    }

    wxString m_path;
    FILE* m_tool = nullptr;
};

struct ClosingCommand
{
    const char* name;
    /// Runs the command; the answers are given to the dialogs it shows.
    std::function<void(UnstoredTextAtClose&, DialogScript&)> run;
};

void PrintTo(const ClosingCommand& command, std::ostream* out) { *out << command.name; }
} // namespace

class UnstoredTextAtClose : public DatabaseFixture, public testing::WithParamInterface<ClosingCommand>
{
public:
    void MenuCommand(int id) { DatabaseFixture::Command(id); }
    /// Presses button `id` of the Database page of the options.
    void PressOnDatabasePage(int id)
    {
        wxDialog options(frame, wxID_ANY, "Options");
        auto* page = new COPDatabase(&options, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
        ASSERT_TRUE(Click(page, id));
    }

    TempDir other{"unstored"};
    /// A note database the commands would move to or bring in.
    wxString otherDb = other / "other.db";
    /// Where a switch to a new file would create it.
    wxString newDb = other / "new.db";
};

TEST_P(UnstoredTextAtClose, TheCommandStopsAndKeepsTheTextOnShow)
{
    MakePlain(otherDb);
    Settings().Write("/Options/RecentDatabases", otherDb + "DBS-SEPARATOR;");
    Settings().Write("/Options/Sync/Path", other.Path());
    Settings().Write("/Options/Sync/BackupBeforePull", false);
    ASSERT_TRUE(wxCopyFile(otherDb, other / "notes2.db")); // the shared copy a pull brings in
    OpenFrame();
    ASSERT_EQ(SelectedNote(), 1);
    // The program waits a minute for a lock to go; the test does not.
    frame->dataProvider->db->SetBusyTimeout(100);
    const wxString recentBefore = Recent();
    ExclusiveLockHolder holder(dbPath);
    ASSERT_TRUE(holder.Held());
    Type(kTyped);
    const wxString typed = frame->textCtrl->GetValue();
    {
        LogCapture log;
        DialogScript answers;
        GetParam().run(*this, answers);
        for (const DialogScript::Seen& seen : answers.AllShown())
            EXPECT_NE(seen.kind, "folder") << "the database chooser";
        EXPECT_TRUE(log.AllErrors().Contains("Can't save Note")) << log.AllErrors();
        EXPECT_TRUE(log.AllErrors().Contains("database is locked")) << log.AllErrors();
    }

    EXPECT_EQ(wxGetApp().dbPath, dbPath);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_FALSE(frame->IsPasswordPromptPending());
    EXPECT_EQ(SelectedNote(), 1);
    EXPECT_EQ(frame->textCtrl->GetValue(), typed);
    EXPECT_TRUE(frame->textCtrl->IsModified());
    EXPECT_TRUE(frame->textCtrl->IsEnabled());
    EXPECT_FALSE(Settings().HasEntry("/Options/DBPath")) << "no other database to start with";
    EXPECT_EQ(Recent(), recentBefore);
    EXPECT_FALSE(wxFileExists(newDb)) << "nothing made for a switch that did not happen";
    EXPECT_TRUE(frame->treeCtrl->FindItemById(1).IsOk());

    // Once the other program lets go, the text is stored in its own file.
    holder.Release();
    EXPECT_TRUE(frame->SaveNote());
    EXPECT_EQ(StoredText(1), typed);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, UnstoredTextAtClose,
    testing::Values(
        ClosingCommand{"SwitchDatabase",
                [](UnstoredTextAtClose& t, DialogScript& answers) {
                    answers.Choose(t.newDb);
                    t.MenuCommand(ID_SWITCH_DATABASE);
                }},
        ClosingCommand{"RecentDatabase",
                [](UnstoredTextAtClose& t, DialogScript&) {
                    t.MenuCommand(ID_RECENT_DATABASE_FIRST);
                }},
        ClosingCommand{"LockDatabase",
                [](UnstoredTextAtClose& t, DialogScript&) { t.MenuCommand(ID_LOCK_DATABASE); }},
        ClosingCommand{"OptionsSwitch",
                [](UnstoredTextAtClose& t, DialogScript& answers) {
                    answers.Choose(t.newDb);
                    t.PressOnDatabasePage(COPDatabase::ID_SWITCH);
                }},
        ClosingCommand{"OptionsCloneAndSwitch",
                [](UnstoredTextAtClose& t, DialogScript& answers) {
                    answers.Choose(t.newDb);
                    t.PressOnDatabasePage(COPDatabase::ID_CLONE);
                }},
        // The text is stored before the restore dialog would show.
        ClosingCommand{"Restore",
                [](UnstoredTextAtClose& t, DialogScript&) { t.MenuCommand(ID_RESTORE); }},
        // The pull is agreed to; no success follows.
        ClosingCommand{"Pull",
                [](UnstoredTextAtClose& t, DialogScript& answers) {
                    answers.Message(wxID_YES);
                    t.MenuCommand(ID_SYNC_PULL);
                }},
        ClosingCommand{"SetPassword",
                [](UnstoredTextAtClose& t, DialogScript& answers) {
                    answers.Answer<SetPasswordDlg>([](SetPasswordDlg& password) {
                        password.newPasswordText->SetValue("new secret");
                        password.repeatPasswordText->SetValue("new secret");
                        return DialogScript::Click(password, wxID_OK);
                    });
                    t.MenuCommand(ID_SET_PASSWORD);
                }}),
    [](const testing::TestParamInfo<ClosingCommand>& info) { return std::string(info.param.name); });
