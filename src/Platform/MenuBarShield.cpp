#include "Platform/MenuBarShield.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include <gtk/gtk.h>

namespace Platform
{
namespace
{
// The width the bar needs for its titles. GTK tells nothing about a hidden
// widget's size, so the titles are asked one by one.
int TitlesWidth(GtkWidget* menuBar)
{
    int width = 0;
    gtk_container_foreach(
        GTK_CONTAINER(menuBar),
        [](GtkWidget* item, gpointer sum) {
            int minimum = 0, natural = 0;
            gtk_widget_get_preferred_width(item, &minimum, &natural);
            *static_cast<int*>(sum) += minimum;
        },
        &width);
    return width;
}

void ShowMenuBar(wxFrame& frame)
{
    wxMenuBar* bar = frame.GetMenuBar();
    if (!bar || !bar->GetHandle())
        return;
    gtk_widget_show(bar->GetHandle());
    // The frame keeps its size but its client area loses the bar's height:
    // the panes are laid out again in what is left.
    frame.SendSizeEvent();
}

// Runs after the frame has laid out its children, the menu bar hidden.
void OnFrameAllocated(GtkWidget* window, GdkRectangle* allocation, gpointer data)
{
    auto* frame = static_cast<wxFrame*>(data);
    wxMenuBar* bar = frame->GetMenuBar();
    if (!gtk_widget_get_mapped(window) || !bar ||
        allocation->width < TitlesWidth(bar->GetHandle()))
        return;
    g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(OnFrameAllocated),
                                         data);
    // Not from here: a widget shown while its window hands out the sizes
    // asks for room that the allocation under way never gives it, and the
    // bar would stay a pixel high until the window's next change of size.
    // Pending calls of a frame that is destroyed first are dropped with it.
    frame->CallAfter([frame] { ShowMenuBar(*frame); });
}
} // namespace

void ShowMenuBarOnceLaidOut(wxFrame& frame)
{
    wxMenuBar* bar = frame.GetMenuBar();
    GtkWidget* window = frame.GetHandle();
    if (!bar || !window || gtk_widget_get_mapped(window))
        return;
    gtk_widget_hide(bar->GetHandle());
    g_signal_connect_after(window, "size-allocate", G_CALLBACK(OnFrameAllocated), &frame);
}
} // namespace Platform
