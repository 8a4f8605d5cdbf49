#include "Platform/ClipboardListener.h"

#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <vector>

wxDEFINE_EVENT(wxEVT_CLIPBOARD_CONTENT_CHANGED, wxCommandEvent);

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

std::vector<wxEvtHandler*>& Sinks()
{
    static std::vector<wxEvtHandler*> sinks;
    return sinks;
}

GdkFilterReturn FilterSelection(GdkXEvent* xevent, GdkEvent* /*event*/, gpointer /*data*/)
{
    const XEvent* event = static_cast<const XEvent*>(xevent);
    if (event->type != QueryXFixes().eventBase + XFixesSelectionNotify)
        return GDK_FILTER_CONTINUE;
    // The toolkit asks for the same reports about PRIMARY (every text
    // selection): only the clipboard's count.
    const auto* notify = reinterpret_cast<const XFixesSelectionNotifyEvent*>(event);
    if (notify->selection != XInternAtom(notify->display, "CLIPBOARD", False))
        return GDK_FILTER_CONTINUE;
    // GTK's own clipboard asks for them too, once it has been used, on its
    // leader window: each change then comes twice, once for each window.
    // Only ours, on the root window, count.
    if (notify->window != DefaultRootWindow(notify->display))
        return GDK_FILTER_CONTINUE;
    // Only a new owner brings new text (the only reports asked for). When an
    // owner goes, the clipboard is empty: a look at it made later, when the
    // report is handled, would find the next owner's text and take it twice.
    if (notify->subtype != XFixesSetSelectionOwnerNotify || notify->owner == None)
        return GDK_FILTER_CONTINUE;
    for (wxEvtHandler* sink : Sinks()) {
        wxCommandEvent changed(wxEVT_CLIPBOARD_CONTENT_CHANGED);
        sink->AddPendingEvent(changed);
    }
    return GDK_FILTER_CONTINUE;
}

void SelectClipboardInput(Display* display, unsigned long mask)
{
    XFixesSelectSelectionInput(display, DefaultRootWindow(display),
                               XInternAtom(display, "CLIPBOARD", False), mask);
    XFlush(display);
}
} // namespace

ClipboardListener::~ClipboardListener() { Stop(); }

bool ClipboardListener::IsAvailable() { return QueryXFixes().present; }

bool ClipboardListener::Start(wxEvtHandler* newSink)
{
    Stop();
    Display* display = XDisplay();
    if (!display || !newSink || !IsAvailable())
        return false;
    if (Sinks().empty()) {
        gdk_window_add_filter(nullptr, FilterSelection, nullptr);
        SelectClipboardInput(display, XFixesSetSelectionOwnerNotifyMask);
    }
    sink = newSink;
    Sinks().push_back(sink);
    return true;
}

void ClipboardListener::Stop()
{
    if (!sink)
        return;
    auto& sinks = Sinks();
    sinks.erase(std::find(sinks.begin(), sinks.end(), sink));
    sink = nullptr;
    if (!sinks.empty())
        return;
    gdk_window_remove_filter(nullptr, FilterSelection, nullptr);
    if (Display* display = XDisplay())
        SelectClipboardInput(display, 0);
}
} // namespace Platform
