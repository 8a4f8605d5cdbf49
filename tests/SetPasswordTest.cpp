// The Set password dialog: when OK may be pressed, setting, changing and
// removing a password on the open database, a wrong current password, the
// masking switch, a failed re-key, and the backup folder button.
#include "Core/DatabaseFile.h"
#include "Core/MyDataProvider.h"
#include "Core/MyTWTextCtrl.h"
#include "Gui/SetPasswordDlg.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "support/DefaultPageCipherFile.h"
#include "support/EventWait.h"
#include "support/FileModes.h"
#include "support/LogCapture.h"
#include "support/MainFrameFixture.h"
#include "support/ProgramRun.h"
#include "support/DialogScript.h"
#include "support/SmallDisk.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// What the plain sqlite3 tool makes of the file.
std::string PlainSqlite(const wxString& file)
{
    // Runs the sqlite3 tool through the shell with its error output folded in, so the caller gets
    // either the note count and a newline (two notes give "2\n") or the tool's complaint, which
    // for an encrypted file contains "not a database".
    return std::string(
        RunCommand("sqlite3 '" + file + "' 'SELECT count(*) FROM notes3;' 2>&1").utf8_str());
}

// The texts for the current, new and repeated password fields, in the order the dialog shows them;
// an empty string leaves that field empty.
struct Fields {
    const char* current;
    const char* newPassword;
    const char* repeat;
};

// The tests read OK's state right after calling this, so they rely on setting the values alone to
// update whether OK is enabled.
void Fill(SetPasswordDlg* dialog, const Fields& f)
{
    dialog->currentPasswordText->SetValue(f.current);
    dialog->newPasswordText->SetValue(f.newPassword);
    dialog->repeatPasswordText->SetValue(f.repeat);
}

// The dialog's answer: fill the fields and press OK; its result, or
// DialogScript::kStayedOpen when it did not end.
DialogScript::Act<SetPasswordDlg> FillAndOk(const Fields& f)
{
    // `f` is captured by value because the answer runs later, when the dialog appears, after
    // FillAndOk's argument is gone.
    return [f](SetPasswordDlg& password) -> int {
        Fill(&password, f);
        // A disabled OK is never clicked; kStayedOpen reports that the fields did not allow the
        // dialog to end.
        if (!password.okButton->IsEnabled())
            return DialogScript::kStayedOpen;
        // Click gives the dialog's end code, or kStayedOpen when OK was pressed but the dialog
        // refused to close, as with a wrong current password.
        return DialogScript::Click(password, wxID_OK);
    };
}
} // namespace

class SetPassword : public MainFrameFixture
{
protected:
    // The menu event is handled synchronously, so any modal dialog the command opens has been
    // answered and closed by the time this returns.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
    }
    /// Runs the command with `answer` for the dialog; the answer's result.
    int RunDialog(DialogScript::Act<SetPasswordDlg> answer, DialogScript& answers)
    {
        // Stays 0 if the command never shows the dialog.
        int result = 0;
        // The answer is registered before the command runs, so it is ready when the dialog is
        // shown modally.
        answers.Answer<SetPasswordDlg>([&](SetPasswordDlg& dialog) {
            result = answer(dialog);
            return result;
        });
        Command(ID_SET_PASSWORD);
        return result;
    }
    bool Encrypted() const { return frame->dataProvider->db->IsEncrypted(); }
    // The null check lets this be asked while the database is locked and the frame may hold no
    // provider.
    bool IsOpen() const { return frame->dataProvider && frame->dataProvider->IsOpen(); }
};

TEST_F(SetPassword, OkNeedsTheCurrentPasswordExactlyWhenEncryptedAndMatchingNewOnes)
{
    OpenFrame();
    struct Case {
        bool encrypted;
        Fields fields;
        bool enabled;
    };
    // Unencrypted, OK needs an empty current field and equal new fields, an empty pair included;
    // encrypted, it needs a non-empty current field and equal new fields, where an empty pair
    // means removal. "Secret" against "secret" shows the match is case-sensitive.
    const Case cases[] = {
        {false, {"", "", ""}, true},
        {false, {"x", "", ""}, false},
        {false, {"", "secret", "secret"}, true},
        {false, {"", "Secret", "secret"}, false},
        {false, {"", "secret", ""}, false},
        {true, {"", "", ""}, false},
        {true, {"old", "", ""}, true},
        {true, {"old", "new", "new"}, true},
        {true, {"old", "new", "New"}, false},
        {true, {"", "new", "new"}, false},
    };
    // The same dialog is run twice: first on the plain database, then after re-keying it with
    // "old"; each pass checks only the cases for its state.
    for (bool encrypted : {false, true}) {
        if (encrypted) {
            frame->dataProvider->db->ReKey("old");
            ASSERT_TRUE(Encrypted());
        }
        DialogScript answers;
        RunDialog(
            [&](SetPasswordDlg& dialog) {
                auto* password = &dialog;
                EXPECT_EQ(password->GetTitle(), "Tarnwick");
                for (const Case& c : cases) {
                    if (c.encrypted != encrypted)
                        continue;
                    Fill(password, c.fields);
                    EXPECT_EQ(password->okButton->IsEnabled(), c.enabled)
                        << encrypted << " '" << c.fields.current << "' '" << c.fields.newPassword
                        << "' '" << c.fields.repeat << "'";
                }
                // Cancelling leaves the database unchanged, so the second pass starts from the
                // plain file that the re-key at the top of the loop encrypts.
                return wxID_CANCEL;
            },
            answers);
        // The first half checks that the dialog was shown modally, the second that the frame's
        // busy flag was cleared once it closed.
        EXPECT_TRUE(answers.Last().modalFlag);
        EXPECT_FALSE(frame->isModalDialogShown);
    }
}

TEST_F(SetPassword, SetChangeAndRemoveAPasswordKeepingTheNotes)
{
    AddNote("second", "second text");
    OpenFrame();
    SelectNote(1);
    Type("typed ");
    const wxString text = frame->textCtrl->GetValue();
    DialogScript answers;

    // Setting a password locks the database at once, so afterwards nothing is open until the
    // prompt's step is repeated by hand.
    EXPECT_EQ(RunDialog(FillAndOk({"", "pw one", "pw one"}), answers), wxID_OK);
    EXPECT_FALSE(IsOpen()) << "locked at once: the password prompt asks";
    // Without a key the plain tool cannot read the file.
    EXPECT_NE(PlainSqlite(dbPath).find("not a database"), std::string::npos) << PlainSqlite(dbPath);
    EXPECT_TRUE(DatabaseFile::OpensWithKey(dbPath, "pw one"));
    EXPECT_FALSE(DatabaseFile::OpensWithKey(dbPath, ""));
    frame->OpenDatabase("pw one"); // what the prompt does with the right password
    ASSERT_TRUE(IsOpen());
    EXPECT_TRUE(Encrypted());

    // A restart finds it locked (the window waits for the prompt, hidden);
    // the right password opens it with the notes.
    CloseFrame();
    // A new frame without opening: the encrypted file waits for its password.
    CreateFrame();
    EXPECT_FALSE(IsOpen());
    frame->OpenDatabase("pw one");
    ASSERT_TRUE(IsOpen());
    SelectNote(1);
    EXPECT_EQ(frame->textCtrl->GetValue(), text) << "the edit made before was kept";

    EXPECT_EQ(RunDialog(FillAndOk({"pw one", "pw two", "pw two"}), answers), wxID_OK);
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(DatabaseFile::OpensWithKey(dbPath, "pw two"));
    EXPECT_FALSE(DatabaseFile::OpensWithKey(dbPath, "pw one"));
    frame->OpenDatabase("pw two");
    ASSERT_TRUE(IsOpen());

    // Removing the password needs no prompt, so the database is open again and the plain tool
    // counts both notes.
    EXPECT_EQ(RunDialog(FillAndOk({"pw two", "", ""}), answers), wxID_OK);
    ASSERT_TRUE(IsOpen()) << "reopened without a prompt";
    EXPECT_FALSE(Encrypted());
    EXPECT_EQ(PlainSqlite(dbPath), "2\n");
    Restart();
    ASSERT_TRUE(IsOpen()) << "opens without a prompt";
    EXPECT_EQ(StoredText(1), text);
    wxArrayString stray;
    // Three rewrites must leave no temporary copy behind in the data folder.
    wxDir::GetAllFiles(dataDir.Path(), &stray, "*.tarnwick-temp.*", wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_TRUE(stray.empty());
}

// Each rewrite of the file goes through a new file that the program makes
// itself, private while it is written: the database keeps its mode, and a
// link planted where the copy would go is never written through.
TEST_F(SetPassword, SettingChangingAndRemovingAPasswordKeepTheModeAndFollowNoLink)
{
    // Under umask 022 a newly made file would get 0644, so a kept 0600 or 0640 shows the program
    // carried the old mode over itself.
    const ScopedUmask usual(022);
    TempDir elsewhere("elsewhere");
    const wxString planted = elsewhere / "planted.db";
    // Symbolic links are planted at both names a rewrite could use for its copy, built from this
    // process id; they point at a missing file in another folder, which appears only if one is
    // written through.
    for (const wxString& name : {wxString::Format(".notes2.db.rekey%d-0", static_cast<int>(getpid())),
                                 LeftoverName("notes2.db", getpid())})
        ASSERT_EQ(symlink(planted.fn_str(), (dataDir / name).fn_str()), 0) << name;
    OpenFrame();
    struct Step {
        int mode;
        Fields fields;
        const char* key;
    };
    const Step steps[] = {{0600, {"", "pw one", "pw one"}, "pw one"},
                          {0640, {"pw one", "pw two", "pw two"}, "pw two"},
                          {0600, {"pw two", "", ""}, ""}};
    DialogScript answers;
    for (const Step& step : steps) {
        // Each step starts from a different mode, so each rewrite must carry its own mode across.
        ASSERT_EQ(chmod(dbPath.fn_str(), static_cast<mode_t>(step.mode)), 0);
        EXPECT_EQ(RunDialog(FillAndOk(step.fields), answers), wxID_OK) << step.key;
        // An empty key in the last step means the file opens unencrypted.
        EXPECT_TRUE(DatabaseFile::OpensWithKey(dbPath, step.key)) << step.key;
        EXPECT_EQ(PermissionsOf(dbPath), step.mode) << "'" << step.key << "'";
        EXPECT_FALSE(wxFileExists(planted)) << "written through a link: '" << step.key << "'";
        // Setting and changing lock the database and removing reopens it, so only the first two
        // steps need this.
        if (!IsOpen())
            frame->OpenDatabase(step.key); // what the prompt does with the right password
        ASSERT_TRUE(IsOpen());
    }
}

// A file encrypted before the program chose its cipher page size gets the
// large pages with its next password.
TEST_F(SetPassword, ChangingThePasswordOfAnOldFileGivesItLargeCipherPages)
{
    const int note = AddNote("second", "second text");
    const wxString plain = dataDir / "plain.db";
    // The plain file is moved aside and exported as one encrypted with the cipher's default pages,
    // 1024 bytes as checked below.
    ASSERT_TRUE(wxRenameFile(dbPath, plain));
    ASSERT_TRUE(DefaultPageCipherFile::Export(plain, dbPath, "old pw"));
    ASSERT_TRUE(wxRemoveFile(plain));
    CreateFrame();
    frame->OpenDatabase("old pw"); // what the prompt does with the right password
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(frame->dataProvider->db->CipherPageSize(), 1024);

    DialogScript answers;
    EXPECT_EQ(RunDialog(FillAndOk({"old pw", "new pw", "new pw"}), answers), wxID_OK);
    EXPECT_TRUE(DatabaseFile::OpensWithKey(dbPath, "new pw"));
    EXPECT_FALSE(DatabaseFile::OpensWithKey(dbPath, "old pw"));
    frame->OpenDatabase("new pw");
    ASSERT_TRUE(IsOpen());
    // After the new password the file uses the program's own cipher page size, and the note still
    // reads back.
    EXPECT_EQ(frame->dataProvider->db->CipherPageSize(), CipherDatabase::kCipherPageSize);
    SelectNote(note);
    EXPECT_EQ(frame->textCtrl->GetValue(), "second text");
}

TEST_F(SetPassword, AWrongCurrentPasswordIsRefused)
{
    OpenFrame();
    frame->dataProvider->db->ReKey("right");
    DialogScript answers;
    int result = 0;
    answers
        .Answer<SetPasswordDlg>([&](SetPasswordDlg& dialog) {
            // Kept in `result` because the script continues with the message box after this
            // answer.
            return result = FillAndOk({"wrong", "new", "new"})(dialog);
        })
        .Message(wxID_OK);
    Command(ID_SET_PASSWORD);
    EXPECT_EQ(result, DialogScript::kStayedOpen) << "the dialog stays open";
    // Exactly two windows were answered: the dialog and the box.
    ASSERT_EQ(answers.Count(), 2u);
    EXPECT_EQ(answers.Last().message, "Incorrect password!");
    EXPECT_TRUE(answers.Last().modalFlag);
    // The refused change leaves the old key in place.
    EXPECT_TRUE(DatabaseFile::OpensWithKey(dbPath, "right"));
    EXPECT_FALSE(DatabaseFile::OpensWithKey(dbPath, "new"));
}

TEST_F(SetPassword, ShowPasswordUnmasksTheFieldsInTheirPlaces)
{
    OpenFrame();
    DialogScript answers;
    RunDialog(
        [](SetPasswordDlg& dialog) {
            auto* password = &dialog;
            Fill(password, {"", "abc", "abc"});
            for (bool show : {true, false}) {
                password->showPasswordCheckBox->SetValue(show);
                // Setting a checkbox's value sends no event, so the click is delivered by hand
                // with the new state.
                wxCommandEvent click(wxEVT_CHECKBOX, SetPasswordDlg::ID_SHOW_PASSWORD);
                click.SetInt(show);
                password->ProcessWindowEvent(click);
                wxTextCtrl* fields[] = {password->currentPasswordText, password->newPasswordText,
                                        password->repeatPasswordText};
                for (size_t i = 0; i < 3; ++i) {
                    // The grid alternates labels and fields, so fields 0, 1 and 2 sit at items 1,
                    // 3 and 5; this confirms each control the dialog holds is the one in its place
                    // after the switch.
                    EXPECT_EQ(password->passwordGrid->GetItem(1 + 2 * i)->GetWindow(), fields[i]);
                    EXPECT_EQ(fields[i]->HasFlag(wxTE_PASSWORD), !show) << i;
                }
                EXPECT_EQ(password->currentPasswordText->GetValue(), "");
                EXPECT_EQ(password->newPasswordText->GetValue(), "abc");
                EXPECT_EQ(password->repeatPasswordText->GetValue(), "abc");
                EXPECT_TRUE(password->okButton->IsEnabled());
                // "abcd" against "abc" must disable OK in both states, then "abc" restores the
                // pair for the next pass.
                password->newPasswordText->SetValue("abcd");
                EXPECT_FALSE(password->okButton->IsEnabled()) << "the new fields still count";
                password->newPasswordText->SetValue("abc");
            }
            return wxID_CANCEL;
        },
        answers);
}

TEST_F(SetPassword, AFailedChangeIsReportedAndTheDatabaseStaysAsItWas)
{
    // A 1M file system that the note and the filler below leave without room for a rewritten copy.
    SmallDisk disk("1M");
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const wxString small = disk / "notes2.db";
    {
        // The note is written directly before the frame exists; leaving the scope closes the store
        // so the frame can open the file.
        MyDataProvider store;
        ASSERT_TRUE(store.Open(small, wxString()));
        store.AddNote(0, 2, "big", wxString('x', 300000), 1);
    }
    wxGetApp().dbPath = small;
    OpenFrame();
    SelectNote(1);
    const wxString before = frame->textCtrl->GetValue();
    disk.Fill("filler", 50 * 1024);
    LogCapture log;
    DialogScript answers;
    // The failed re-key ends the dialog with Cancel and an error in the log.
    EXPECT_EQ(RunDialog(FillAndOk({"", "pw", "pw"}), answers), wxID_CANCEL);
    EXPECT_TRUE(log.AllErrors().Contains("Can't change the password.")) << log.AllErrors();
    EXPECT_FALSE(Encrypted());
    EXPECT_TRUE(frame->dataProvider->IsOpen());
    EXPECT_TRUE(DatabaseFile::OpensWithKey(small, ""));
    EXPECT_EQ(frame->textCtrl->GetValue(), before);
    CloseFrame();
    // Points the app back at the fixture's file for later tests.
    wxGetApp().dbPath = dbPath;
}

TEST_F(SetPassword, OpenBackupFolderCreatesItAndOpensIt)
{
    TempDir bin("xdg-open");
    const wxString record = bin / "launched.txt";
    {
        wxFFile script(bin / "xdg-open", "w");
        script.Write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + record + "'\n");
    }
    chmod((bin / "xdg-open").fn_str(), 0755);
    wxString savedPath;
    wxGetEnv("PATH", &savedPath);
    wxSetEnv("PATH", bin.Path() + ":" + savedPath);
    const wxString folder = dataDir / "x/y/backups";
    Settings().Write("/Options/Backup/Path", folder);
    OpenFrame();
    DialogScript answers;
    RunDialog(
        [](SetPasswordDlg& dialog) {
            const int result = DialogScript::Click(dialog, SetPasswordDlg::ID_OPEN_BACKUP_FOLDER);
            // The button does not end the dialog, so its kStayedOpen is turned into Cancel to
            // close it.
            return result == DialogScript::kStayedOpen ? wxID_CANCEL : result;
        },
              answers);
    EXPECT_TRUE(wxDirExists(folder));
    // The recorder's file is made before its line is written.
    wxString launched;
    // The launch is asynchronous, and the file can exist before its line is written, so this waits
    // for the trailing newline.
    EXPECT_TRUE(WaitFor([&] {
        launched.clear();
        if (wxFileExists(record))
            wxFFile(record).ReadAll(&launched);
        return launched.EndsWith("\n");
    }));
    // The nested folder was created, and the opener was given it with a trailing slash.
    EXPECT_EQ(launched, folder + "/\n");
    wxSetEnv("PATH", savedPath);
}
