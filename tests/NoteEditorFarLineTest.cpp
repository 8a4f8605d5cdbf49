// A long note put back at a line or caret far down: shown there before the
// view has laid out the lines above, where a view that had laid out all of
// it would show it, and held there while the view lays out the rest.
#include "Core/MyTWTextCtrl.h"
#include "support/EditorInput.h"
#include "support/EventWait.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <algorithm>
#include <ctime>
#include <functional>

#include <gtk/gtk.h>

namespace
{
const int kLines = 40000;

// Runs the toolkit's loop one event source at a time (a whole yield would
// also run all of the view's layout of the text) until `done` holds; false
// after `ms`.
bool StepUntil(const std::function<bool()>& done, int ms)
{
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (!done()) {
        if (wxGetLocalTimeMillis() > end)
            return false;
        if (!g_main_context_iteration(nullptr, FALSE))
            wxMilliSleep(1);
    }
    return true;
}

// The same until nothing waits any more, calling `check` at every step.
bool StepUntilIdle(const std::function<void()>& check, int ms)
{
    return StepUntil([&] {
        check();
        return !g_main_context_pending(nullptr);
    }, ms);
}
} // namespace

class NoteEditorFarLine : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "far line", wxPoint(40, 40), wxSize(500, 300));
        editor = new CMyTWTextCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, wxTE_MULTILINE | wxTE_WORDWRAP);
        frame->Show();
        // The editor fills the frame: a page of text.
        EXPECT_TRUE(WaitFor([this] {
            return XWindows::ShownAsItSays(*frame) && editor->IsShownOnScreen() &&
                   editor->GetClientSize().y > 150;
        }));
    }
    void TearDown() override
    {
        frame->Destroy();
        EXPECT_TRUE(WaitFor([this] { return wxTopLevelWindows.Find(frame) == nullptr; }));
    }

    GtkTextView* View() const
    {
        GtkWidget* widget = static_cast<GtkWidget*>(editor->GetHandle());
        return GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(widget)));
    }
    // The view has given line `line` its place (a line not laid out yet has
    // no height).
    bool IsLaidOut(int line) const
    {
        GtkTextIter at;
        gtk_text_buffer_get_iter_at_line(gtk_text_view_get_buffer(View()), &at, line);
        int y = 0, height = 0;
        gtk_text_view_get_line_yrange(View(), &at, &y, &height);
        return height > 0;
    }
    // How far the view can scroll beyond the end of the laid-out text.
    double RangeBeyondTheText() const
    {
        GtkTextIter last;
        gtk_text_buffer_get_end_iter(gtk_text_view_get_buffer(View()), &last);
        int y = 0, height = 0;
        gtk_text_view_get_line_yrange(View(), &last, &y, &height);
        GtkAdjustment* vertical = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(View()));
        return gtk_adjustment_get_upper(vertical) - (y + height);
    }

    wxFrame* frame = nullptr;
    CMyTWTextCtrl* editor = nullptr;
};

TEST_F(NoteEditorFarLine, ShownBeforeTheLinesAboveAreLaidOutWhereAWholeLayoutShowsItAndHeld)
{
    const wxString text = NumberedLines(kLines, "a long note that the view lays out a little at a time, line");
    struct Case
    {
        const char* what;
        int line;        // the line to come to the top
        int caretLine;   // or the line of the caret to show (-1: none)
    };
    const Case cases[] = {
        {"a line far down comes to the top", 30000, -1},
        {"a line near the end comes as far up as the text allows", kLines - 3, -1},
        {"a caret far down is scrolled into view from the top", -1, 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto scroll = [&] {
            if (c.line >= 0)
                editor->LineScroll(c.line, 0);
            else
                editor->ShowPosition(editor->XYToPosition(0, c.caretLine));
        };
        // Where a view that has laid out the whole text shows it.
        editor->ChangeValue(text);
        // The view lays out the rest in idle moments of the toolkit's loop.
        ASSERT_TRUE(WaitFor([] { return !g_main_context_pending(nullptr); }, 60000));

        ASSERT_TRUE(IsLaidOut(kLines / 2));
        scroll();
        ASSERT_TRUE(WaitFor([&] { return !editor->IsScrollPending(); }, 8000));
        const int expected = editor->GetFirstVisibleLine();
        EXPECT_GT(expected, kLines / 2);

        // A new text: shown there before the view has laid out the lines above.
        editor->ChangeValue(text + "more");
        scroll();
        ASSERT_TRUE(StepUntil([&] { return !editor->IsScrollPending(); }, 8000));
        EXPECT_EQ(editor->GetFirstVisibleLine(), expected);
        EXPECT_FALSE(IsLaidOut(kLines / 4)) << "it waited for the layout above it";
        int moved = -1;
        ASSERT_TRUE(StepUntilIdle([&] {
            if (moved < 0 && editor->GetFirstVisibleLine() != expected)
                moved = editor->GetFirstVisibleLine();
        }, 60000));
        EXPECT_EQ(moved, -1) << "the view left the line while it laid out the rest";
        EXPECT_TRUE(IsLaidOut(kLines / 4));
        EXPECT_EQ(editor->GetFirstVisibleLine(), expected);
        EXPECT_LE(RangeBeyondTheText(), 10) << "the scroll range is the text's again";
    }
}

TEST_F(NoteEditorFarLine, TheUserCanScrollWhileTheRestIsLaidOutAndTheViewKeepsTheirLine)
{
    editor->ChangeValue(NumberedLines(kLines, "a long note that the view lays out a little at a time, line"));
    editor->LineScroll(30000, 0);
    ASSERT_TRUE(StepUntil([&] { return !editor->IsScrollPending(); }, 8000));
    ASSERT_FALSE(IsLaidOut(kLines / 4));
    // A page down, as the scroll bar or the wheel moves the view.
    GtkAdjustment* vertical = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(View()));
    gtk_adjustment_set_value(vertical, gtk_adjustment_get_value(vertical) +
                                           gtk_adjustment_get_page_increment(vertical));
    const int line = editor->GetFirstVisibleLine();
    EXPECT_GT(line, 30000);
    int moved = -1;
    ASSERT_TRUE(StepUntilIdle([&] {
        if (moved < 0 && editor->GetFirstVisibleLine() != line)
            moved = editor->GetFirstVisibleLine();
    }, 60000));
    EXPECT_EQ(moved, -1);
    EXPECT_TRUE(IsLaidOut(kLines / 4));
}

TEST_F(NoteEditorFarLine, AClickBeforeTheLineIsShownLeavesTheViewToTheUser)
{
    editor->ChangeValue(NumberedLines(kLines, "a long note that the view lays out a little at a time, line"));
    editor->LineScroll(30000, 0);
    // The press reaches the view before it has carried out anything (as the
    // view's signal: the pointer's own events would come too late).
    GdkEvent* press = gdk_event_new(GDK_BUTTON_PRESS);
    press->button.window = GDK_WINDOW(g_object_ref(gtk_text_view_get_window(View(), GTK_TEXT_WINDOW_TEXT)));
    press->button.button = 1;
    press->button.x = press->button.y = 20;
    gboolean handled = FALSE;
    g_signal_emit_by_name(View(), "button-press-event", press, &handled);
    gdk_event_free(press);
    EXPECT_FALSE(editor->IsScrollPending());
    int farthest = 0;
    ASSERT_TRUE(StepUntilIdle([&] { farthest = std::max(farthest, editor->GetFirstVisibleLine()); }, 60000));
    EXPECT_LT(farthest, 100) << "the view went on to the line after all";
}

// A note loaded while its window is hidden (behind the password prompt), its
// caret at the end: when the window is shown and then takes another size, no
// frame draws through the lines the view has not laid out yet (about a
// second for each frame of this note, for as long as the caret waits).
TEST_F(NoteEditorFarLine, ACaretFarDownSetWhileHiddenIsShownWithoutSlowFrames)
{
    auto* hidden = new wxFrame(nullptr, wxID_ANY, "hidden", wxPoint(40, 40), wxSize(500, 300));
    auto* note = new CMyTWTextCtrl(hidden, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, wxTE_MULTILINE | wxTE_WORDWRAP);
    const wxString text = NumberedLines(4000, wxString('x', 120) + " " + wxString('y', 120));
    const long end = static_cast<long>(text.length());
    note->Freeze();
    note->ChangeValue(text);
    note->SetSelection(end, end);
    note->Thaw();
    note->ShowPosition(end);

    hidden->Show();
    EXPECT_TRUE(StepUntil([&] { return note->IsShownOnScreen() && note->GetSize().x > 100; }, 10000));
    hidden->SetSize(wxSize(700, 550));
    // Processor time of this (the toolkit's) thread: a busy machine
    // stretches the time on the clock, not the work of a step.
    const auto threadMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
    };
    long longest = 0;
    long last = threadMs();
    EXPECT_TRUE(StepUntil([&] {
        const long now = threadMs();
        longest = std::max(longest, now - last);
        last = now;
        return !note->IsScrollPending() && !g_main_context_pending(nullptr);
    }, 120000));
    EXPECT_LT(longest, 250) << "ms of processor time in one step of the loop";
    EXPECT_GT(note->GetFirstVisibleLine(), 3900) << "the caret is shown";
    hidden->Destroy();
    EXPECT_TRUE(WaitFor([&] { return wxTopLevelWindows.Find(hidden) == nullptr; }));
}
