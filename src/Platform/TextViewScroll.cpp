#include "Platform/TextViewScroll.h"

#include "Platform/SoftBreaks.h"
#include "Platform/TextViewLayout.h"

#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include <algorithm>

// A text view lays out a new text lazily: the lines around the visible area
// first, the rest a little in every idle moment (seconds for megabytes).
// Until a line is laid out, the view's idea of where it is is a guess, and a
// scroll computed from guesses lands elsewhere, and the view's own scrolls,
// computed when it lays out, overtake anything set before. So a scroll is
// kept with the view as pending and carried out at the following frames from
// the view's fresh geometry, once that reaches the target, until it has held
// for a few frames; setting the position makes the view lay out the lines
// shown. From then on the view keeps its top line in place while it lays out
// the rest. Until then FirstVisibleLine reports the target. Whatever the
// user does in the view meanwhile (a key, a click, the wheel) ends the wait.
//
// A target far down is not left to wait for the layout of everything above
// it (about 30 microseconds a line): the view is asked to lay out the lines
// around it first, its own scroll to a mark does that, and the target is put
// in place from there. The lines above it are laid out later; the view keeps
// its top line in place meanwhile by moving its scroll position down by what
// they add, which its scroll range (only what is laid out) would cut short.
// So the range is kept a little longer than the text until the view has laid
// out all of it.

namespace Platform
{
namespace
{
// A multi-line control is a scrolled window holding the text view.
GtkTextView* TextViewOf(wxTextCtrl& ctrl)
{
    GtkWidget* widget = static_cast<GtkWidget*>(ctrl.GetHandle());
    if (widget && GTK_IS_BIN(widget))
        widget = gtk_bin_get_child(GTK_BIN(widget));
    return widget && GTK_IS_TEXT_VIEW(widget) ? GTK_TEXT_VIEW(widget) : nullptr;
}

// What the view still has to scroll to: a line to put at the top, or a
// character position to bring into view.
struct PendingScroll
{
    int topLine = -1;
    int position = -1;
    int knownTopLine = 0; // where the view was when a position was asked for
    int frames = 0;  // frames since it was asked for
    int holding = 0; // frames in a row the target has held
    bool laidOutFirst = false; // the view lays out around the target first
    guint tick = 0;
};

// While the view lays out the text above its top line.
struct RangeKeeper
{
    double realUpper = 0; // the end of the scroll range the view set
    double keptUpper = -1; // what it was lengthened to; -1: not kept
    guint idle = 0;       // runs once the view has laid out its whole text
};

const int kFramesBeforeFirstTry = 2; // the view lays out around the target first
const int kFramesToHold = 3;
const int kMostFrames = 300; // about five seconds: then it is given up
// Targets from this line on are laid out around first (the lines above a
// nearer one take the view a few frames).
const int kFarLine = 2000;
// What the view's own scroll to a mark lays out around it, in screens.
const int kScreensAroundTarget = 2;
// The view lays out about 2,000 pixels of lines at a time (plus the last
// line, which a long wrapped line makes a few thousand pixels tall) and moves
// its scroll position down by that before it lengthens the range.
const double kRangeSlack = 8000;

const char* const kPendingKey = "tarnwick-pending-scroll";
const char* const kKeeperKey = "tarnwick-range-keeper";
const char* const kTargetMark = "tarnwick-scroll-target";

PendingScroll* PendingOf(GtkTextView* view)
{
    return static_cast<PendingScroll*>(g_object_get_data(G_OBJECT(view), kPendingKey));
}

bool IsPending(const PendingScroll* pending)
{
    return pending && (pending->topLine >= 0 || pending->position >= 0);
}

GtkTextIter IterAtLine(GtkTextView* view, int line)
{
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_line(gtk_text_view_get_buffer(view), &at, line);
    return at;
}

GtkTextIter IterAtOffset(GtkTextView* view, int offset)
{
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_offset(gtk_text_view_get_buffer(view), &at, offset);
    return at;
}

// The first line mostly shown (a line scrolled to the top may sit a few
// pixels below the edge of the visible area); -1 while the line there is not
// laid out.
int TopLine(GtkTextView* view)
{
    GdkRectangle visible;
    gtk_text_view_get_visible_rect(view, &visible);
    GtkTextIter top;
    int lineTop = 0;
    gtk_text_view_get_line_at_y(view, &top, visible.y, &lineTop);
    int y = 0, height = 0;
    gtk_text_view_get_line_yrange(view, &top, &y, &height);
    if (height <= 0)
        return -1;
    if (lineTop + height - visible.y < height / 2)
        gtk_text_iter_forward_line(&top);
    return gtk_text_iter_get_line(&top);
}

// The character at `at` lies wholly in the visible area (its line may be
// taller than the view: a long paragraph wraps to many rows).
bool IsShown(GtkTextView* view, const GtkTextIter& at)
{
    GdkRectangle visible;
    gtk_text_view_get_visible_rect(view, &visible);
    int y = 0, height = 0;
    gtk_text_view_get_line_yrange(view, &at, &y, &height);
    if (height <= 0)
        return false;
    GdkRectangle location;
    gtk_text_view_get_iter_location(view, &at, &location);
    return location.y >= visible.y && location.y + location.height <= visible.y + visible.height;
}

// Scrolls `adjustment` as little as needed to show [from, from + size).
void ShowRange(GtkAdjustment* adjustment, double from, double size)
{
    if (!adjustment)
        return;
    const double value = gtk_adjustment_get_value(adjustment);
    const double page = gtk_adjustment_get_page_size(adjustment);
    if (from < value)
        gtk_adjustment_set_value(adjustment, from);
    else if (from + size > value + page)
        gtk_adjustment_set_value(adjustment, from + size - page);
}

RangeKeeper* KeeperOf(GtkTextView* view)
{
    return static_cast<RangeKeeper*>(g_object_get_data(G_OBJECT(view), kKeeperKey));
}

bool IsKeepingRange(GtkTextView* view)
{
    const RangeKeeper* keeper = KeeperOf(view);
    return keeper && keeper->keptUpper >= 0;
}

// The lowest scroll position the text itself allows.
double LowestPosition(GtkTextView* view, GtkAdjustment* vertical)
{
    const double upper =
        IsKeepingRange(view) ? KeeperOf(view)->realUpper : gtk_adjustment_get_upper(vertical);
    return upper - gtk_adjustment_get_page_size(vertical);
}

// The view has laid out its whole text: the last line has its place below
// all others (a line not laid out yet sits at the top with no height).
bool IsLaidOutToTheEnd(GtkTextView* view)
{
    if (IsKeepingRange(view))
        return false;
    const int lineCount = gtk_text_buffer_get_line_count(gtk_text_view_get_buffer(view));
    const GtkTextIter last = IterAtLine(view, lineCount - 1);
    int y = 0, height = 0;
    gtk_text_view_get_line_yrange(view, &last, &y, &height);
    return height > 0 && y >= lineCount - 1;
}

// Every line from `from` to the end is laid out; false early when there are
// more of them than `mostLines`.
bool IsLaidOutFrom(GtkTextView* view, GtkTextIter from, int mostLines)
{
    for (int lines = 0; lines <= mostLines; ++lines) {
        int y = 0, height = 0;
        gtk_text_view_get_line_yrange(view, &from, &y, &height);
        if (height <= 0)
            return false;
        if (!gtk_text_iter_forward_line(&from))
            return true;
    }
    return false;
}

void StopKeepingRange(GtkTextView* view)
{
    RangeKeeper* keeper = KeeperOf(view);
    if (!keeper || keeper->keptUpper < 0)
        return;
    keeper->keptUpper = -1;
    if (keeper->idle)
        g_source_remove(keeper->idle);
    keeper->idle = 0;
    GtkAdjustment* vertical = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view));
    if (!vertical || gtk_adjustment_get_upper(vertical) == keeper->realUpper)
        return;
    const double value = gtk_adjustment_get_value(vertical);
    gtk_adjustment_set_upper(vertical, keeper->realUpper);
    gtk_adjustment_set_value(vertical, value); // back within the text
}

// The view sets its scroll range from what it has laid out: lengthened
// again, so that the view can keep its top line in place.
void OnRangeChanged(GtkAdjustment* vertical, gpointer data)
{
    GtkTextView* view = GTK_TEXT_VIEW(data);
    RangeKeeper* keeper = KeeperOf(view);
    const double upper = gtk_adjustment_get_upper(vertical);
    if (!keeper || keeper->keptUpper < 0 || upper == keeper->keptUpper)
        return;
    keeper->realUpper = upper;
    keeper->keptUpper = upper + kRangeSlack;
    gtk_adjustment_set_upper(vertical, keeper->keptUpper);
}

// The view lays out its text in idle moments at a higher priority: this
// runs once it has laid out all of it.
gboolean OnLaidOut(gpointer data)
{
    GtkTextView* view = GTK_TEXT_VIEW(data);
    if (RangeKeeper* keeper = KeeperOf(view))
        keeper->idle = 0;
    StopKeepingRange(view);
    return G_SOURCE_REMOVE;
}

void KeepRange(GtkTextView* view)
{
    GtkAdjustment* vertical = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view));
    if (!vertical)
        return;
    RangeKeeper* keeper = KeeperOf(view);
    if (!keeper) {
        keeper = new RangeKeeper;
        g_object_set_data_full(G_OBJECT(view), kKeeperKey, keeper, [](gpointer data) {
            auto* keeper = static_cast<RangeKeeper*>(data);
            if (keeper->idle)
                g_source_remove(keeper->idle);
            delete keeper;
        });
        g_signal_connect_object(vertical, "changed", G_CALLBACK(OnRangeChanged), view,
                                GConnectFlags(0));
    }
    if (!keeper->idle)
        keeper->idle = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, OnLaidOut, view, nullptr);
    if (keeper->keptUpper < 0) {
        keeper->keptUpper = 0; // kept from now on
        OnRangeChanged(vertical, view);
    }
}

bool IsLaidOut(GtkTextView* view, const GtkTextIter& at)
{
    int y = 0, height = 0;
    gtk_text_view_get_line_yrange(view, &at, &y, &height);
    return height > 0;
}

// Asks the view to lay out the lines around `target`: its own scroll to a
// mark lays out two pages above and below the mark, when the view next
// validates its layout, before the next frame. A mark shown and hidden again
// makes it validate. (It also starts gliding to the mark, to the top of the
// view or as little as needed, as the placement at the next frame does,
// which ends the glide.)
void AskForLayoutAround(GtkTextView* view, const GtkTextIter& target, bool toTop)
{
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextMark* mark = gtk_text_buffer_get_mark(buffer, kTargetMark);
    if (mark)
        gtk_text_buffer_move_mark(buffer, mark, &target);
    else
        mark = gtk_text_buffer_create_mark(buffer, kTargetMark, &target, TRUE);
    gtk_text_view_scroll_to_mark(view, mark, 0, toTop, 0, 0);
    gtk_text_mark_set_visible(mark, TRUE);
    gtk_text_mark_set_visible(mark, FALSE);
    KeepRange(view);
}

GtkTextIter TargetOf(GtkTextView* view, const PendingScroll& pending)
{
    return pending.topLine >= 0 ? IterAtLine(view, pending.topLine)
                                : IterAtOffset(view, pending.position);
}

// Has the view lay out the lines around the target first when they are far
// down and not laid out yet; true when it was asked to.
bool LayOutAroundFirst(GtkTextView* view, const PendingScroll& pending)
{
    const GtkTextIter target = TargetOf(view, pending);
    if (gtk_text_iter_get_line(&target) < kFarLine || IsLaidOut(view, target))
        return false;
    AskForLayoutAround(view, target, pending.topLine >= 0);
    return true;
}

// Puts the target in place from the view's present geometry (without the
// view's animation, which a later layout would overtake); true when it is
// where it should be.
bool PutInPlace(GtkTextView* view, const PendingScroll& pending)
{
    GtkAdjustment* vertical = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view));
    if (pending.topLine >= 0) {
        if (TopLine(view) == pending.topLine)
            return true;
        const GtkTextIter at = IterAtLine(view, pending.topLine);
        int y = 0, height = 0;
        gtk_text_view_get_line_yrange(view, &at, &y, &height);
        if (height <= 0 || !vertical)
            return false; // not laid out yet
        // A line near the end goes as far up as it can, once the view has
        // laid out the lines below it: they are less than a page then.
        const double lowest = LowestPosition(view, vertical);
        if (y > lowest) {
            if (!IsLaidOutFrom(view, at, static_cast<int>(gtk_adjustment_get_page_size(vertical))))
                return false;
            gtk_adjustment_set_value(vertical, lowest);
            return true;
        }
        gtk_adjustment_set_value(vertical, y);
        return TopLine(view) == pending.topLine;
    }
    const GtkTextIter at = IterAtOffset(view, pending.position);
    if (IsShown(view, at))
        return true;
    int y = 0, height = 0;
    gtk_text_view_get_line_yrange(view, &at, &y, &height);
    if (height <= 0 || !vertical ||
        y + height > LowestPosition(view, vertical) + gtk_adjustment_get_page_size(vertical))
        return false; // not laid out that far yet
    GdkRectangle location;
    gtk_text_view_get_iter_location(view, &at, &location);
    ShowRange(vertical, location.y, std::max(location.height, 1));
    ShowRange(gtk_scrollable_get_hadjustment(GTK_SCROLLABLE(view)), location.x,
              std::max(location.width, 1));
    return IsShown(view, at);
}

// Two screens of the view's present size around the waiting target. A
// view that took a new width (shown after its note was loaded while hidden,
// or grown) drops the layout of every line and draws in the same frame:
// without this it would draw through thousands of lines it had not laid out.
void LayOutAroundTarget(GtkTextView* view, const PendingScroll& pending)
{
    GdkRectangle visible;
    gtk_text_view_get_visible_rect(view, &visible);
    LayOutAround(view, TargetOf(view, pending), kScreensAroundTarget * visible.height,
                 kScreensAroundTarget * visible.height);
}

// After the view's new size is set and before it draws.
void OnSizeAllocate(GtkWidget* widget, GdkRectangle* /*allocation*/, gpointer /*data*/)
{
    GtkTextView* view = GTK_TEXT_VIEW(widget);
    const PendingScroll* pending = PendingOf(view);
    if (IsPending(pending) && pending->laidOutFirst)
        LayOutAroundTarget(view, *pending);
}

gboolean OnTick(GtkWidget* widget, GdkFrameClock* /*clock*/, gpointer /*data*/)
{
    GtkTextView* view = GTK_TEXT_VIEW(widget);
    PendingScroll* pending = PendingOf(view);
    if (!IsPending(pending)) {
        if (pending)
            pending->tick = 0;
        return G_SOURCE_REMOVE;
    }
    // Laid out around the target by the view's own scroll, which would glide
    // there through lines not laid out yet: put in place at the first frame.
    if (++pending->frames < kFramesBeforeFirstTry && !pending->laidOutFirst)
        return G_SOURCE_CONTINUE;
    if (pending->laidOutFirst) {
        GtkAdjustment* vertical = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view));
        if (vertical) // setting the position ends a glide
            gtk_adjustment_set_value(vertical, gtk_adjustment_get_value(vertical));
        const GtkTextIter target = TargetOf(view, *pending);
        if (!IsLaidOut(view, target)) // the view's scroll was taken over by another
            AskForLayoutAround(view, target, pending->topLine >= 0);
        // The view laid out around the target for the size it had when asked:
        // none at all while its window was hidden (a note loaded behind the
        // password prompt), less than a screen after it grew or wraps wider.
        LayOutAroundTarget(view, *pending);
    }
    const bool inPlace = PutInPlace(view, *pending);
    pending->holding = inPlace ? pending->holding + 1 : 0;
    // Once the whole text is laid out, nothing moves the view any more.
    const bool settled = inPlace && IsLaidOutToTheEnd(view);
    if (!settled && pending->holding < kFramesToHold && pending->frames < kMostFrames)
        return G_SOURCE_CONTINUE;

    pending->topLine = pending->position = -1;
    pending->tick = 0;
    return G_SOURCE_REMOVE;
}

// The view's own scroll that laid out around a target is not wanted any
// more: it is stopped where it is, and a scroll to a place in view takes its
// turn (the view keeps only the last one asked for).
void WithdrawLayoutRequest(GtkTextView* view)
{
    GtkAdjustment* vertical = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view));
    GtkTextMark* mark = gtk_text_buffer_get_mark(gtk_text_view_get_buffer(view), kTargetMark);
    if (!vertical || !mark)
        return;
    gtk_adjustment_set_value(vertical, gtk_adjustment_get_value(vertical));
    GdkRectangle visible;
    gtk_text_view_get_visible_rect(view, &visible);
    GtkTextIter middle; // the text's start when nothing is laid out yet, as the view shows it
    gtk_text_view_get_iter_at_location(view, &middle, visible.x, visible.y + visible.height / 2);
    if (!IsLaidOut(view, middle))
        gtk_text_buffer_get_start_iter(gtk_text_view_get_buffer(view), &middle);
    gtk_text_buffer_move_mark(gtk_text_view_get_buffer(view), mark, &middle);
    gtk_text_view_scroll_to_mark(view, mark, 0, FALSE, 0, 0);
}

gboolean OnUserInput(GtkWidget* widget, GdkEvent* /*event*/, gpointer /*data*/)
{
    GtkTextView* view = GTK_TEXT_VIEW(widget);
    if (PendingScroll* pending = PendingOf(view)) {
        if (IsPending(pending) && pending->laidOutFirst)
            WithdrawLayoutRequest(view);
        pending->topLine = pending->position = -1;
    }
    return FALSE; // the view handles the input as always
}

// Texts this short are measured at once to see whether they fit the view.
const int kMostCharsToMeasure = 8000;

// The whole text fits the visible area with room to spare, so it shows from
// its first line whatever is asked for and there is nothing to wait for.
// Measured with the view's own font, width and wrapping, as one layout:
// about a millisecond for a few thousand characters.
bool FitsTheView(GtkTextView* view)
{
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    if (gtk_text_buffer_get_char_count(buffer) > kMostCharsToMeasure ||
        !gtk_widget_get_realized(GTK_WIDGET(view)))
        return false;
    GdkRectangle visible;
    gtk_text_view_get_visible_rect(view, &visible);
    const int width =
        visible.width - gtk_text_view_get_left_margin(view) - gtk_text_view_get_right_margin(view);
    if (width < 50 || visible.height < 50)
        return false; // not given its size yet
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
    PangoLayout* layout = gtk_widget_create_pango_layout(GTK_WIDGET(view), text);
    g_free(text);
    const bool wraps = gtk_text_view_get_wrap_mode(view) != GTK_WRAP_NONE;
    if (wraps) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    int textWidth = 0, textHeight = 0;
    pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
    const int lines = pango_layout_get_line_count(layout);
    g_object_unref(layout);
    // Room for one more line, for what the view adds that a plain layout
    // does not (spacing, the caret's place after a last line feed).
    const int lineHeight = lines > 0 ? textHeight / lines + 1 : textHeight;
    return textHeight + 2 * lineHeight <= visible.height && (wraps || textWidth < width);
}

// Keeps `topLine` or `position` (the other one -1) pending for the view.
void Schedule(GtkTextView* view, int topLine, int position)
{
    PendingScroll* pending = PendingOf(view);
    if (!pending) {
        pending = new PendingScroll;
        g_object_set_data_full(G_OBJECT(view), kPendingKey, pending,
                               [](gpointer data) { delete static_cast<PendingScroll*>(data); });
        for (const char* signal : {"key-press-event", "button-press-event", "scroll-event"})
            g_signal_connect(view, signal, G_CALLBACK(OnUserInput), nullptr);
        g_signal_connect_after(view, "size-allocate", G_CALLBACK(OnSizeAllocate), nullptr);
    }
    if (position >= 0)
        pending->knownTopLine = IsPending(pending) ? (pending->topLine >= 0 ? pending->topLine
                                                                            : pending->knownTopLine)
                                                   : std::max(TopLine(view), 0);
    pending->topLine = topLine;
    pending->position = position;
    pending->frames = pending->holding = 0;
    pending->laidOutFirst = LayOutAroundFirst(view, *pending);
    if (!pending->tick)
        pending->tick = gtk_widget_add_tick_callback(GTK_WIDGET(view), OnTick, nullptr, nullptr);
}

void ScrollChars(GtkTextView* view, int chars)
{
    GtkAdjustment* adjustment = gtk_scrollable_get_hadjustment(GTK_SCROLLABLE(view));
    if (!adjustment)
        return;
    PangoContext* context = gtk_widget_get_pango_context(GTK_WIDGET(view));
    PangoFontMetrics* metrics =
        pango_context_get_metrics(context, pango_context_get_font_description(context), nullptr);
    const double charWidth =
        pango_font_metrics_get_approximate_char_width(metrics) / double(PANGO_SCALE);
    pango_font_metrics_unref(metrics);
    gtk_adjustment_set_value(adjustment, gtk_adjustment_get_value(adjustment) + chars * charWidth);
}
} // namespace

int FirstVisibleLine(wxTextCtrl& ctrl)
{
    GtkTextView* view = TextViewOf(ctrl);
    if (!view)
        return 0;
    if (const PendingScroll* pending = PendingOf(view); IsPending(pending))
        return pending->topLine >= 0 ? pending->topLine : pending->knownTopLine;
    return std::max(TopLine(view), 0);
}

bool ReplaceText(wxTextCtrl& ctrl, const wxString& text)
{
    GtkTextView* view = TextViewOf(ctrl);
    if (!view)
        return false;
    // Replaced in the buffer the view shows: a buffer taken away from its
    // view and given back while the view is still laying out an earlier text
    // leaves the view with lines it never lays out.
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    StopKeepingRange(view); // the view sets its range anew for the new text
    SetTextWithSoftBreaks(ctrl, text);
    if (!LayOutShortText(view))
        LayOutFirstScreens(view);
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(buffer, &start);
    gtk_text_buffer_place_cursor(buffer, &start);
    ScrollToTop(ctrl);
    return true;
}

void ScrollToTop(wxTextCtrl& ctrl)
{
    GtkTextView* view = TextViewOf(ctrl);
    if (!view)
        return;
    for (GtkAdjustment* adjustment : {gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view)),
                                      gtk_scrollable_get_hadjustment(GTK_SCROLLABLE(view))}) {
        if (adjustment)
            gtk_adjustment_set_value(adjustment, gtk_adjustment_get_lower(adjustment));
    }
    // The view may still hold the old text's layout; a text that fits it, or
    // one laid out whole already, needs no scrolling at all.
    if (IsLaidOutToTheEnd(view) || FitsTheView(view)) {
        if (PendingScroll* pending = PendingOf(view))
            pending->topLine = pending->position = -1;
        return;
    }
    Schedule(view, 0, -1);
}

void ScrollLines(wxTextCtrl& ctrl, int lines, int chars)
{
    GtkTextView* view = TextViewOf(ctrl);
    if (!view)
        return;
    if (lines != 0 && !(FirstVisibleLine(ctrl) == 0 && FitsTheView(view))) {
        const int lineCount = gtk_text_buffer_get_line_count(gtk_text_view_get_buffer(view));
        Schedule(view, std::clamp(FirstVisibleLine(ctrl) + lines, 0, lineCount - 1), -1);
    }
    if (chars != 0)
        ScrollChars(view, chars);
}

bool IsScrollPending(wxTextCtrl& ctrl)
{
    GtkTextView* view = TextViewOf(ctrl);
    return view && IsPending(PendingOf(view));
}

void ShowPosition(wxTextCtrl& ctrl, long position)
{
    GtkTextView* view = TextViewOf(ctrl);
    if (!view)
        return;
    const int length = gtk_text_buffer_get_char_count(gtk_text_view_get_buffer(view));
    const int offset = static_cast<int>(std::clamp(position, 0L, static_cast<long>(length)));
    if (!IsScrollPending(ctrl) && IsLaidOutToTheEnd(view) && IsShown(view, IterAtOffset(view, offset)))
        return; // laid out whole, nothing moves it from where it is shown
    if (!IsScrollPending(ctrl) && FirstVisibleLine(ctrl) == 0 && FitsTheView(view))
        return; // every position is in view already
    Schedule(view, -1, offset);
}
} // namespace Platform
