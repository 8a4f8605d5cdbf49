/*
 * Acts as a clipboard owner on its own Xlib connection. The constructor claims the CLIPBOARD
 * selection for a 1×1 window. Answer replies to each SelectionRequest: a TARGETS request gets
 * TARGETS and the offered type, and a request for that type gets the stored bytes. Answer also
 * counts every request in m_questions, and requests for the type in m_reads. The wait methods pump
 * the connection's events through Answer until those counters show what they wait for, or until
 * their deadline. When the display cannot be opened, m_display stays null and every method returns
 * without doing anything.
 */
#include "support/ClipboardOwner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace
{
Display* X(void* display) { return static_cast<Display*>(display); }
} // namespace

ClipboardOwner::ClipboardOwner(const wxString& type, const std::string& data) : m_data(data)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    m_display = display;
    m_window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    m_clipboard = XInternAtom(display, "CLIPBOARD", False);
    m_targets = XInternAtom(display, "TARGETS", False);
    m_type = XInternAtom(display, type.utf8_str(), False);
    XSetSelectionOwner(display, m_clipboard, m_window, CurrentTime);
    // Taking the selection can fail silently, so ownership is read back rather than assumed.
    m_owns = XGetSelectionOwner(display, m_clipboard) == m_window;
    XFlush(display);
}

ClipboardOwner::~ClipboardOwner()
{
    if (!m_display)
        return;
    XDestroyWindow(X(m_display), m_window);
    XCloseDisplay(X(m_display));
}

bool ClipboardOwner::WaitUntilRead(double seconds)
{
    using Clock = std::chrono::steady_clock;
    // The wait is given in seconds; 2.5 becomes a 2500 ms deadline on a steady clock.
    const auto end = Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (m_display && m_reads == 0 && Clock::now() < end) {
        AnswerWaiting();
        // Sleeps only while nothing has been read, so the loop ends as soon as a read arrives.
        if (m_reads == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_reads > 0;
}

void ClipboardOwner::AnswerWaiting()
{
    while (m_display && XPending(X(m_display))) {
        XEvent event;
        XNextEvent(X(m_display), &event);
        if (event.type == SelectionRequest)
            Answer(&event.xselectionrequest);
    }
}

bool ClipboardOwner::WaitUntilLookedAt(double seconds)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    const auto quiet = std::chrono::milliseconds(500);
    auto lastQuestion = Clock::now();
    // Keeps answering until the deadline, or until at least one request came and 500 ms passed
    // without another. For example, TARGETS at 0 ms and the type at 100 ms end the wait near 600
    // ms.
    while (m_display && Clock::now() < end &&
           (m_questions == 0 || Clock::now() - lastQuestion < quiet)) {
        while (XPending(X(m_display))) {
            XEvent event;
            XNextEvent(X(m_display), &event);
            if (event.type != SelectionRequest)
                continue;
            const int before = m_questions;
            Answer(&event.xselectionrequest);
            if (m_questions != before)
                lastQuestion = Clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_questions > 0;
}

void ClipboardOwner::Answer(void* pending)
{
    const XSelectionRequestEvent& request = *static_cast<XSelectionRequestEvent*>(pending);
    XSelectionEvent reply = {};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None; // refused, unless answered below
    // A requestor that names no property gets the reply in a property named after the target.
    const Atom property = request.property != None ? request.property : request.target;
    ++m_questions;
    // The TARGETS reply lists two atoms, TARGETS itself and the one offered type, as format-32
    // data.
    if (request.target == m_targets) {
        const Atom offered[] = {m_targets, m_type};
        XChangeProperty(X(m_display), request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 2);
        reply.property = property;
    } else if (request.target == m_type) {
        // The read is counted before the answering check. After StopAnswering the request gets no
        // reply at all, so the requestor is left waiting as with a hung owner.
        ++m_reads;
        if (!m_answering)
            return;
        XChangeProperty(X(m_display), request.requestor, property, m_type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(m_data.data()),
                        static_cast<int>(m_data.size()));
        reply.property = property;
    }
    // Any other target keeps property None, which tells the requestor the conversion was refused.
    XSendEvent(X(m_display), request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(X(m_display));
}
