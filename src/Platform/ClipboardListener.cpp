#include "Platform/ClipboardListener.h"

#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

wxDEFINE_EVENT(wxEVT_CLIPBOARD_CONTENT_CHANGED, wxThreadEvent);

namespace Platform
{
namespace
{
struct XFixes
{
    bool present = false;
    int eventBase = 0;
};

Display* XDisplay()
{
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_X11_DISPLAY(display) ? GDK_DISPLAY_XDISPLAY(display) : nullptr;
}

// Asked once per run, and only when first needed: never before the toolkit
// has opened its display.
const XFixes& QueryXFixes()
{
    static XFixes fixes;
    static bool asked = false;
    Display* display = XDisplay();
    if (!asked && display) {
        asked = true;
        int errorBase = 0;
        fixes.present = XFixesQueryExtension(display, &fixes.eventBase, &errorBase);
    }
    return fixes;
}

using Clock = std::chrono::steady_clock;
// How long an owner asked for its copy may leave the question unanswered
// (or, for a long text sent in parts, wait between two parts) before the
// copy counts as missed.
const std::chrono::milliseconds kAnswerTime(3000);

template <class Reply> struct Freed
{
    explicit Freed(Reply* r) : reply(r) {}
    ~Freed() { free(reply); }
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
    Reply* reply;
};

// For poll(): at least 0, and never early.
int MillisecondsUntil(Clock::time_point when)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now());
    return std::max<int>(0, static_cast<int>(left.count()) + 1);
}

xcb_atom_t Intern(xcb_connection_t* connection, const char* name)
{
    const Freed<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, strlen(name), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}
} // namespace

// Runs on a thread of its own, with a connection of its own: the window's
// thread may be busy for seconds (a long note being stored), and a copy must
// be asked for while its owner still holds it.
class ClipboardListener::Reader
{
public:
    explicit Reader(wxEvtHandler* sink);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool Ok() const { return thread.joinable(); }

private:
    /// A new owner of the clipboard, as announced.
    struct Announced
    {
        xcb_window_t owner;
        xcb_timestamp_t since;
    };

    bool Connect();
    void Run();
    void Handle(const xcb_generic_event_t& event);
    void HandleQueued();
    /// Asks the owner of the oldest copy announced for its text, when it
    /// still holds it; else that copy is missed.
    void AskNext();
    void ReadAnswer();
    /// Done with the copy asked for.
    void Finish();
    void Report(Copy copy, const wxString& text = wxString());

    wxEvtHandler* sink;
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    uint8_t selectionEvent = 0;
    xcb_atom_t clipboard = 0, utf8 = 0, incr = 0, property = 0;
    int wake[2] = {-1, -1};
    std::thread thread;

    // The thread's own.
    std::deque<Announced> announced;
    bool asking = false;
    Announced asked = {};
    bool inParts = false;
    std::string text;
    Clock::time_point deadline;
};

ClipboardListener::Reader::Reader(wxEvtHandler* target) : sink(target)
{
    if (Connect() && pipe(wake) == 0)
        thread = std::thread([this] { Run(); });
}

ClipboardListener::Reader::~Reader()
{
    if (thread.joinable()) {
        const char stop = 0;
        while (write(wake[1], &stop, 1) < 0 && errno == EINTR) {
        }
        thread.join();
    }
    for (int fd : wake)
        if (fd >= 0)
            close(fd);
    if (connection)
        xcb_disconnect(connection);
}

bool ClipboardListener::Reader::Connect()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return false;
    connection = xcb_connect(gdk_display_get_name(display), nullptr);
    if (xcb_connection_has_error(connection))
        return false;
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!fixes || !fixes->present)
        return false;
    selectionEvent = fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0),
                                        nullptr));
    clipboard = Intern(connection, "CLIPBOARD");
    utf8 = Intern(connection, "UTF8_STRING");
    incr = Intern(connection, "INCR");
    property = Intern(connection, "TARNWICK_CAPTURED");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen || !clipboard || !utf8 || !incr || !property)
        return false;
    window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_xfixes_select_selection_input(connection, screen->root, clipboard,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    return xcb_flush(connection) > 0 && !xcb_connection_has_error(connection);
}

void ClipboardListener::Reader::Run()
{
    pollfd watched[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {wake[0], POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            Handle(*event);
            free(event);
        }
        if (xcb_connection_has_error(connection))
            return; // the display went: the program learns it on its own connection
        if (asking && Clock::now() >= deadline) {
            Report(Missed);
            Finish();
        }
        if (!asking && !announced.empty()) {
            AskNext();
            continue;
        }
        if (poll(watched, 2, asking ? MillisecondsUntil(deadline) : -1) < 0 && errno != EINTR)
            return;
        if (watched[1].revents)
            return;
    }
}

void ClipboardListener::Reader::Handle(const xcb_generic_event_t& event)
{
    const uint8_t type = event.response_type & 0x7f;
    if (type == selectionEvent) {
        const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
        // Only a new owner brings new text: an owner that goes leaves the
        // clipboard empty.
        if (notify.subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER &&
            notify.selection == clipboard && notify.owner != XCB_NONE)
            announced.push_back({notify.owner, notify.selection_timestamp});
        return;
    }
    // Errors (type 0) are of no account: nothing asked here can fail but
    // for a window that went, which its notice tells.
    if (!asking)
        return;
    if (type == XCB_SELECTION_NOTIFY) {
        const auto& answer = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
        // An answer carries the time asked with; one to an earlier question
        // that was given up is not this one.
        if (answer.requestor != window || answer.selection != clipboard || inParts ||
            (answer.time != XCB_CURRENT_TIME && answer.time != asked.since))
            return;
        if (answer.property == XCB_NONE)
            Finish(); // no text on offer: nothing to report
        else
            ReadAnswer();
    } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (inParts && change.window == window && change.atom == property &&
            change.state == XCB_PROPERTY_NEW_VALUE)
            ReadAnswer();
    } else if (type == XCB_DESTROY_NOTIFY) {
        const auto& gone = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
        if (gone.window == asked.owner) {
            Report(Missed);
            Finish();
        }
    }
}

void ClipboardListener::Reader::HandleQueued()
{
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection)) {
        Handle(*event);
        free(event);
    }
}

void ClipboardListener::Reader::AskNext()
{
    const Announced next = announced.front();
    announced.pop_front();
    // Another copy came since: this one's owner no longer holds it.
    if (!announced.empty()) {
        Report(Missed);
        return;
    }
    // With the server held, no other program can take the clipboard between
    // the look at its owner and the question: the question goes to the owner
    // of this very copy. A change of owner before the look was announced
    // before its answer.
    xcb_grab_server(connection);
    const Freed<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, clipboard), nullptr));
    HandleQueued();
    const bool held = owner && owner->owner == next.owner && announced.empty();
    if (held) {
        // Its going tells that no answer will come.
        const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, next.owner, XCB_CW_EVENT_MASK, &events);
        xcb_convert_selection(connection, window, clipboard, utf8, property, next.since);
        asking = true;
        asked = next;
        deadline = Clock::now() + kAnswerTime;
    }
    xcb_ungrab_server(connection);
    xcb_flush(connection);
    if (!held)
        Report(Missed);
}

void ClipboardListener::Reader::ReadAnswer()
{
    // Read and deleted at once: the deletion asks the owner for the next
    // part of a long text.
    const Freed<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         UINT32_MAX / 4),
        nullptr));
    if (!reply) {
        Report(Missed);
        Finish();
        return;
    }
    if (!inParts && reply->type == incr) {
        inParts = true;
        deadline = Clock::now() + kAnswerTime;
        xcb_flush(connection);
        return;
    }
    const int length = xcb_get_property_value_length(reply.reply);
    text.append(static_cast<const char*>(xcb_get_property_value(reply.reply)),
                static_cast<size_t>(length));
    if (inParts && length > 0) {
        deadline = Clock::now() + kAnswerTime;
        xcb_flush(connection);
        return;
    }
    const wxString copied = wxString::FromUTF8(text.data(), text.size());
    Report(copied.empty() && !text.empty() ? NotReadable : TextCopied, copied);
    Finish();
}

void ClipboardListener::Reader::Finish()
{
    asking = false;
    inParts = false;
    text.clear();
    // What a given-up owner may still write is of no account.
    xcb_delete_property(connection, window, property);
    xcb_flush(connection);
}

void ClipboardListener::Reader::Report(Copy copy, const wxString& copied)
{
    auto* event = new wxThreadEvent(wxEVT_CLIPBOARD_CONTENT_CHANGED);
    event->SetInt(copy);
    event->SetString(copied);
    wxQueueEvent(sink, event);
}

ClipboardListener::ClipboardListener() = default;

ClipboardListener::~ClipboardListener() { Stop(); }

bool ClipboardListener::IsAvailable() { return QueryXFixes().present; }

bool ClipboardListener::Start(wxEvtHandler* sink)
{
    Stop();
    if (!sink || !IsAvailable())
        return false;
    reader = std::make_unique<Reader>(sink);
    if (!reader->Ok())
        reader.reset();
    return reader != nullptr;
}

void ClipboardListener::Stop() { reader.reset(); }
} // namespace Platform
