#include "Platform/MenuBarShield.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include <gtk/gtk.h>

namespace Platform
{
namespace
{
// Runs after the frame has laid out its children, the menu bar hidden.
void OnFrameAllocated(GtkWidget* window, GdkRectangle* allocation, gpointer data)
{
    GtkWidget* menuBar = GTK_WIDGET(data);
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_width(menuBar, &minimum, &natural);
    if (!gtk_widget_get_mapped(window) || allocation->width < minimum)
        return;
    g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(OnFrameAllocated),
                                         data);
    gtk_widget_show(menuBar);
}
} // namespace

void ShowMenuBarOnceLaidOut(wxFrame& frame)
{
    wxMenuBar* bar = frame.GetMenuBar();
    GtkWidget* window = frame.GetHandle();
    if (!bar || !window || gtk_widget_get_mapped(window))
        return;
    GtkWidget* menuBar = bar->GetHandle();
    gtk_widget_hide(menuBar);
    g_signal_connect_after(window, "size-allocate", G_CALLBACK(OnFrameAllocated), menuBar);
}
} // namespace Platform
