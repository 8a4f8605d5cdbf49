// Every command that closes the open database while another process holds
// the file locked: the typed text cannot be stored, so the command stops,
// the user is told, and the text and its note stay on show until the lock
// is gone and the text can be stored after all.
#include "Core/MyTWTreeCtrl.h"
#include "Gui/SetPasswordDlg.h"
#include "Options/OPDatabase.h"
#include "UnstoredTextFixture.h"

#include <wx/dialog.h>
#include <wx/filefn.h>

#include <functional>

class UnstoredTextAtClose;

namespace
{
struct ClosingCommand
{
    const char* name;
    /// Runs the command; the answers are given to the dialogs it shows.
    std::function<void(UnstoredTextAtClose&, DialogScript&)> run;
};

void PrintTo(const ClosingCommand& command, std::ostream* out) { *out << command.name; }
} // namespace

class UnstoredTextAtClose : public UnstoredTextFixture,
                            public testing::WithParamInterface<ClosingCommand>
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
    const wxString recentBefore = Recent();
    const std::vector<DialogScript::Seen> shown =
        RunWithTextUnstorable([this](DialogScript& answers) { GetParam().run(*this, answers); });
    for (const DialogScript::Seen& seen : shown)
        EXPECT_NE(seen.kind, "folder") << "the database chooser";

    EXPECT_EQ(wxGetApp().dbPath, dbPath);
    EXPECT_FALSE(frame->IsPasswordPromptPending());
    EXPECT_FALSE(Settings().HasEntry("/Options/DBPath")) << "no other database to start with";
    EXPECT_EQ(Recent(), recentBefore);
    EXPECT_FALSE(wxFileExists(newDb)) << "nothing made for a switch that did not happen";
    EXPECT_TRUE(frame->treeCtrl->FindItemById(1).IsOk());
    ExpectTextKeptThenStored();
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
