#include "Platform/TextViewLayout.h"

// The text view's layout object has no public accessor; its interface is
// installed for such uses behind this switch.
#define GTK_TEXT_USE_INTERNAL_UNSUPPORTED_API
#include <gtk/gtk.h>
#include <gtk/gtktextlayout.h>

namespace Platform
{
namespace
{
// GTK 3 keeps the view's layout as the first member of its private part.
// Used only when it is a layout of the view's own buffer.
GtkTextLayout* LayoutOf(GtkTextView* view)
{
    if (!view->priv)
        return nullptr;
    GtkTextLayout* layout = *reinterpret_cast<GtkTextLayout**>(view->priv);
    if (!layout || !GTK_IS_TEXT_LAYOUT(layout) ||
        gtk_text_layout_get_buffer(layout) != gtk_text_view_get_buffer(view))
        return nullptr;
    return layout;
}
} // namespace

bool LayOutShortText(GtkTextView* view)
{
    if (!view || !gtk_widget_get_realized(GTK_WIDGET(view)) ||
        gtk_widget_get_allocated_width(GTK_WIDGET(view)) <= 1)
        return false; // the layout does not know its width yet
    if (gtk_text_buffer_get_char_count(gtk_text_view_get_buffer(view)) > kMostCharsToLayOutAtOnce)
        return false;
    GtkTextLayout* layout = LayoutOf(view);
    if (!layout)
        return false;
    // The view hears of every line laid out and takes its new height before
    // the next frame is drawn.
    gtk_text_layout_validate(layout, G_MAXINT);
    return gtk_text_layout_is_valid(layout);
}

void LayOutFirstScreens(GtkTextView* view)
{
    if (!view || !gtk_widget_get_realized(GTK_WIDGET(view)))
        return;
    GtkTextLayout* layout = LayoutOf(view);
    if (!layout)
        return;
    GdkRectangle visible;
    gtk_text_view_get_visible_rect(view, &visible);
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(gtk_text_view_get_buffer(view), &start);
    gtk_text_layout_validate_yrange(layout, &start, 0, kScreensLaidOutFirst * visible.height);
}

void LayOutAround(GtkTextView* view, const GtkTextIter& at, int above, int below)
{
    if (!view || !gtk_widget_get_realized(GTK_WIDGET(view)))
        return;
    GtkTextLayout* layout = LayoutOf(view);
    if (!layout)
        return;
    GtkTextIter anchor = at;
    gtk_text_layout_validate_yrange(layout, &anchor, -above, below);
}
} // namespace Platform
