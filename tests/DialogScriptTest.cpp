// The helper that answers the tests' dialogs: what it records, and that it
// fails a test for an unexpected dialog and for an answer left unused.
#include "Gui/Choosers.h"
#include "MainFrame.h"
#include "support/DialogScript.h"
#include "support/MainFrameFixture.h"

#include <gtest/gtest-spi.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

namespace
{
// Shows a real modal message box with a fixed caption and text, so that whichever DialogScript is
// active answers it; the caller gets that answer from ShowModal.
int ShowBox(long style = wxOK | wxICON_WARNING)
{
    wxMessageDialog box(nullptr, "the text", "the caption", style);
    return box.ShowModal();
}
} // namespace

class DialogScriptTest : public MainFrameFixture
{
};

TEST_F(DialogScriptTest, RecordsWhatEachDialogWasAndTheModalFlag)
{
    // The frame must exist before its isModalDialogShown flag is set below.
    OpenFrame();
    DialogScript dialogs;
    // The answers are consumed in order, one for each dialog shown: yes for the box, "typed" for
    // the entry, then one path for each of the two file choosers.
    dialogs.Message(wxID_YES).Enter("typed").Choose("/tmp/chosen.db").Choose("/tmp/stood-in.txt");

    // The flag is set only around the first box, so record 0 captures true and record 1 false;
    // clearing it before the entry dialog is what keeps its record false.
    frame->isModalDialogShown = true;
    EXPECT_EQ(ShowBox(wxYES_NO | wxICON_QUESTION), wxID_YES);
    frame->isModalDialogShown = false;
    wxTextEntryDialog entry(nullptr, "the prompt", "the entry");
    EXPECT_EQ(entry.ShowModal(), wxID_OK);
    EXPECT_EQ(entry.GetValue(), "typed");
    wxFileDialog file(nullptr, "Pick one", "/tmp", "offered.db", "*.db", wxFD_SAVE);
    EXPECT_EQ(file.ShowModal(), wxID_OK);
    // Unshown, the toolkit's chooser holds the choice as folder and name.
    EXPECT_EQ(file.GetDirectory() + "/" + file.GetFilename(), "/tmp/chosen.db");
    // Choosers::chooseFile goes through the same script, takes the fourth answer, and its
    // arguments become record 3.
    EXPECT_EQ(Choosers::chooseFile({nullptr, "Save as...", "note.txt", "*.txt",
                                    wxFD_SAVE | wxFD_OVERWRITE_PROMPT, 0, "/tmp"}),
              "/tmp/stood-in.txt");

    // One record for each dialog, kept in the order shown and indexed from 0.
    ASSERT_EQ(dialogs.Count(), 4u);
    EXPECT_EQ(dialogs.Shown(0).kind, "message");
    EXPECT_EQ(dialogs.Shown(0).title, "the caption");
    EXPECT_EQ(dialogs.Shown(0).message, "the text");
    EXPECT_TRUE(dialogs.Shown(0).style & wxICON_QUESTION);
    EXPECT_TRUE(dialogs.Shown(0).modalFlag);
    EXPECT_EQ(dialogs.Shown(1).kind, "text");
    EXPECT_EQ(dialogs.Shown(1).title, "the entry");
    EXPECT_FALSE(dialogs.Shown(1).modalFlag);
    EXPECT_EQ(dialogs.Shown(2).kind, "file");
    EXPECT_EQ(dialogs.Shown(2).title, "Pick one");
    EXPECT_EQ(dialogs.Shown(2).fileName, "offered.db");
    EXPECT_EQ(dialogs.Shown(2).folder, "/tmp");
    EXPECT_EQ(dialogs.Shown(3).kind, "file");
    EXPECT_EQ(dialogs.Shown(3).title, "Save as...");
    EXPECT_EQ(dialogs.Shown(3).fileName, "note.txt");
    EXPECT_EQ(dialogs.Shown(3).folder, "/tmp");
    EXPECT_TRUE(dialogs.Shown(3).style & wxFD_OVERWRITE_PROMPT);
    // Only the first of the four records found the flag set, so not every one did.
    EXPECT_FALSE(dialogs.EachFoundModalFlag());
}

TEST_F(DialogScriptTest, AnUnexpectedDialogFailsTheTestAndIsCancelled)
{
    DialogScript dialogs;
    int result = 0;
    // EXPECT_NONFATAL_FAILURE absorbs the script's failure and checks its text: the kind, the
    // quoted caption, then the message.
    EXPECT_NONFATAL_FAILURE(result = ShowBox(), "unexpected message \"the caption\": the text");
    EXPECT_EQ(result, wxID_CANCEL);
    ASSERT_EQ(dialogs.Count(), 1u);
    // An unexpected dialog is still recorded, with expected left false.
    EXPECT_FALSE(dialogs.Last().expected);

    wxString chosen = "unchanged";
    EXPECT_NONFATAL_FAILURE(chosen = Choosers::chooseFolder(nullptr, "Where?", "/tmp"),
                            "unexpected folder");
    // The cancelled folder chooser returns an empty string, which overwrites "unchanged".
    EXPECT_EQ(chosen, "") << "cancelled";
}

TEST_F(DialogScriptTest, ADialogOfAnotherKindThanScriptedFailsAndIsCancelled)
{
    {
        // The braces end this script before the second one is made, so the two scripts never nest.
        DialogScript dialogs;
        dialogs.Enter("text");
        int result = 0;
        EXPECT_NONFATAL_FAILURE(result = ShowBox(), "came where a text entry was expected");
        EXPECT_EQ(result, wxID_CANCEL);
    }
    DialogScript dialogs;
    dialogs.Message(wxID_OK);
    wxTextEntryDialog entry(nullptr, "the prompt", "the entry");
    int result = 0;
    EXPECT_NONFATAL_FAILURE(result = entry.ShowModal(), "came where a message box was expected");
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST_F(DialogScriptTest, AnAnswerLeftUnusedFailsTheTest)
{
    // The unused answer is reported when the script is destroyed at the end of the block, which is
    // why the whole scope sits inside the macro.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript dialogs;
            dialogs.Message(wxID_OK);
        },
        "an answer was not used: no message box was shown");
}

TEST_F(DialogScriptTest, ADrivenDialogRunsForRealAndEndsByItsButton)
{
    DialogScript dialogs;
    wxDialog dialog(nullptr, wxID_ANY, "driven");
    auto* text = new wxTextCtrl(&dialog, wxID_ANY);
    new wxButton(&dialog, wxID_OK, "OK");
    bool wasShown = false;
    // The dialog is really shown; the callback runs while it is up, and the dialog then ends with
    // wxID_OK.
    dialogs.Drive<wxDialog>(
        [&](wxDialog& shown) {
            // Showing() points at the dialog only while it is shown; after ShowModal returns it is
            // null again.
            wasShown = shown.IsShown() && dialogs.Showing() == &shown;
            text->ChangeValue("filled");
        },
        wxID_OK);
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(wasShown);
    EXPECT_EQ(text->GetValue(), "filled");
    EXPECT_EQ(dialogs.Showing(), nullptr);
}

TEST_F(DialogScriptTest, AScriptMadeInsideAnotherAnswersFirst)
{
    DialogScript outer;
    outer.Message(wxID_NO);
    {
        // While the inner script lives, it answers before the outer one, and the outer records
        // nothing.
        DialogScript inner;
        inner.Message(wxID_YES);
        EXPECT_EQ(ShowBox(), wxID_YES);
        // A dialog the inner script shows for real is not the outer's either.
        wxDialog dialog(nullptr, wxID_ANY, "driven");
        new wxButton(&dialog, wxID_OK, "OK");
        // With an empty callback the dialog is only shown and then ended with OK.
        inner.Drive<wxDialog>({}, wxID_OK);
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_EQ(outer.Count(), 0u);
    }
    // Once the inner script is gone, the outer script's wxID_NO answers.
    EXPECT_EQ(ShowBox(), wxID_NO);
    EXPECT_EQ(outer.Count(), 1u);
}
