// The password prompt that stands in for the window of an encrypted
// database: its buttons, its field, when it shows and how it goes away.
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "DatabaseFixture.h"
#include "support/DefaultPageCipherFile.h"

#include <wx/filedlg.h>
#include <wx/weakref.h>

// Creates secret.db holding one note, encrypted with kPassword, and points the application at it
// before any window exists, so StartLocked's window meets the encrypted file.
class PasswordPrompt : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        secretNote = MakeEncrypted(secret, kPassword);
        ASSERT_GT(secretNote, 0);
        wxGetApp().dbPath = secret;
    }
    /// Starts the program's window over the encrypted database.
    void StartLocked()
    {
        CreateFrame();
        // The window waits for the password instead of loading the database.
        ASSERT_TRUE(frame->IsPasswordPromptPending());
    }
    bool PromptIsShownAndFrameHidden()
    {
        // The prompt must exist and be on screen, and at that moment the window must be hidden,
        // since the prompt shows in its place.
        return WaitFor([&] { return PromptShown() && Prompt()->IsShownOnScreen(); }) &&
               !frame->IsShown();
    }
    wxString PromptPath() const
    {
        // The text of the prompt's path field, found by its id.
        return dynamic_cast<wxTextCtrl*>(Prompt()->FindWindow(PasswordDlg::kPathId))->GetValue();
    }
    void ClickShowPassword(bool tick)
    {
        // Sets the box and then sends the checkbox event by hand, since SetValue alone sends none
        // and the prompt reacts to the event.
        auto* box = dynamic_cast<wxCheckBox*>(Prompt()->FindWindow(PasswordDlg::kShowPasswordId));
        box->SetValue(tick);
        wxCommandEvent event(wxEVT_CHECKBOX, PasswordDlg::kShowPasswordId);
        event.SetEventObject(box);
        // SetInt carries the ticked state, as the event of a real click does.
        event.SetInt(tick);
        box->GetEventHandler()->ProcessEvent(event);
    }

    // Contains a space, so the tests show spaces are kept as typed.
    static constexpr const char* kPassword = "right horse";
    const wxString secret = dataDir / "secret.db";
    int secretNote = 0;
    // A second temporary folder for the other databases.
    TempDir other{"prompt-other"};
};

TEST_F(PasswordPrompt, OkIsEnabledOnlyWithATypedPassword)
{
    StartLocked();
    EXPECT_TRUE(PromptIsShownAndFrameHidden());
    EXPECT_EQ(Prompt()->GetTitle(), "Tarnwick");
    EXPECT_EQ(PromptPath(), secret);
    EXPECT_FALSE(PromptOkEnabled());
    TypePassword("x");
    EXPECT_TRUE(PromptOkEnabled());
    TypePassword("");
    EXPECT_FALSE(PromptOkEnabled());
    // With the field empty OK is disabled, and Click reports that it could not press it.
    EXPECT_FALSE(Click(Prompt(), wxID_OK));
}

TEST_F(PasswordPrompt, ShowPasswordUnmasksTheSameText)
{
    StartLocked();
    TypePassword("se cret");
    EXPECT_TRUE(Prompt()->PasswordField()->HasFlag(wxTE_PASSWORD));
    // Unmasking removes the password style, keeps the text, and leaves OK enabled.
    ClickShowPassword(true);
    EXPECT_FALSE(Prompt()->PasswordField()->HasFlag(wxTE_PASSWORD));
    EXPECT_EQ(Prompt()->PasswordField()->GetValue(), "se cret");
    EXPECT_TRUE(PromptOkEnabled());
    // Still the field above the check box, and the one the events come from.
    const wxWindow* box = Prompt()->FindWindow(PasswordDlg::kShowPasswordId);
    // The field that replaces the masked one keeps its place above the box.
    EXPECT_LT(Prompt()->PasswordField()->GetPosition().y, box->GetPosition().y);
    // Text typed while unmasked is kept when the field is masked again.
    TypePassword("other");
    ClickShowPassword(false);
    EXPECT_TRUE(Prompt()->PasswordField()->HasFlag(wxTE_PASSWORD));
    EXPECT_EQ(Prompt()->PasswordField()->GetValue(), "other");
}

TEST_F(PasswordPrompt, WrongPasswordGivesAFreshPromptAndTheOldOneGoesAfterItsHandler)
{
    StartLocked();
    // A weak reference becomes null when the old prompt is destroyed, without keeping it alive.
    wxWeakRef<PasswordDlg> first(Prompt());
    TypePassword("wrong");
    ASSERT_TRUE(Click(Prompt(), wxID_OK));
    // The click returned: the old prompt still exists until idle time.
    EXPECT_TRUE(first);
    ASSERT_TRUE(Prompt());
    EXPECT_NE(Prompt(), first.get());
    EXPECT_TRUE(WaitFor([&] { return !first; })) << "destroyed in idle time";
    EXPECT_TRUE(PromptIsShownAndFrameHidden());
    // The fresh prompt starts empty with OK disabled, and the tree stays empty because nothing was
    // opened.
    EXPECT_EQ(Prompt()->PasswordField()->GetValue(), "");
    EXPECT_FALSE(PromptOkEnabled());
    EXPECT_EQ(frame->treeCtrl->GetCount(), 0u);
}

TEST_F(PasswordPrompt, RightPasswordFillsTheTreeWithTheLastNoteAndShowsTheWindow)
{
    // Stored as the last selected note, it is the note shown once the database opens.
    Settings().Write("/Options/LastSelectedNote", secretNote);
    StartLocked();
    wxWeakRef<PasswordDlg> prompt(Prompt());
    TypePassword(kPassword);
    ASSERT_TRUE(Click(Prompt(), wxID_OK));
    // The pending state ends at once, while the prompt is destroyed and the window shown only
    // later.
    EXPECT_FALSE(frame->IsPasswordPromptPending());
    EXPECT_TRUE(WaitFor([&] { return !prompt && frame->IsShownOnScreen(); }));
    EXPECT_EQ(SelectedNote(), secretNote);
    EXPECT_EQ(frame->textCtrl->GetValue(), "hidden text");
    // The window title ends with the opened file's name.
    EXPECT_TRUE(frame->GetTitle().EndsWith(" - secret.db")) << frame->GetTitle();
}

// Files encrypted before the program chose its cipher page size still open
// with their password, and only with it.
TEST_F(PasswordPrompt, FileEncryptedWithDefaultCipherPagesOpensWithItsPasswordOnly)
{
    const wxString plain = other / "plain.db";
    // A database made by the fixture and exported to the path of secret.db with kPassword,
    // replacing the file SetUp made.
    const int note = MakeEncrypted(plain, wxString(), "old secret");
    ASSERT_GT(note, 0);
    ASSERT_TRUE(wxRemoveFile(secret));
    ASSERT_TRUE(DefaultPageCipherFile::Export(plain, secret, kPassword));
    Settings().Write("/Options/LastSelectedNote", note);
    StartLocked();
    wxWeakRef<PasswordDlg> first(Prompt());
    TypePassword("wrong");
    ASSERT_TRUE(Click(Prompt(), wxID_OK));
    ASSERT_TRUE(Prompt());
    // The wrong password gives a new prompt object, and the tree stays empty.
    EXPECT_NE(Prompt(), first.get()) << "a fresh prompt after the wrong password";
    EXPECT_EQ(frame->treeCtrl->GetCount(), 0u);

    wxWeakRef<PasswordDlg> prompt(Prompt());
    TypePassword(kPassword);
    ASSERT_TRUE(Click(Prompt(), wxID_OK));
    EXPECT_TRUE(WaitFor([&] { return !prompt && frame->IsShownOnScreen(); }));
    EXPECT_EQ(SelectedNote(), note);
    EXPECT_EQ(frame->textCtrl->GetValue(), "hidden text");
    EXPECT_EQ(frame->dataProvider->db->CipherPageSize(), 1024) << "opening converts nothing";
}

TEST_F(PasswordPrompt, CancelHidesThePromptAndForgetsTheTypedPassword)
{
    StartLocked();
    TypePassword("half typed");
    ASSERT_TRUE(Click(Prompt(), wxID_CANCEL));
    // Cancel hides the prompt but keeps it; the window still waits for the password, and the typed
    // text is cleared.
    EXPECT_TRUE(WaitFor([&] { return !Prompt()->IsShown(); }));
    EXPECT_TRUE(frame->IsPasswordPromptPending());
    EXPECT_EQ(Prompt()->PasswordField()->GetValue(), "");

    // Any request to show the window shows the prompt instead.
    frame->ShowMainWindow();
    EXPECT_TRUE(PromptIsShownAndFrameHidden());
    EXPECT_FALSE(PromptOkEnabled());
}

TEST_F(PasswordPrompt, SwitchOpensAnotherDatabaseUnderTheModalGuard)
{
    StartLocked();
    // The chooser answers `path` (cancelled when empty); whether the main
    // window was marked as showing a dialog meanwhile.
    auto switchTo = [&](const wxString& path) {
        DialogScript dialogs;
        dialogs.Choose(path);
        Click(Prompt(), PasswordDlg::kSwitchDatabaseId);
        return dialogs.Last().kind == "file" && dialogs.Last().modalFlag;
    };
    TypePassword("typed");
    EXPECT_TRUE(switchTo("")) << "the chooser under the modal guard";
    EXPECT_TRUE(PromptIsShownAndFrameHidden()) << "cancelled: unchanged";
    // A cancelled chooser leaves the prompt and its typed text as they were.
    EXPECT_EQ(Prompt()->PasswordField()->GetValue(), "typed");

    const wxString plain = other / "plain.db";
    MakePlain(plain);
    wxWeakRef<PasswordDlg> prompt(Prompt());
    // The name is chosen without an extension, yet the application's path becomes plain.db.
    switchTo(other / "plain");
    // After the switch the window is no longer marked as showing a dialog.
    EXPECT_FALSE(frame->isModalDialogShown);
    EXPECT_EQ(wxGetApp().dbPath, plain);
    EXPECT_TRUE(WaitFor([&] { return !prompt && frame->IsShownOnScreen(); }));
    // The locked database goes into the recent list, followed by the separator.
    EXPECT_EQ(Recent(), secret + "DBS-SEPARATOR;");
    // The plain database opens without a prompt, and its tree holds one item.
    EXPECT_EQ(frame->treeCtrl->GetCount(), 1u);
}

TEST_F(PasswordPrompt, SwitchToAnotherEncryptedDatabaseShowsItsOwnPrompt)
{
    StartLocked();
    const wxString second = other / "second.db";
    ASSERT_GT(MakeEncrypted(second, "two"), 0);
    {
        DialogScript dialogs;
        dialogs.Choose(second);
        Click(Prompt(), PasswordDlg::kSwitchDatabaseId);
    }
    EXPECT_TRUE(PromptIsShownAndFrameHidden());
    // The new prompt names the second database and opens with that database's own password.
    EXPECT_EQ(PromptPath(), second);
    TypePassword("two");
    ASSERT_TRUE(Click(Prompt(), wxID_OK));
    EXPECT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }));
}

TEST_F(PasswordPrompt, ExitQuitsAndThePromptIsDestroyedOnce)
{
    StartLocked();
    wxWeakRef<PasswordDlg> prompt(Prompt());
    TypePassword("typed");
    ASSERT_TRUE(Click(Prompt(), PasswordDlg::kExitId));
    // Exit quits the program: the main window pointer becomes null and the prompt is destroyed.
    EXPECT_TRUE(WaitFor([] { return theMainFrame == nullptr; }));
    EXPECT_FALSE(prompt);
    // Cleared because the window it pointed to no longer exists.
    frame = nullptr;
}

TEST_F(PasswordPrompt, SessionEndWithThePromptOpenQuits)
{
    StartLocked();
    wxWeakRef<PasswordDlg> prompt(Prompt());
    ASSERT_TRUE(PromptIsShownAndFrameHidden());
    wxCloseEvent end(wxEVT_QUERY_END_SESSION);
    // A session end sent to the application while the prompt is on screen quits, and the prompt
    // goes too.
    wxGetApp().OnQueryEndSession(end);
    EXPECT_TRUE(WaitFor([] { return theMainFrame == nullptr; }));
    EXPECT_TRUE(WaitFor([&] { return !prompt; }));
    frame = nullptr;
}

class PasswordPromptAtStart : public PasswordPrompt
{
};

// Starting into the tray, the prompt waits for the first request to show the
// window; where there is no tray to come back from it never waits hidden.
// A restart always shows it, as it shows the window.
TEST_F(PasswordPromptAtStart, ShowsAtOnceUnlessStartingIntoTheTray)
{
    const struct
    {
        bool minimizeOnRun;
        bool restarted;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        Settings().Write("/Options/MinimizeOnRun", c.minimizeOnRun);
        wxGetApp().isRestarted = c.restarted;
        StartLocked();
        // The prompt shows at start unless starting into the tray; a restart, or a window that
        // cannot hide to a tray, shows it as well, for example {true, false} on a display without
        // a tray.
        const bool atOnce = !c.minimizeOnRun || c.restarted || !frame->CanHideToTray();
        EXPECT_EQ(PromptShown(), atOnce) << c.minimizeOnRun << c.restarted;
        EXPECT_FALSE(frame->IsShown());
        // Whichever case, a request to show the window shows the prompt and leaves the window
        // hidden.
        frame->ShowMainWindow();
        EXPECT_TRUE(PromptIsShownAndFrameHidden());
        // Each pass closes its window, so the next StartLocked builds a fresh one.
        CloseFrame();
    }
}
