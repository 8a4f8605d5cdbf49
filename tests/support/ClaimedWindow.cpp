/*
 * Makes a small mapped X window that carries an owner pid and an optional client-machine name as
 * properties. It can report the window's map state and whether the window manager framed it, and
 * it destroys the window on destruction. Each method looks up the default GDK display and does
 * nothing on a non-X11 display.
 */
#include "support/ClaimedWindow.h"

#include <gdk/gdkx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// Null when the default display is absent or not X11; the constructor then leaves m_window at 0,
// which Describe and the destructor test for.
Display* XDisplay()
{
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_X11_DISPLAY(display) ? GDK_DISPLAY_XDISPLAY(display) : nullptr;
}
} // namespace

ClaimedWindow::ClaimedWindow(long pid, const std::string& machine)
{
    Display* display = XDisplay();
    if (!display)
        return;
    // A 40×30 top-level window, a direct child of the root until a window manager reparents it.
    m_window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 40, 30, 0, 0, 0);
    const unsigned long owner = static_cast<unsigned long>(pid); // 32-bit items go as longs
    if (pid != 0)
        XChangeProperty(display, m_window, XInternAtom(display, "_NET_WM_PID", False),
                        XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&owner), 1);
    if (!machine.empty()) {
        XTextProperty text{};
        char* names[] = {const_cast<char*>(machine.c_str())};
        // The text property's value is allocated by Xlib and is freed once it has been set on the
        // window.
        if (XStringListToTextProperty(names, 1, &text)) {
            XSetWMClientMachine(display, m_window, &text);
            XFree(text.value);
        }
    }
    // Flushing sends the map request at once, so the window manager sees the window without
    // waiting for further Xlib calls.
    XMapWindow(display, m_window);
    XFlush(display);
}

std::string ClaimedWindow::Describe() const
{
    Display* display = XDisplay();
    if (!display || !m_window)
        return "no window was made";
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, m_window, &attributes))
        return "the window is gone";
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // Only the parent is needed; the list of children is freed at once.
    if (XQueryTree(display, m_window, &root, &parent, &children, &count) && children)
        XFree(children);
    const char* states[] = {"unmapped", "unviewable", "viewable"};
    // map_state is 0, 1 or 2 in that order, and the modulo keeps the index inside the array.
    return std::string("window ") + std::to_string(m_window) + " " +
           states[attributes.map_state % 3] +
           (parent == root ? ", not framed by the window manager" : ", framed");
}

ClaimedWindow::~ClaimedWindow()
{
    Display* display = XDisplay();
    if (!display || !m_window)
        return;
    XDestroyWindow(display, m_window);
    XFlush(display);
}
