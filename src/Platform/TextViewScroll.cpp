#include "Platform/TextViewScroll.h"

#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include <algorithm>

// A text view only knows where its lines are once it has laid out a new text,
// which happens in its next frame, not when the text is set. A scroll asked
// for before that is kept with the view and carried out at the first frame
// whose layout has the line; until then the view reports it as its position.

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
    guint tick = 0;
};

const char* const kPendingKey = "tarnwick-pending-scroll";

PendingScroll* PendingOf(GtkTextView* view)
{
    return static_cast<PendingScroll*>(g_object_get_data(G_OBJECT(view), kPendingKey));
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

// The view has laid out the line of `at`.
bool IsLaidOut(GtkTextView* view, const GtkTextIter& at)
{
    int y = 0, height = 0;
    gtk_text_view_get_line_yrange(view, &at, &y, &height);
    return height > 0;
}

void PutLineAtTop(GtkTextView* view, int line)
{
    const GtkTextIter at = IterAtLine(view, line);
    int y = 0, height = 0;
    gtk_text_view_get_line_yrange(view, &at, &y, &height);
    if (GtkAdjustment* adjustment = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view)))
        gtk_adjustment_set_value(adjustment, y);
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

// From the view's own line geometry, as PutLineAtTop, so that both agree
// while the lines above are not measured yet.
void BringIntoView(GtkTextView* view, int position)
{
    const GtkTextIter at = IterAtOffset(view, position);
    int y = 0, height = 0;
    gtk_text_view_get_line_yrange(view, &at, &y, &height);
    ShowRange(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view)), y, height);
    GdkRectangle location;
    gtk_text_view_get_iter_location(view, &at, &location);
    ShowRange(gtk_scrollable_get_hadjustment(GTK_SCROLLABLE(view)), location.x,
              std::max(location.width, 1));
}

// Carries out what is pending; false while the view has no layout for it.
bool ApplyPending(GtkTextView* view, PendingScroll& pending)
{
    if (pending.topLine >= 0) {
        if (!IsLaidOut(view, IterAtLine(view, pending.topLine)))
            return false;
        PutLineAtTop(view, pending.topLine);
    } else if (pending.position >= 0) {
        if (!IsLaidOut(view, IterAtOffset(view, pending.position)))
            return false;
        BringIntoView(view, pending.position);
    }
    pending.topLine = pending.position = -1;
    return true;
}

gboolean OnTick(GtkWidget* widget, GdkFrameClock* /*clock*/, gpointer /*data*/)
{
    GtkTextView* view = GTK_TEXT_VIEW(widget);
    PendingScroll* pending = PendingOf(view);
    if (!pending)
        return G_SOURCE_REMOVE;
    if (!ApplyPending(view, *pending))
        return G_SOURCE_CONTINUE;
    pending->tick = 0;
    return G_SOURCE_REMOVE;
}

// Keeps `topLine` or `position` for the view and carries it out now when the
// view can (and `tryNow`), else at its next frames.
void Schedule(GtkTextView* view, int topLine, int position, bool tryNow = true)
{
    PendingScroll* pending = PendingOf(view);
    if (!pending) {
        pending = new PendingScroll;
        g_object_set_data_full(G_OBJECT(view), kPendingKey, pending,
                               [](gpointer data) { delete static_cast<PendingScroll*>(data); });
    }
    pending->topLine = topLine;
    pending->position = position;
    if (tryNow && ApplyPending(view, *pending))
        return;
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
    if (const PendingScroll* pending = PendingOf(view); pending && pending->topLine >= 0)
        return pending->topLine;
    GdkRectangle visible;
    gtk_text_view_get_visible_rect(view, &visible);
    GtkTextIter top;
    int lineTop = 0;
    gtk_text_view_get_line_at_y(view, &top, visible.y, &lineTop);
    int y = 0, height = 0;
    gtk_text_view_get_line_yrange(view, &top, &y, &height);
    // A line scrolled to the top may sit a few pixels below the edge of the
    // visible area: the first visible line is the first one mostly shown.
    if (lineTop + height - visible.y < height / 2)
        gtk_text_iter_forward_line(&top);
    return gtk_text_iter_get_line(&top);
}

bool ReplaceText(wxTextCtrl& ctrl, const wxString& text)
{
    GtkTextView* view = TextViewOf(ctrl);
    if (!view)
        return false;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    const wxScopedCharBuffer utf8 = text.utf8_str();
    gtk_text_buffer_set_text(buffer, utf8.data(), static_cast<gint>(utf8.length()));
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
    // The view may still hold an old layout (or, frozen, another buffer):
    // the top is made sure of once the new text is laid out.
    Schedule(view, 0, -1, false);
}

void ScrollLines(wxTextCtrl& ctrl, int lines, int chars)
{
    GtkTextView* view = TextViewOf(ctrl);
    if (!view)
        return;
    if (lines != 0) {
        const int lineCount = gtk_text_buffer_get_line_count(gtk_text_view_get_buffer(view));
        Schedule(view, std::clamp(FirstVisibleLine(ctrl) + lines, 0, lineCount - 1), -1);
    }
    if (chars != 0)
        ScrollChars(view, chars);
}

void ShowPosition(wxTextCtrl& ctrl, long position)
{
    GtkTextView* view = TextViewOf(ctrl);
    if (!view)
        return;
    const int length = gtk_text_buffer_get_char_count(gtk_text_view_get_buffer(view));
    Schedule(view, -1, static_cast<int>(std::clamp(position, 0L, static_cast<long>(length))));
}
} // namespace Platform
