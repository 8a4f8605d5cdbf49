// Every command that closes the open database while another process holds
// the file locked: the typed text cannot be stored, so the command stops,
// the user is told, and the text and its note stay on show until the lock
// is gone and the text can be stored after all.
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "DatabaseFixture.h"
#include "Gui/RestoreBackupWizard.h"
#include "Gui/SetPasswordDlg.h"
#include "Options/OPDatabase.h"
#include "support/AnsweredDialogs.h"
#include "support/ExclusiveLockHolder.h"
#include "support/LogCapture.h"

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/radiobut.h>

#include <functional>

class UnstoredTextAtClose;

namespace
{
const char* const kTyped = " TYPED-IMPORTANT";

AnsweredDialogs::Answer ChooseFile(const wxString& path)
{
    return [path](wxDialog* dialog) {
        auto* chooser = dynamic_cast<wxFileDialog*>(dialog);
        EXPECT_TRUE(chooser) << "the database chooser";
        if (!chooser)
            return static_cast<int>(wxID_CANCEL);
        chooser->SetPath(path);
        return static_cast<int>(wxID_OK);
    };
}

struct ClosingCommand
{
    const char* name;
    /// Runs the command; the answers are given to the dialogs it shows.
    std::function<void(UnstoredTextAtClose&, AnsweredDialogs&)> run;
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
        AnsweredDialogs answers;
        GetParam().run(*this, answers);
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
                [](UnstoredTextAtClose& t, AnsweredDialogs& answers) {
                    answers.Then(ChooseFile(t.newDb));
                    t.MenuCommand(ID_SWITCH_DATABASE);
                }},
        ClosingCommand{"RecentDatabase",
                [](UnstoredTextAtClose& t, AnsweredDialogs&) {
                    t.MenuCommand(ID_RECENT_DATABASE_FIRST);
                }},
        ClosingCommand{"LockDatabase",
                [](UnstoredTextAtClose& t, AnsweredDialogs&) { t.MenuCommand(ID_LOCK_DATABASE); }},
        ClosingCommand{"OptionsSwitch",
                [](UnstoredTextAtClose& t, AnsweredDialogs& answers) {
                    answers.Then(ChooseFile(t.newDb));
                    t.PressOnDatabasePage(COPDatabase::ID_SWITCH);
                }},
        ClosingCommand{"OptionsCloneAndSwitch",
                [](UnstoredTextAtClose& t, AnsweredDialogs& answers) {
                    answers.Then(ChooseFile(t.newDb));
                    t.PressOnDatabasePage(COPDatabase::ID_CLONE);
                }},
        ClosingCommand{"Restore",
                [](UnstoredTextAtClose& t, AnsweredDialogs& answers) {
                    answers.Then([&t](wxDialog* dialog) {
                        auto* restore = dynamic_cast<RestoreBackupWizard*>(dialog);
                        if (!restore)
                            return static_cast<int>(wxID_CANCEL);
                        restore->fromCustomFileRadio->SetValue(true);
                        restore->customPathText->ChangeValue(t.otherDb);
                        restore->backupFirstCheckBox->SetValue(false);
                        return ClickButton(dialog, RestoreBackupWizard::ID_RESTORE);
                    });
                    t.MenuCommand(ID_RESTORE);
                }},
        ClosingCommand{"Pull",
                [](UnstoredTextAtClose& t, AnsweredDialogs& answers) {
                    answers.Then(wxID_YES).Then(wxID_OK);
                    t.MenuCommand(ID_SYNC_PULL);
                }},
        ClosingCommand{"SetPassword",
                [](UnstoredTextAtClose& t, AnsweredDialogs& answers) {
                    answers.Then([](wxDialog* dialog) {
                        auto* password = dynamic_cast<SetPasswordDlg*>(dialog);
                        if (!password)
                            return static_cast<int>(wxID_CANCEL);
                        password->newPasswordText->SetValue("new secret");
                        password->repeatPasswordText->SetValue("new secret");
                        return ClickButton(dialog, wxID_OK);
                    });
                    t.MenuCommand(ID_SET_PASSWORD);
                }}),
    [](const testing::TestParamInfo<ClosingCommand>& info) { return std::string(info.param.name); });
