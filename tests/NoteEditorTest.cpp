// The note editor control: select all, Ctrl+click on a web address, fonts.
#include "Core/MyTWTextCtrl.h"
#include "support/EditorInput.h"
#include "support/EventWait.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <sys/stat.h>

TEST(NoteEditorAddress, TheRunAroundTheClickIsOpenedWhenItIsAnAddress)
{
    // The run starts with 100 letters q, so the scheme's first letter sits at index 100. A click
    // at 600 has exactly 500 characters to its left back to that letter, and the expected result,
    // Mid(100, 1000), is cut at index 1100, that is 500 to the right. At 601 the left end falls on
    // index 101, leaving a one-letter scheme and no address.
    const wxString longRun = wxString('q', 100) + "ab://" + wxString('c', 1000);
    struct Case
    {
        const char* what;
        wxString text;
        // An index into `text`; the last case puts it past the end of a three-character text.
        long pos;
        // The address the click would open; empty where nothing may be opened.
        wxString expected;
    };
    const Case cases[] = {
        {"inside, brackets and commas belong to it", "see http://example.com/a,b) next", 10,
         "http://example.com/a,b)"},
        {"on the last character", "see http://x.org/ next", 16, "http://x.org/"},
        {"on the first character: nothing to its left", "see http://x.org/", 4, ""},
        {"on the blank after it", "see http://x.org/ next", 17, ""},
        {"between line feed and tab", "line\nhttp://x.org/\tmore", 9, "http://x.org/"},
        {"a drive letter is no scheme", "open C:\\temp\\file.txt", 9, ""},
        {"a file address", "open file:///tmp/a.txt", 9, "file:///tmp/a.txt"},
        {"a mail address", "write mailto:a@b.c", 9, "mailto:a@b.c"},
        {"plain words", "just some words", 7, ""},
        {"500 characters to the left reach the scheme", longRun, 600, longRun.Mid(100, 1000)},
        {"501 do not: the scheme is cut to one letter", longRun, 601, ""},
        {"out of range", "abc", 7, ""},
    };
    // AddressAt is static and needs no window, so these cases run without the fixture.
    for (const Case& c : cases) {
        // Names the failing case in the test output.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CMyTWTextCtrl::AddressAt(c.text, c.pos), c.expected);
    }
}

// Each test gets a shown frame with a multiline editor that takes Tab, and a temporary directory
// where RecordLaunches can put a script named xdg-open whose runs are written to files.
class NoteEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "note editor", wxPoint(40, 40), wxSize(500, 300));
        editor = new CMyTWTextCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, wxTE_MULTILINE | wxTE_PROCESS_TAB);
        frame->Show();
        // XWindows::ShownAsItSays and IsShownOnScreen are checked together before anything is laid
        // out.
        EXPECT_TRUE(WaitFor([this] { return XWindows::ShownAsItSays(*frame) && editor->IsShownOnScreen(); }));
        // Shown is not yet laid out: the view knows its width, and so where
        // its lines go, only once the toolkit has given it its place.
        EXPECT_TRUE(WaitFor([this] {
            GtkWidget* view = GTK_WIDGET(editor->GetHandle());
            // An allocation of 1 by 1 or less counts as no place given yet.
            return gtk_widget_get_allocated_width(view) > 1 && gtk_widget_get_allocated_height(view) > 1;
        })) << "the editor was given no place in its window";
    }
    void TearDown() override
    {
        // A test may already have closed the frame with CloseFrame, which sets it to null.
        if (frame)
            CloseFrame();
        // PATH is only put back when RecordLaunches changed it and saved the old one.
        if (!savedPath.empty())
            wxSetEnv("PATH", savedPath);
    }

    // A press of `type` on the character at `pos`, as the pointer makes it.
    void Click(long pos, int modifiers, wxEventType type = wxEVT_LEFT_DOWN)
    {
        // The offset moves the press inside the box of the character at `pos`, so it lands on that
        // character and not on its edge.
        const wxPoint at = editor->PositionToCoords(pos) + wxPoint(2, 4);
        wxMouseEvent event(type);
        event.m_x = at.x;
        event.m_y = at.y;
        // Only Control and Shift are carried over from `modifiers`; any other bit, such as Alt, is
        // dropped.
        event.SetControlDown(modifiers & wxMOD_CONTROL);
        event.SetShiftDown(modifiers & wxMOD_SHIFT);
        event.SetEventObject(editor);
        // The event goes straight to the editor's handlers within this call, with no pointer or
        // event loop involved.
        editor->ProcessWindowEvent(event);
    }

    // Puts an xdg-open first on PATH that writes its argument count and
    // arguments, one a line, to `record`, and the time it ran to `launchTimes`.
    void RecordLaunches()
    {
        const wxString script = bin / "xdg-open";
        // The script logs the time with date +%s%3N, in milliseconds since 1970, and then the
        // argument count followed by each argument. One launch with one argument therefore adds
        // "1", then the argument, each on its own line.
        wxFFile file(script, "w");
        // The time first: a launch that shows in the record has its time.
        file.Write("#!/bin/sh\ndate +%s%3N >> '" + launchTimes + "'\n" +
                   "printf '%s\\n' \"$#\" \"$@\" >> '" + record + "'\n");
        // Closed before chmod so the script is fully written when it first runs.
        file.Close();
        // Mode 0755 lets the shell run the script when it is found on PATH.
        chmod(script.fn_str(), 0755);
        wxGetEnv("PATH", &savedPath);
        // Put first on PATH so this script is found before any other xdg-open.
        wxSetEnv("PATH", bin.Path() + ":" + savedPath);
    }
    wxString Recorded() const
    {
        wxString text;
        // No file means the script never ran; the empty result then compares equal to "".
        if (wxFileExists(record))
            wxFFile(record).ReadAll(&text);
        return text;
    }

    /// Closes the window as its close button does; done once it is deleted.
    void CloseFrame()
    {
        // Destroy only schedules the deletion, so the wait below runs the loop until the frame has
        // left wxTopLevelWindows.
        frame->Destroy();
        EXPECT_TRUE(WaitFor([this] { return wxTopLevelWindows.Find(frame) == nullptr; }));
        // Null, so TearDown does not destroy the frame a second time.
        frame = nullptr;
    }

    wxFrame* frame = nullptr;
    CMyTWTextCtrl* editor = nullptr;
    // Declared before `record` and `launchTimes`, which are built from it; members are initialised
    // in declaration order.
    TempDir bin{"xdg-open"};
    wxString record = bin / "launched.txt";
    wxString launchTimes = bin / "times.txt"; // milliseconds since 1970
    wxString savedPath;
};

TEST_F(NoteEditor, OnlyCtrlASelectsAll)
{
    editor->ChangeValue("one two three");
    struct Case { int modifiers; bool selectsAll; };
    for (const Case& c : {Case{wxMOD_CONTROL, true}, Case{wxMOD_CONTROL | wxMOD_SHIFT, false},
                          Case{wxMOD_ALT, false}, Case{wxMOD_NONE, false}}) {
        SCOPED_TRACE(c.modifiers);
        // The caret goes back to 2 each round, so a select-all from an earlier round cannot pass
        // for this one.
        editor->SetSelection(2, 2);
        PressKey(editor, 'A', c.modifiers);
        long from = 0, to = 0;
        editor->GetSelection(&from, &to);
        // 13 is the length of "one two three", so 0 to 13 is the whole text.
        EXPECT_EQ(from == 0 && to == 13, c.selectsAll) << from << "-" << to;
    }
}

TEST_F(NoteEditor, CtrlClickOpensTheAddressOnceAfterAMoment)
{
    RecordLaunches();
    editor->ChangeValue("see http://example.com/a,b) next");
    // UTC milliseconds since 1970, the same scale the script's date writes, so the two can be
    // subtracted.
    const wxLongLong clicked = wxGetUTCTimeMillis();
    Click(10, wxMOD_CONTROL);
    // Comes while the first open is still waiting; the record must still show one launch only.
    Click(12, wxMOD_CONTROL); // within the wait: ignored
    // The address ends in ")", so a record ending in ")" and a line feed holds the whole launch.
    ASSERT_TRUE(WaitFor([&] { return Recorded().EndsWith(")\n"); }));
    EXPECT_FALSE(editor->IsOpenPending()) << "nothing more to open";
    // One argument, the whole run including the comma and the bracket, written once.
    EXPECT_EQ(Recorded(), "1\nhttp://example.com/a,b)\n");
    wxString launched;
    wxFFile(launchTimes).ReadAll(&launched);
    long long launchedAt = 0;
    ASSERT_TRUE(launched.Trim().ToLongLong(&launchedAt)) << launched;
    // The launch comes no sooner than 295 ms after the first click.
    EXPECT_GE(launchedAt - clicked.GetValue(), 295) << "not before the delay";
}

TEST_F(NoteEditor, OtherClicksOpenNothing)
{
    RecordLaunches();
    editor->ChangeValue("see http://example.com/a,b) next");
    // Plain click, Ctrl+Shift, a Ctrl right press, and Ctrl on a plain word are all tried on one
    // text.
    Click(10, wxMOD_NONE);
    Click(10, wxMOD_CONTROL | wxMOD_SHIFT);
    Click(10, wxMOD_CONTROL, wxEVT_RIGHT_DOWN);
    Click(2, wxMOD_CONTROL); // on "see"
    // Nothing pending means nothing was scheduled, so an empty record can be checked at once
    // without waiting.
    EXPECT_FALSE(editor->IsOpenPending()) << "nothing to open: nothing will be";
    EXPECT_EQ(Recorded(), "");
}

TEST_F(NoteEditor, AnEditorClosedBeforeTheDelayOpensNothing)
{
    RecordLaunches();
    editor->ChangeValue("see http://example.com/ next");
    Click(10, wxMOD_CONTROL);
    ASSERT_TRUE(editor->IsOpenPending());
    // CloseFrame returns only once the frame is deleted, which takes the pending open with it.
    CloseFrame(); // the editor, and what it waited to open, are gone
    EXPECT_EQ(Recorded(), "");
}

TEST_F(NoteEditor, AFontChangeKeepsTheEditsFlagAndTheSelection)
{
    editor->ChangeValue("some text to keep");
    // The second round marks the text modified and uses a different size, so each round sets a
    // font unlike the one before.
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified);
        if (modified)
            editor->MarkDirty();
        editor->SetSelection(5, 9);
        editor->SetFont(wxFont(wxFontInfo(modified ? 14 : 12).Family(wxFONTFAMILY_TELETYPE)));
        EXPECT_EQ(editor->IsModified(), modified);
        long from = 0, to = 0;
        editor->GetSelection(&from, &to);
        EXPECT_EQ(from, 5);
        EXPECT_EQ(to, 9);
        EXPECT_EQ(editor->GetValue(), "some text to keep");
    }
}

TEST_F(NoteEditor, ALargerFontShowsTallerLines)
{
    editor->ChangeValue("one\ntwo\nthree\n");
    // The view lays the text out again a moment after a font change.
    editor->SetFont(wxFont(wxFontInfo(10)));
    int small = 0;
    // Position 4 is the start of "two", the second line, so its y grows with line height; the
    // assignment inside the lambda keeps the last value read.
    ASSERT_TRUE(WaitFor([&] { return (small = editor->PositionToCoords(4).y) > 0; }));
    editor->SetFont(wxFont(wxFontInfo(24)));
    int large = 0;
    // A 24-point font must push that line to more than one and a half times its 10-point offset.
    EXPECT_TRUE(WaitFor([&] { return (large = editor->PositionToCoords(4).y) > small * 3 / 2; }))
        << small << " " << large;
}

TEST_F(NoteEditor, ANewTextStartsAtTheTopAndLinesScrollFromThere)
{
    const wxString text = NumberedLines(500, "line");
    editor->ChangeValue(text);
    editor->LineScroll(300, 0);
    ASSERT_TRUE(WaitFor([&] { return editor->GetFirstVisibleLine() == 300; }));
    editor->ChangeValue(text + "more");
    EXPECT_EQ(editor->GetFirstVisibleLine(), 0);
    editor->LineScroll(40, 0);
    EXPECT_EQ(editor->GetFirstVisibleLine(), 40) << "the target, before the view is laid out";
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(editor->GetFirstVisibleLine(), 40);
    // Relative to the current first line: 40 - 15 gives 25.
    editor->LineScroll(-15, 0);
    EXPECT_TRUE(WaitFor([&] { return editor->GetFirstVisibleLine() == 25; }));
    editor->LineScroll(100000, 0);
    EXPECT_TRUE(WaitFor([&] { return editor->GetFirstVisibleLine() > 450; })) << "clamped to the text";
}

TEST_F(NoteEditor, AFarLineOfALongTextComesToTheTopAndAShortTextAfterItStaysAtItsStart)
{
    editor->ChangeValue(NumberedLines(20000, "a long note that the view lays out a little at a time, line"));
    editor->LineScroll(9000, 0);
    ASSERT_TRUE(WaitFor([&] { return !editor->IsScrollPending(); }, 8000));
    EXPECT_EQ(editor->GetFirstVisibleLine(), 9000);
    ASSERT_TRUE(WaitUntilIdle(20000));
    EXPECT_EQ(editor->GetFirstVisibleLine(), 9000) << "it stays while the rest is laid out";

    // The view is still laying out the long text.
    editor->ChangeValue("one\ntwo\nthree\n");
    editor->LineScroll(2, 0); // cannot come to the top: the text fits
    EXPECT_TRUE(WaitFor([&] { return !editor->IsScrollPending(); }, 3000));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(editor->GetFirstVisibleLine(), 0);
}


TEST_F(NoteEditor, AShortTextIsLaidOutWholeAtOnceAndNeedsNoScrollingLater)
{
    // Longer than the view, short enough to be laid out at once.
    const wxString text = NumberedLines(60, "a note taller than the view, line");
    editor->ChangeValue(text);
    // Before any frame: the view knows where every line is.
    const long last = editor->XYToPosition(0, 59);
    EXPECT_GT(editor->PositionToCoords(last).y, editor->PositionToCoords(editor->XYToPosition(0, 30)).y);
    EXPECT_GT(editor->PositionToCoords(editor->XYToPosition(0, 30)).y, 0);
    // Nothing is waiting here, so both ShowPosition calls below may finish within the call.
    EXPECT_FALSE(editor->IsScrollPending()) << "at the top already, nothing to wait for";
    editor->ShowPosition(editor->XYToPosition(3, 2));
    EXPECT_FALSE(editor->IsScrollPending()) << "in view already";
    EXPECT_EQ(editor->GetFirstVisibleLine(), 0);

    editor->ShowPosition(last); // out of view: it is scrolled to
    ASSERT_TRUE(WaitFor([&] { return !editor->IsScrollPending(); }, 3000));
    EXPECT_GT(editor->GetFirstVisibleLine(), 30);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_GT(editor->GetFirstVisibleLine(), 30);
}

TEST_F(NoteEditor, ALongerTextIsLaidOutByTheViewWhileItsTopIsKept)
{
    editor->ChangeValue(NumberedLines(2000, "a note longer than what is laid out at once, line"));
    // With 2000 lines the layout is still waiting right after ChangeValue, and the top line stays
    // at 0 throughout.
    EXPECT_TRUE(editor->IsScrollPending()) << "the view lays it out over the next frames";
    EXPECT_EQ(editor->GetFirstVisibleLine(), 0);
    ASSERT_TRUE(WaitFor([&] { return !editor->IsScrollPending(); }, 8000));
    EXPECT_EQ(editor->GetFirstVisibleLine(), 0);
}
