#include "Platform/ForegroundProgram.h"

#include <wx/filename.h>
#include <wx/window.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <climits>
#include <unistd.h>

namespace Platform
{
namespace
{
Display* XDisplay()
{
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_X11_DISPLAY(display) ? GDK_DISPLAY_XDISPLAY(display) : nullptr;
}

// One 32-bit item of a window property, or `fallback`. X errors (a window
// that has just gone) are trapped, not fatal.
unsigned long CardinalProperty(Display* display, Window window, const char* name, Atom type,
                               unsigned long fallback)
{
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None)
        return fallback;
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    gdk_x11_display_error_trap_push(gdkDisplay);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int rc = XGetWindowProperty(display, window, atom, 0, 1, False, type, &actualType,
                                      &format, &count, &remaining, &data);
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    unsigned long value = fallback;
    if (rc == Success && actualType == type && format == 32 && count == 1 && data)
        value = *reinterpret_cast<unsigned long*>(data); // 32-bit items come as longs
    if (data)
        XFree(data);
    return value;
}
} // namespace

WindowId ActiveWindow()
{
    Display* display = XDisplay();
    if (!display)
        return 0;
    return CardinalProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW,
                            0);
}

WindowId WindowIdOf(const wxWindow& window)
{
    GtkWidget* widget = window.GetHandle();
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
        return 0;
    return GDK_WINDOW_XID(gdkWindow);
}

wxString ProgramPathOfWindow(WindowId window)
{
    Display* display = XDisplay();
    if (!display || window == 0)
        return wxString();
    const unsigned long pid = CardinalProperty(display, window, "_NET_WM_PID", XA_CARDINAL, 0);
    if (pid == 0)
        return wxString();
    char path[PATH_MAX];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t length = readlink(link.c_str(), path, sizeof(path) - 1);
    if (length <= 0)
        return wxString();
    return wxString::FromUTF8(path, static_cast<size_t>(length));
}

wxString ForegroundProgramPath() { return ProgramPathOfWindow(ActiveWindow()); }

bool ProcessesWithWindows(std::set<long>& pids)
{
    pids.clear();
    Display* display = XDisplay();
    const Atom clientList = display ? XInternAtom(display, "_NET_CLIENT_LIST", True) : None;
    if (clientList == None)
        return false;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int rc = XGetWindowProperty(display, DefaultRootWindow(display), clientList, 0, 65536,
                                      False, XA_WINDOW, &actualType, &format, &count,
                                      &remaining, &data);
    const bool listed = rc == Success && actualType == XA_WINDOW && format == 32 && data;
    if (listed) {
        const auto* windows = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            if (const unsigned long pid =
                    CardinalProperty(display, windows[i], "_NET_WM_PID", XA_CARDINAL, 0))
                pids.insert(static_cast<long>(pid));
    }
    if (data)
        XFree(data);
    return listed;
}
} // namespace Platform
