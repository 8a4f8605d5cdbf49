#include "support/ClaimedWindow.h"

#include <gdk/gdkx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
Display* XDisplay()
{
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_X11_DISPLAY(display) ? GDK_DISPLAY_XDISPLAY(display) : nullptr;
}
} // namespace

ClaimedWindow::ClaimedWindow(long pid)
{
    Display* display = XDisplay();
    if (!display)
        return;
    m_window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 40, 30, 0, 0, 0);
    const unsigned long owner = static_cast<unsigned long>(pid); // 32-bit items go as longs
    XChangeProperty(display, m_window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&owner), 1);
    XMapWindow(display, m_window);
    XFlush(display);
}

ClaimedWindow::~ClaimedWindow()
{
    Display* display = XDisplay();
    if (!display || !m_window)
        return;
    XDestroyWindow(display, m_window);
    XFlush(display);
}
