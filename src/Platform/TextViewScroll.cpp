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
    guint tick = 0;
};

const int kFramesBeforeFirstTry = 2; // the view lays out around the target first
const int kFramesToHold = 3;
const int kMostFrames = 300; // about five seconds: then it is given up

const char* const kPendingKey = "tarnwick-pending-scroll";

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

// The view's scroll range reaches `y`.
bool Reaches(GtkAdjustment* vertical, int y)
{
    return vertical &&
           y <= gtk_adjustment_get_upper(vertical) - gtk_adjustment_get_page_size(vertical);
}

// The view has laid out its whole text: the last line has its place below
// all others (a line not laid out yet sits at the top with no height).
bool IsLaidOutToTheEnd(GtkTextView* view)
{
    const int lineCount = gtk_text_buffer_get_line_count(gtk_text_view_get_buffer(view));
    const GtkTextIter last = IterAtLine(view, lineCount - 1);
    int y = 0, height = 0;
    gtk_text_view_get_line_yrange(view, &last, &y, &height);
    return height > 0 && y >= lineCount - 1;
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
        // Until the view's range reaches the line, the lines before it are
        // still being laid out; once the whole text is, a line near its end
        // goes as far up as it can.
        if (height <= 0 || !vertical)
            return false;
        if (!Reaches(vertical, y - height)) {
            if (!IsLaidOutToTheEnd(view))
                return false;
            gtk_adjustment_set_value(vertical, y);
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
    if (height <= 0 || !vertical || y + height > gtk_adjustment_get_upper(vertical))
        return false; // not laid out that far yet
    GdkRectangle location;
    gtk_text_view_get_iter_location(view, &at, &location);
    ShowRange(vertical, location.y, std::max(location.height, 1));
    ShowRange(gtk_scrollable_get_hadjustment(GTK_SCROLLABLE(view)), location.x,
              std::max(location.width, 1));
    return IsShown(view, at);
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
    if (++pending->frames < kFramesBeforeFirstTry)
        return G_SOURCE_CONTINUE;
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

gboolean OnUserInput(GtkWidget* widget, GdkEvent* /*event*/, gpointer /*data*/)
{
    if (PendingScroll* pending = PendingOf(GTK_TEXT_VIEW(widget)))
        pending->topLine = pending->position = -1;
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
    }
    if (position >= 0)
        pending->knownTopLine = IsPending(pending) ? (pending->topLine >= 0 ? pending->topLine
                                                                            : pending->knownTopLine)
                                                   : std::max(TopLine(view), 0);
    pending->topLine = topLine;
    pending->position = position;
    pending->frames = pending->holding = 0;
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
    SetTextWithSoftBreaks(ctrl, text);
    LayOutShortText(view);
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
