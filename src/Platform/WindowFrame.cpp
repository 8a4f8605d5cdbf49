#include "Platform/WindowFrame.h"

#include <wx/toplevel.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace Platform
{
namespace
{
GdkWindow* X11WindowOf(const wxTopLevelWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    return gdkWindow && GDK_IS_X11_WINDOW(gdkWindow) ? gdkWindow : nullptr;
}

/// The four items of _NET_FRAME_EXTENTS (left, right, top, bottom).
bool ReadExtents(Display* display, Window window, FrameExtents& extents)
{
    const Atom atom = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, window, atom, 0, 4, False, XA_CARDINAL, &type,
                                         &format, &count, &remaining, &data) == Success &&
                      type == XA_CARDINAL && format == 32 && count == 4 && data;
    if (read) {
        // 32-bit items come as longs.
        const long* items = reinterpret_cast<const long*>(data);
        extents.left = static_cast<int>(items[0]);
        extents.right = static_cast<int>(items[1]);
        extents.top = static_cast<int>(items[2]);
        extents.bottom = static_cast<int>(items[3]);
    }
    if (data)
        XFree(data);
    return read;
}
} // namespace

bool WindowFrame::IsToldByWindowManager() const
{
    GdkWindow* gdkWindow = X11WindowOf(window);
    return gdkWindow &&
           gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(gdkWindow),
                                               gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"));
}

bool WindowFrame::Measure(wxRect& inside, FrameExtents& extents) const
{
    GdkWindow* gdkWindow = X11WindowOf(window);
    if (!gdkWindow)
        return false;
    Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
    const Window xid = GDK_WINDOW_XID(gdkWindow);
    GdkDisplay* gdkDisplay = gdk_window_get_display(gdkWindow);
    // Errors (a window destroyed meanwhile) only mean that nothing is known.
    gdk_x11_display_error_trap_push(gdkDisplay);
    XWindowAttributes attributes;
    Window child = None;
    int x = 0, y = 0;
    // A window manager takes the frame away when a window is hidden (and may
    // tell it as empty): only a window on screen has the frame it had.
    const bool known = XGetWindowAttributes(display, xid, &attributes) &&
                       attributes.map_state == IsViewable && ReadExtents(display, xid, extents) &&
                       XTranslateCoordinates(display, xid, attributes.root, 0, 0, &x, &y, &child);
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    if (known)
        inside = wxRect(x, y, attributes.width, attributes.height);
    return known;
}

bool WindowFrame::GetOuterRect(wxRect& rect) const
{
    FrameExtents frame;
    wxRect inside;
    if (!Measure(inside, frame))
        return false;
    rect = frame.Around(inside);
    return true;
}

bool WindowFrame::Place(const wxRect& outer) const
{
    FrameExtents frame;
    wxRect inside;
    if (!Measure(inside, frame))
        return false;
    // Asked of the window itself, as a window manager's resize would be: the
    // toolkit sizes the window by the frame it believes in, which may still
    // be none, and follows what the window gets either way. With the default
    // gravity a position is the frame's top-left corner.
    GtkWindow* gtkWindow = GTK_WINDOW(window->GetHandle());
    gtk_window_resize(gtkWindow, std::max(1, outer.width - frame.left - frame.right),
                      std::max(1, outer.height - frame.top - frame.bottom));
    gtk_window_move(gtkWindow, outer.x, outer.y);
    return true;
}
} // namespace Platform
