#include "Platform/WindowErrors.h"

#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h> // XESetWireToError, the per-display hook

#include <map>
#include <vector>

namespace Platform
{
namespace
{
using WireToError = Bool (*)(Display*, XErrorEvent*, xError*);

// The hooks that were in place before ours, by error code.
std::map<int, WireToError>& Previous()
{
    static std::map<int, WireToError> previous;
    return previous;
}

std::vector<std::function<bool(unsigned long)>>& Judges()
{
    static std::vector<std::function<bool(unsigned long)>> judges;
    return judges;
}

// What the toolkit was drawing with into a gone window fails after it: the
// pixmap of the window's size was never made, so the picture made from it is
// not either, and freeing both fails in turn. Those requests follow the
// failed one closely.
const unsigned long kFollowingRequests = 256;
unsigned long lastDropped = 0;
bool droppedAny = false;

bool AboutAGoneWindow(const XErrorEvent& error)
{
    if (error.error_code == BadWindow || error.error_code == BadDrawable)
        for (const auto& ofNoAccount : Judges())
            if (ofNoAccount(error.resourceid))
                return true;
    return false;
}

bool FollowsADroppedError(const XErrorEvent& error)
{
    return droppedAny && error.serial >= lastDropped &&
           error.serial - lastDropped <= kFollowingRequests;
}

// False drops the error; otherwise the hook that was there before decides.
Bool OnWireError(Display* display, XErrorEvent* error, xError* wire)
{
    if (AboutAGoneWindow(*error)) {
        droppedAny = true;
        lastDropped = error->serial;
        return False;
    }
    if (FollowsADroppedError(*error))
        return False;
    const WireToError previous = Previous()[error->error_code];
    return previous ? previous(display, error, wire) : True;
}

void HookInto(Display* display)
{
    static Display* hooked = nullptr;
    if (hooked == display)
        return;
    hooked = display;
    std::vector<int> codes = {BadWindow, BadDrawable, BadPixmap};
    int major = 0, firstEvent = 0, firstError = 0;
    if (XQueryExtension(display, "RENDER", &major, &firstEvent, &firstError))
        codes.push_back(firstError + 1); // the rendering extension's BadPicture
    for (int code : codes)
        Previous()[code] = XESetWireToError(display, code, OnWireError);
}
} // namespace

void DropWindowErrors(std::function<bool(unsigned long window)> ofNoAccount)
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return;
    HookInto(gdk_x11_display_get_xdisplay(display));
    Judges().push_back(std::move(ofNoAccount));
}
} // namespace Platform
