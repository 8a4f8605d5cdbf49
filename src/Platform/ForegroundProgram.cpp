#include "Platform/ForegroundProgram.h"

#include <wx/filename.h>
#include <wx/window.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

#include <climits>
#include <string>
#include <strings.h>
#include <sys/utsname.h>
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

// The machine a window's program runs on, as the program named it
// (WM_CLIENT_MACHINE); empty when it did not say.
std::string ClientMachine(Display* display, Window window)
{
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    gdk_x11_display_error_trap_push(gdkDisplay);
    XTextProperty property{};
    const Status found = XGetWMClientMachine(display, window, &property);
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    std::string machine;
    if (found && property.value && property.format == 8)
        machine.assign(reinterpret_cast<const char*>(property.value), property.nitems);
    if (property.value)
        XFree(property.value);
    return machine;
}

// A program on another host may show its windows here (over ssh, say): its
// process ids are that host's, and the X server's local client for it is a
// forwarder, not the program.
bool RunsOnThisMachine(Display* display, Window window)
{
    const std::string machine = ClientMachine(display, window);
    utsname self{};
    if (machine.empty() || uname(&self) != 0)
        return true;
    return strcasecmp(machine.c_str(), self.nodename) == 0 ||
           strcasecmp(machine.c_str(), "localhost") == 0;
}

// The process of the X client that made `window`, as the X server knows it
// from the client's local connection (the X Resource extension); 0 for a
// client that came over the network, or a server without the extension.
long ClientProcess(Display* display, Window window)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Client ids came with version 1.2 of the extension.
    if (!XResQueryExtension(display, &eventBase, &errorBase) ||
        !XResQueryVersion(display, &major, &minor) || !(major > 1 || (major == 1 && minor >= 2)))
        return 0;
    XResClientIdSpec spec{window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* values = nullptr;
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    gdk_x11_display_error_trap_push(gdkDisplay);
    const Status status = XResQueryClientIds(display, 1, &spec, &count, &values);
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    long pid = 0;
    for (long i = 0; status == Success && i < count; ++i) {
        if (XResGetClientIdType(&values[i]) == XRES_CLIENT_ID_PID &&
            XResGetClientPid(&values[i]) > 0)
            pid = XResGetClientPid(&values[i]);
    }
    if (values)
        XResClientIdsDestroy(count, values);
    return pid;
}

// The local process that owns `window`: the one it names (_NET_WM_PID), else
// the one the X server knows for its client; 0 when the window belongs to
// another host or no process is known.
long ProcessOfWindow(Display* display, Window window)
{
    if (!RunsOnThisMachine(display, window))
        return 0;
    if (const unsigned long named =
            CardinalProperty(display, window, "_NET_WM_PID", XA_CARDINAL, 0))
        return static_cast<long>(named);
    return ClientProcess(display, window);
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
    const long pid = ProcessOfWindow(display, window);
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
            if (const long pid = ProcessOfWindow(display, windows[i]))
                pids.insert(pid);
    }
    if (data)
        XFree(data);
    return listed;
}
} // namespace Platform
