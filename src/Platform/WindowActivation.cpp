/*
 * Presents a top-level window, stamped with the X server's time when it is an X11 window.
 */
#include "Platform/WindowActivation.h"

#include <wx/toplevel.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace Platform
{
void ActivateWindow(wxTopLevelWindow& window)
{
    GtkWidget* widget = window.GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget))
        return;
    // Kept where the window has no GDK window yet or is not on X11.
    guint32 stamp = GDK_CURRENT_TIME;
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (gdkWindow && GDK_IS_X11_WINDOW(gdkWindow))
        stamp = gdk_x11_get_server_time(gdkWindow);
    gtk_window_present_with_time(GTK_WINDOW(widget), stamp);
}
} // namespace Platform
