// The Tools menu's text tools on the editor's selection: its length, upper
// and lower case, and Open in browser (addresses, note links, web search).
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MainFrame.h"
#include "support/EventWait.h"
#include "support/LaunchRecorder.h"
#include "support/MainFrameFixture.h"
#include "support/DialogScript.h"
#include "support/UiScript.h"

#include <gtk/gtk.h>
#include <wx/app.h>

namespace
{
// FromUTF8 is used instead of the implicit char* conversion, which goes through the current
// locale, so the Cyrillic and accented cases compare exactly as written.
wxString U(const char* text) { return wxString::FromUTF8(text); }

// The message box on the screen, or null.
GtkWidget* ShownMessageBox()
{
    // The loop keeps the last visible message dialog in the toplevel list, not the first, and
    // stays null when none is visible.
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            found = GTK_WIDGET(w->data);
    // gtk_window_list_toplevels hands back a new list without references on its windows, so only
    // the list itself is freed.
    g_list_free(windows);
    return found;
}
} // namespace

class TextTools : public MainFrameFixture
{
protected:
    // Each test starts with the empty "tools" note selected and a "Shopping list" note holding
    // "milk", which the note-link cases jump to.
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        note = AddNote("tools", "");
        shopping = AddNote("Shopping list", "milk");
        OpenFrame();
        SelectNote(note);
    }

    /// Puts `text` in the editor with [from, to) selected and runs command `id`.
    void Run(int id, const wxString& text, long from, long to)
    {
        // ChangeValue sends no text-changed event and DiscardEdits clears the modified flag, so
        // IsModified afterwards reflects only what the command did.
        frame->textCtrl->ChangeValue(text);
        frame->textCtrl->DiscardEdits();
        frame->textCtrl->SetSelection(from, to);
        // ProcessWindowEvent runs the frame's menu handler synchronously, so the command has
        // finished when this returns.
        wxCommandEvent command(wxEVT_MENU, id);
        frame->ProcessWindowEvent(command);
        // Every command must leave the frame's modal-dialog flag cleared again once it returns.
        EXPECT_FALSE(frame->isModalDialogShown);
    }

    /// The launches (their arguments joined by "|") Open in browser makes
    /// for the selection `text`.
    wxString Launched(const wxString& text)
    {
        // The recorder must exist before Run so it catches the launch the command makes.
        LaunchRecorder launches;
        Run(ID_OPEN_IN_BROWSER, text, 0, static_cast<long>(text.length()));
        // With no launch, the result is "<nothing>", which no expected address equals, so it shows
        // up in the failure message.
        if (!launches.WaitForLaunches(1))
            return "<nothing>";
        // A second launch would have written its line by now.
        EXPECT_TRUE(launches.WaitUntilFinished()) << "a launch did not end";
        // '\0' as the escape character means no character of a launched address gets escaped while
        // joining.
        return wxJoin(launches.Launched(), '\n', '\0');
    }

    int note = 0;
    int shopping = 0;
    // Holds the replies for message boxes; each case queues its answer before running the command.
    DialogScript answers;
};

TEST_F(TextTools, SelectionLengthCountsWordsCharactersAndLines)
{
    // Traced: "one two\nthree" is 13 characters, 12 without its one line break, over 2 lines;
    // "end\n" ends in a break and so counts 2 lines; whitespace alone gives 0 words but still 1
    // line.
    struct Case { const char* text; const char* counts; };
    const Case cases[] = {
        {"one two\nthree", "3 word(s)\n\n13 character(s) (including line break symbol)\n"
                           "12 character(s) (without line break symbol)\n\n2 line(s)"},
        {"end\n", "1 word(s)\n\n4 character(s) (including line break symbol)\n"
                  "3 character(s) (without line break symbol)\n\n2 line(s)"},
        {" \t  ", "0 word(s)\n\n4 character(s) (including line break symbol)\n"
                  "4 character(s) (without line break symbol)\n\n1 line(s)"},
        {"привет мир", "2 word(s)\n\n10 character(s) (including line break symbol)\n"
                       "10 character(s) (without line break symbol)\n\n1 line(s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Clears boxes from earlier cases so Count and Shown(0) see only this case's box.
        answers.ForgetShown();
        answers.Message(wxID_OK);
        const wxString text = U(c.text);
        // The text is wrapped as "<text>" and [1, length+1) is selected, so the brackets stay
        // outside; "end\n" becomes "<end\n>" with 1 to 5 selected.
        Run(ID_SELECTION_LENGTH, "<" + text + ">", 1, static_cast<long>(text.length()) + 1);
        ASSERT_EQ(answers.Count(), 1u);
        EXPECT_EQ(answers.Shown(0).message, "\nLength of selection:\n\n" + U(c.counts));
        EXPECT_EQ(answers.Shown(0).title, wxTheApp->GetAppDisplayName());
        EXPECT_TRUE(answers.Shown(0).modalFlag);
    }
}

TEST_F(TextTools, CaseChangesOnlyTheSelectionInAnyScript)
{
    struct Case { int command; const char* text; long from, to; const char* result; };
    const Case cases[] = {
        {ID_MAKE_UPPER, "abc def ghi", 4, 7, "abc DEF ghi"},
        {ID_MAKE_UPPER, "été à Noël", 0, 10, "ÉTÉ À NOËL"},
        {ID_MAKE_UPPER, "привет, мир", 0, 6, "ПРИВЕТ, мир"},
        {ID_MAKE_UPPER, "straße", 0, 6, "STRAßE"}, // no one-letter capital: length kept
        {ID_MAKE_LOWER, "ABC DEF", 0, 3, "abc DEF"},
        {ID_MAKE_LOWER, "ÉCOLE ПРИВЕТ", 0, 12, "école привет"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        Run(c.command, U(c.text), c.from, c.to);
        EXPECT_EQ(frame->textCtrl->GetValue(), U(c.result));
        // Run cleared the modified flag, so this proves each case change marks the note as edited.
        EXPECT_TRUE(frame->textCtrl->IsModified());
    }
    // The last case leaves "école привет" in the editor, so saving shows non-ASCII case changes
    // reach the store.
    EXPECT_TRUE(frame->SaveNote());
    EXPECT_EQ(StoredText(note), U("école привет"));
}

TEST_F(TextTools, WebSearchSendsTheSelectionAsOneQueryComponent)
{
    // The template holds {SelectedText} twice and a fragment; the expectation shows that only the
    // first placeholder is replaced and the rest of the template stays as written.
    frame->searchString = "https://search.test/?ia=web#q={SelectedText}&again={SelectedText}";
    struct Case { const char* selection; const char* query; };
    // Traced: spaces become %20, "&" %26, "#" %23, "+" %2B, "%" %25; the line break in
    // "two\nlines" becomes one %20; outer spaces are trimmed; non-ASCII letters are encoded byte
    // by byte.
    const Case cases[] = {
        {"rock & roll", "rock%20%26%20roll"},
        {"C# tips", "C%23%20tips"},
        {"a+b=c?", "a%2Bb%3Dc%3F"},
        {"two\nlines", "two%20lines"},
        {"  padded  ", "padded"},
        {"C:\\Temp\\file.txt", "C%3A%5CTemp%5Cfile.txt"}, // a drive letter is no scheme
        {"ёлка 100%", "%D1%91%D0%BB%D0%BA%D0%B0%20100%25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        EXPECT_EQ(Launched(U(c.selection)),
                  "https://search.test/?ia=web#q=" + wxString(c.query) + "&again={SelectedText}");
    }
}

TEST_F(TextTools, AddressesOpenAsTheyAreAndNoteLinksSelectTheNote)
{
    // Outer spaces are trimmed, but unlike a search the address itself, "&" included, is launched
    // unencoded.
    EXPECT_EQ(Launched("  http://example.com/a?b=1&c=2  "), "http://example.com/a?b=1&c=2");
    EXPECT_EQ(Launched("mailto:someone@example.com"), "mailto:someone@example.com");

    Run(ID_OPEN_IN_BROWSER, "see TW://Shopping list", 4, 22);
    EXPECT_EQ(SelectedNote(), shopping);
    EXPECT_EQ(frame->textCtrl->GetValue(), "milk");

    SelectNote(note);
    Run(ID_OPEN_IN_BROWSER, "tarnwick://shopping list", 0, 24); // the label's case counts
    // With the label's case not matching, nothing is selected and the note on show stays "tools".
    EXPECT_EQ(SelectedNote(), note);
}

// The length box as it is really shown, on the screen and in front.
class TextToolsShownBox : public MainFrameFixture
{
};

TEST_F(TextToolsShownBox, TheSelectionIsStillThereAfterTheLengthBox)
{
    const int note = AddNote("tools", "");
    OpenFrame();
    SelectNote(note);
    // The frame must be on screen first so the length box can come up in front of it.
    ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }));
    frame->textCtrl->ChangeValue("one two three");
    frame->textCtrl->SetFocus();
    frame->textCtrl->SetSelection(4, 7);

    // Records the modal-dialog flag as it is while the box is up, since after the box closes it is
    // cleared again.
    bool guarded = false;
    UiScript script;
    // The step waits until a message dialog is visible and active, then answers OK; it has to run
    // from the script because the box's modal loop blocks the command below.
    script.Then("the length box in front",
                [] {
                    GtkWidget* box = ShownMessageBox();
                    return box && gtk_window_is_active(GTK_WINDOW(box));
                },
                [&guarded] {
                    guarded = theMainFrame->isModalDialogShown;
                    gtk_dialog_response(GTK_DIALOG(ShownMessageBox()), GTK_RESPONSE_OK);
                });
    // Begin comes before the command since ProcessWindowEvent does not return until the box is
    // answered.
    script.Begin();
    wxCommandEvent length(wxEVT_MENU, ID_SELECTION_LENGTH);
    frame->ProcessWindowEvent(length);
    script.Stop();
    ASSERT_TRUE(script.Done()) << script.Stuck();
    EXPECT_TRUE(guarded);
    EXPECT_TRUE(WaitUntilIdle());

    long from = 0, to = 0;
    frame->textCtrl->GetSelection(&from, &to);
    EXPECT_EQ(from, 4);
    EXPECT_EQ(to, 7);
    // The enabled state comes from the frame's update-UI handling, so this checks the selection as
    // the frame sees it after the box.
    wxUpdateUIEvent enabled(ID_MAKE_UPPER);
    frame->ProcessWindowEvent(enabled);
    EXPECT_TRUE(enabled.GetEnabled()) << "Make Upper is there for the selection";
    wxCommandEvent upper(wxEVT_MENU, ID_MAKE_UPPER);
    frame->ProcessWindowEvent(upper);
    EXPECT_EQ(frame->textCtrl->GetValue(), "one TWO three");
}
