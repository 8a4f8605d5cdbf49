/*
 * Inspects and drives X windows for tests in three ways: by running xdotool, xprop and xwininfo
 * through RunCommand and parsing their text, by opening short-lived X connections of its own for
 * client messages, and by reading properties through GDK's connection. Waiting on a separate
 * connection for a ping's or frame request's answer shows that what was sent before has been
 * handled. WaitUntil polls each check against a deadline.
 */
#include "support/XWindows.h"

#include "support/ProgramRun.h"

#include <wx/app.h>
#include <wx/regex.h>
#include <wx/tokenzr.h>

#include <wx/window.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace XWindows
{
bool WaitUntil(const std::function<bool()>& condition, double seconds)
{
    // The deadline is in whole milliseconds, so 2.5 seconds gives 2500. The condition is tried
    // before the deadline is checked, so a condition that already holds succeeds even with 0
    // seconds.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Handles this process's pending events so its own windows keep answering while the test
        // waits.
        if (wxTheApp)
            wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

unsigned long FindWindow(pid_t pid, const wxString& title, bool onlyVisible)
{
    // xdotool matches titles in WM_NAME only, which GTK leaves out for
    // titles outside Latin-1; so the titles are matched here.
    const wxRegEx pattern(title.empty() ? wxString(".*") : title, wxRE_ADVANCED);
    // xdotool prints one window id per line, and timeout ends a hung run after 10 seconds. With
    // stderr discarded, a failure leaves no lines and the result is 0.
    wxStringTokenizer lines(RunCommand(wxString::Format("timeout 10 xdotool search %s--pid %d 2>/dev/null",
                                                        onlyVisible ? "--onlyvisible " : "",
                                                        static_cast<int>(pid))),
                            "\n");
    while (lines.HasMoreTokens()) {
        unsigned long id = 0;
        // Lines that are not numbers are skipped. Matches searches anywhere in the title, so the
        // pattern Save also accepts Save As unless it is anchored.
        if (lines.GetNextToken().ToULong(&id) && (title.empty() || pattern.Matches(Title(id))))
            return id;
    }
    return 0;
}

unsigned long WaitForWindow(pid_t pid, const wxString& title, double seconds)
{
    unsigned long id = 0;
    return WaitUntil([&] { return (id = FindWindow(pid, title)) != 0; }, seconds) ? id : 0;
}

wxString Title(unsigned long window)
{
    // _NET_WM_NAME(UTF8_STRING) = "title"
    const wxString line =
        RunCommand(wxString::Format("LC_ALL=C.UTF-8 timeout 10 xprop -id %lu -notype _NET_WM_NAME 2>/dev/null", window));
    // The title is the text between the first and last double quote; without the property there
    // are no quotes and the title is empty.
    const int start = line.Find('"');
    const int end = line.Find('"', true);
    return start != wxNOT_FOUND && end > start ? line.Mid(start + 1, end - start - 1) : wxString();
}

unsigned long ActiveWindow()
{
    unsigned long id = 0;
    RunCommand("timeout 10 xdotool getactivewindow 2>/dev/null").Trim().ToULong(&id);
    return id;
}

bool IsHidden(unsigned long window)
{
    const wxString state = RunCommand(wxString::Format("timeout 10 xprop -id %lu _NET_WM_STATE 2>/dev/null", window));
    const wxString map = RunCommand(wxString::Format("timeout 10 xwininfo -id %lu 2>/dev/null", window));
    // For an unknown id both commands print nothing, so the window counts as hidden. IsViewable is
    // also missing while an ancestor of the window is unmapped.
    return state.Contains("_NET_WM_STATE_HIDDEN") || !map.Contains("IsViewable");
}

void Minimize(unsigned long window)
{
    RunCommand(wxString::Format("timeout 10 xdotool windowminimize --sync %lu 2>/dev/null", window));
}

void PressKeys(unsigned long window, const wxString& keys)
{
    // --sync waits for the activation before typing, so the keys land in window. keys is inserted
    // unquoted, so space-separated names such as ctrl+a Return are pressed in turn.
    RunCommand(wxString::Format("timeout 10 xdotool windowactivate --sync %lu key --clearmodifiers %s 2>/dev/null",
                                window, keys));
}
namespace
{
/// Reads the events of `display` until one is `wanted`; false after `seconds`.
bool WaitForEvent(Display* display, const std::function<bool(const XEvent&)>& wanted,
                  double seconds)
{
    return WaitUntil(
        [&] {
            // Reads only what is already queued, so it never blocks. Unwanted events are dropped,
            // and those behind a wanted one stay queued.
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (wanted(event))
                    return true;
            }
            return false;
        },
        seconds);
}
} // namespace

namespace
{
// The toolkit answers a ping as it reads it, in turn with the input before
// it, by sending it back to the root window: whoever listens there for
// SubstructureNotify sees the answer.
void SendPing(Display* display, Window window, long stamp)
{
    // Sent to the window with an empty event mask, which delivers it to the client that created
    // the window.
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = XInternAtom(display, "_NET_WM_PING", False);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = window;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Every listener sees every answer: each ping of this process has its own stamp.
long NextStamp()
{
    // Counts from 1 across all pings of this process, so no two pings share a stamp.
    static long stamp = 0;
    return ++stamp;
}

bool IsPingAnswer(Display* display, const XEvent& reply, long stamp)
{
    return reply.type == ClientMessage &&
           reply.xclient.message_type == XInternAtom(display, "WM_PROTOCOLS", False) &&
           static_cast<Atom>(reply.xclient.data.l[0]) ==
               XInternAtom(display, "_NET_WM_PING", False) &&
           reply.xclient.data.l[1] == stamp;
}
} // namespace

bool ReachedProgram(unsigned long window, double seconds)
{
    // Opened on DISPLAY as it is now, which may be a private display.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // Listening on the root starts before the ping is sent, so a fast answer cannot be missed.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    const long stamp = NextStamp();
    SendPing(display, window, stamp);
    const bool answered = WaitForEvent(
        display, [&](const XEvent& reply) { return IsPingAnswer(display, reply, stamp); }, seconds);
    XCloseDisplay(display);
    return answered;
}

void Close(unsigned long window)
{
    // Opened on DISPLAY as it is now, which may be a private display.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // asked for by a pager or tool, not the application
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // XCloseDisplay performs a final sync, so the queued close request reaches the server before
    // the connection goes.
    XCloseDisplay(display);
}

namespace
{
/// The 32-bit items of `property` on the X window of `topLevel`.
std::vector<long> Property(const wxWindow& topLevel, const char* property)
{
    GdkWindow* window = gtk_widget_get_window(topLevel.GetHandle());
    if (!window || !GDK_IS_X11_WINDOW(window))
        return {};
    Display* display = GDK_WINDOW_XDISPLAY(window);
    const Atom atom = XInternAtom(display, property, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    // Reads at most 16 items and cuts longer properties. A failed read, a missing property or a
    // format other than 32 leaves the result empty.
    if (XGetWindowProperty(display, GDK_WINDOW_XID(window), atom, 0, 16, False, AnyPropertyType,
                           &type, &format, &count, &remaining, &data) == Success &&
        format == 32 && data)
        items.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data)
        XFree(data);
    return items;
}
} // namespace

long ManagedState(const wxWindow& topLevel)
{
    const std::vector<long> state = Property(topLevel, "WM_STATE");
    return state.empty() ? -1 : state[0];
}

bool PlacedByWindowManager(const wxWindow& topLevel)
{
    return ManagedState(topLevel) == 1 && Property(topLevel, "_NET_FRAME_EXTENTS").size() == 4;
}

wxRect RectOnScreen(const wxWindow& topLevel)
{
    // left, right, top, bottom
    const std::vector<long> frame = Property(topLevel, "_NET_FRAME_EXTENTS");
    GdkWindow* window = gtk_widget_get_window(topLevel.GetHandle());
    if (ManagedState(topLevel) != 1 || frame.size() != 4 || !window)
        return {};
    Display* display = GDK_WINDOW_XDISPLAY(window);
    Window root = None, child = None;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    // XGetGeometry gives the client's size without the frame, but its x and y are relative to the
    // parent. XTranslateCoordinates overwrites them with the client's origin on the root.
    if (!XGetGeometry(display, GDK_WINDOW_XID(window), &root, &x, &y, &width, &height, &border,
                      &depth) ||
        !XTranslateCoordinates(display, GDK_WINDOW_XID(window), root, 0, 0, &x, &y, &child))
        return {};
    // With extents 2, 2, 30, 2 and a 400x300 client at 100,130 on the root, the result is 98,100
    // size 404x332.
    return wxRect(x - frame[0], y - frame[2], width + frame[0] + frame[1],
                  height + frame[2] + frame[3]);
}

bool ShownAsItSays(const wxWindow& topLevel)
{
    const wxRect onScreen = RectOnScreen(topLevel);
    return !onScreen.IsEmpty() && topLevel.GetRect() == onScreen;
}

wxSize InsideOnScreen(const wxWindow& topLevel)
{
    GtkWidget* widget = topLevel.GetHandle();
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    if (ManagedState(topLevel) != 1 || !window || !GDK_IS_X11_WINDOW(window))
        return {};
    Window root = None;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), &root, &x, &y, &width,
                      &height, &border, &depth))
        return {};
    // Laid out by the toolkit at that size, or still on its way.
    const wxSize inside(width, height);
    // A size the window manager gave but GTK has not yet allocated yields an empty size rather
    // than one the controls are not laid out for.
    return gtk_widget_get_allocated_width(widget) == inside.x &&
                   gtk_widget_get_allocated_height(widget) == inside.y
               ? inside
               : wxSize();
}

bool LetGoByWindowManager(const wxWindow& topLevel)
{
    const std::vector<long> frame = Property(topLevel, "_NET_FRAME_EXTENTS");
    // all_of holds for an empty list, so a window without _NET_FRAME_EXTENTS counts as let go once
    // its state is not 1. Extents of four zeros count the same way.
    return ManagedState(topLevel) != 1 &&
           std::all_of(frame.begin(), frame.end(), [](long width) { return width == 0; });
}

bool ReachedThisProgram(const wxWindow& topLevel, double seconds)
{
    GdkWindow* window = gtk_widget_get_window(topLevel.GetHandle());
    if (!window || !GDK_IS_X11_WINDOW(window))
        return false;
    XFlush(GDK_WINDOW_XDISPLAY(window)); // what this program sent is on its way first
    return ReachedProgram(GDK_WINDOW_XID(window), seconds);
}

RoundTrips::RoundTrips(const wxWindow& topLevel)
{
    // For a window that is not on X11, display stays null and Done always returns false.
    GdkWindow* gdkWindow = gtk_widget_get_window(topLevel.GetHandle());
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
        return;
    window = GDK_WINDOW_XID(gdkWindow);
    // A connection of its own listens on the root, so answers are read here without taking events
    // from GDK's connection.
    Display* own = XOpenDisplay(nullptr);
    if (own)
        XSelectInput(own, DefaultRootWindow(own), SubstructureNotifyMask);
    display = own;
}

RoundTrips::~RoundTrips()
{
    if (display)
        XCloseDisplay(static_cast<Display*>(display));
}

bool RoundTrips::Done(int count)
{
    auto* own = static_cast<Display*>(display);
    if (!own)
        return false;
    // Events are read only while a ping awaits its answer, and each answer is counted once.
    while (outstanding && XPending(own)) {
        XEvent reply;
        XNextEvent(own, &reply);
        if (IsPingAnswer(own, reply, stamp)) {
            outstanding = false;
            ++answered;
        }
    }
    // For Done(2), the first call sends ping 1 and returns false. A call after its answer counts 1
    // and sends ping 2, and a call after that answer returns true. A count of 0 or less is true at
    // once.
    if (answered >= count)
        return true;
    if (!outstanding) {
        stamp = NextStamp();
        SendPing(own, window, stamp);
        outstanding = true;
    }
    return false;
}

bool WindowManagerCaughtUp(double seconds)
{
    // Opened on DISPLAY as it is now, which may be a private display.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window root = DefaultRootWindow(display);
    // A window of our own, never shown: the window manager answers the
    // request for its frame by setting a property on it, in turn with the
    // requests before it.
    XSetWindowAttributes attributes = {};
    attributes.event_mask = PropertyChangeMask;
    const Window probe = XCreateWindow(display, root, 0, 0, 10, 10, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWEventMask, &attributes);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = probe;
    event.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    event.xclient.format = 32;
    // Sent to the root with the substructure masks so the window manager receives it. Its write of
    // _NET_FRAME_EXTENTS on the probe arrives here as PropertyNotify.
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
    const bool answered = WaitForEvent(
        display,
        [&](const XEvent& reply) {
            return reply.type == PropertyNotify && reply.xproperty.window == probe &&
                   reply.xproperty.atom == extents;
        },
        seconds);
    XDestroyWindow(display, probe);
    XCloseDisplay(display);
    return answered;
}
} // namespace XWindows
