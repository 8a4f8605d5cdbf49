#include "Platform/WaitingWindows.h"

#include <wx/window.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>
#include <X11/extensions/XI2.h>

#include <poll.h>
#include <sys/socket.h>

namespace Platform
{
namespace
{
Display* XDisplayOfToolkit()
{
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_X11_DISPLAY(display) ? GDK_DISPLAY_XDISPLAY(display) : nullptr;
}

// What the reading of the events needs to know of the display, asked once:
// the X library's predicates may not ask the server anything.
struct Names
{
    Display* display = nullptr;
    int inputExtension = -1; ///< XInput's major opcode, -1 without it
    Atom protocols = None;
    Atom ping = None;
    Atom deleteWindow = None;
    Atom dragEnter = None;
    Atom dragPosition = None;
    Atom dragDrop = None;
};

const Names& NamesOf(Display* display)
{
    static Names names;
    if (names.display != display) {
        names = Names();
        names.display = display;
        int event = 0, error = 0;
        if (!XQueryExtension(display, "XInputExtension", &names.inputExtension, &event, &error))
            names.inputExtension = -1;
        names.protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        names.ping = XInternAtom(display, "_NET_WM_PING", False);
        names.deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        names.dragEnter = XInternAtom(display, "XdndEnter", False);
        names.dragPosition = XInternAtom(display, "XdndPosition", False);
        names.dragDrop = XInternAtom(display, "XdndDrop", False);
    }
    return names;
}

// The input that would start something: presses, and the motion that drags
// with a button the toolkit never saw go down. Releases reach the toolkit,
// which ends with them what began before the wait.
bool IsStartingInput(const XEvent& event, const Names& names)
{
    switch (event.type) {
    case KeyPress:
    case ButtonPress:
    case MotionNotify:
        return true;
    case GenericEvent:
        if (event.xgeneric.extension != names.inputExtension)
            return false;
        switch (event.xgeneric.evtype) {
        case XI_KeyPress:
        case XI_ButtonPress:
        case XI_Motion:
        case XI_TouchBegin:
        case XI_TouchUpdate:
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

bool IsPing(const XEvent& event, const Names& names)
{
    return event.type == ClientMessage && event.xclient.message_type == names.protocols &&
           static_cast<Atom>(event.xclient.data.l[0]) == names.ping &&
           event.xclient.window != DefaultRootWindow(event.xclient.display);
}

// The close button, and another program's drag offering its data: acted on
// once the wait is over, either would surprise.
bool IsRequestToDrop(const XEvent& event, const Names& names)
{
    if (event.type != ClientMessage)
        return false;
    const Atom type = event.xclient.message_type;
    if (type == names.protocols)
        return static_cast<Atom>(event.xclient.data.l[0]) == names.deleteWindow;
    return type == names.dragEnter || type == names.dragPosition || type == names.dragDrop;
}

Bool IsTaken(Display* /*display*/, XEvent* event, XPointer names)
{
    const auto& known = *reinterpret_cast<const Names*>(names);
    return IsPing(*event, known) || IsStartingInput(*event, known) ||
           IsRequestToDrop(*event, known);
}

// As the toolkit answers: the message goes back to the root window.
void AnswerPing(Display* display, const XEvent& ping)
{
    XEvent answer = ping;
    answer.xclient.window = DefaultRootWindow(display);
    XSendEvent(display, answer.xclient.window, False,
               SubstructureRedirectMask | SubstructureNotifyMask, &answer);
}
} // namespace

bool DisplayAnswers()
{
    Display* display = XDisplayOfToolkit();
    if (!display)
        return false;
    // The X library ends the process when it meets a broken connection (the
    // program's handler saves first, which it must not do inside a store
    // operation): a connection that has hung up is not read here.
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    if (poll(&connection, 1, 0) < 0 || (connection.revents & (POLLERR | POLLHUP | POLLNVAL)))
        return false;
    if (!(connection.revents & POLLIN))
        return true;
    char next = 0;
    return recv(connection.fd, &next, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

void AnswerWindowManagerOnly()
{
    if (!DisplayAnswers())
        return;
    Display* display = XDisplayOfToolkit();
    const Names& names = NamesOf(display);
    XEvent event;
    // Reads what has come, and takes out of the toolkit's queue what is
    // answered or dropped here; the rest stays queued as it came.
    bool answered = false;
    while (XCheckIfEvent(display, &event, IsTaken,
                         reinterpret_cast<XPointer>(const_cast<Names*>(&names)))) {
        if (IsPing(event, names)) {
            AnswerPing(display, event);
            answered = true;
        } else if (event.type == GenericEvent && XGetEventData(display, &event.xcookie)) {
            XFreeEventData(display, &event.xcookie);
        }
    }
    if (answered)
        XFlush(display);
}

void PaintNow(wxWindow& window)
{
    GtkWidget* widget = window.GetHandle();
    GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
    if (!top || !gtk_widget_get_mapped(top) || !DisplayAnswers())
        return;
    // What waits for the toolkit's next frame (a new part of the window, a
    // changed text) is laid out and drawn now: no next frame comes during
    // the wait.
    if (GTK_IS_CONTAINER(top))
        gtk_container_check_resize(GTK_CONTAINER(top));
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_process_updates(gtk_widget_get_window(top), TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gdk_display_flush(gtk_widget_get_display(top));
}
} // namespace Platform
