#include "Platform/GlobalHotKey.h"

#include "Platform/VirtualKeys.h"

#include <wx/weakref.h>
#include <wx/window.h>

#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <vector>

wxDEFINE_EVENT(wxEVT_GLOBAL_HOTKEY, wxCommandEvent);

namespace Platform
{
namespace
{
// A press that comes later than this after the previous one of a key that
// was never seen released is a new press whose release got lost, not the
// key's auto-repeat (which the X server sends every few dozen milliseconds
// after a delay of well under a second).
constexpr Time kLostReleaseGap = 1500;

struct Registration
{
    wxWeakRef<wxWindow> window;
    int id = 0;
    KeyCode keycode = 0;
    unsigned mask = 0;
    /// Pressed and not yet released: further presses are its auto-repeat.
    bool down = false;
    Time lastPress = 0;
};

// The modifier masks that depend on the keyboard's modifier map.
struct ModifierMasks
{
    unsigned alt = Mod1Mask;
    unsigned win = Mod4Mask;
    unsigned numLock = Mod2Mask;
};

std::vector<Registration>& Registrations()
{
    static std::vector<Registration> registrations;
    return registrations;
}

ModifierMasks masks;

GdkDisplay* X11GdkDisplay()
{
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_X11_DISPLAY(display) ? display : nullptr;
}

ModifierMasks ReadModifierMasks(Display* display)
{
    ModifierMasks result;
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map)
        return result;
    const auto maskOf = [&](KeySym sym) -> unsigned {
        const KeyCode code = XKeysymToKeycode(display, sym);
        for (int mod = 0; code && mod < 8; ++mod) {
            for (int k = 0; k < map->max_keypermod; ++k) {
                if (map->modifiermap[mod * map->max_keypermod + k] == code)
                    return 1u << mod;
            }
        }
        return 0;
    };
    if (const unsigned alt = maskOf(XK_Alt_L))
        result.alt = alt;
    if (const unsigned win = maskOf(XK_Super_L))
        result.win = win;
    if (const unsigned numLock = maskOf(XK_Num_Lock))
        result.numLock = numLock;
    XFreeModifiermap(map);
    return result;
}

// The combination with each state of Num Lock and Caps Lock.
std::vector<unsigned> LockVariants(unsigned mask)
{
    return {mask, mask | LockMask, mask | masks.numLock, mask | LockMask | masks.numLock};
}

void Ungrab(Display* display, const Registration& registration)
{
    for (const unsigned variant : LockVariants(registration.mask))
        XUngrabKey(display, registration.keycode, variant, DefaultRootWindow(display));
}

// Posts one event per press: the key's auto-repeat, and the same press seen
// twice, do not count again until the key has been released.
void HandleKey(Registration& registration, const XKeyEvent& key, bool press)
{
    if (!press) {
        registration.down = false;
        return;
    }
    const bool repeat = registration.down && key.time - registration.lastPress < kLostReleaseGap;
    registration.down = true;
    registration.lastPress = key.time;
    if (repeat || !registration.window)
        return;
    wxCommandEvent event(wxEVT_GLOBAL_HOTKEY, registration.id);
    event.SetExtraLong(static_cast<long>(key.time));
    registration.window->GetEventHandler()->AddPendingEvent(event);
}

GdkFilterReturn FilterKeys(GdkXEvent* xevent, GdkEvent* /*event*/, gpointer /*data*/)
{
    const XEvent* event = static_cast<const XEvent*>(xevent);
    if (event->type != KeyPress && event->type != KeyRelease)
        return GDK_FILTER_CONTINUE;
    const XKeyEvent& key = event->xkey;
    if (key.window != key.root)
        return GDK_FILTER_CONTINUE;
    const unsigned state = key.state & 0xFF & ~(LockMask | masks.numLock);
    for (Registration& registration : Registrations()) {
        if (registration.keycode != key.keycode)
            continue;
        // A release ends the press whatever modifiers are still held.
        if (event->type == KeyRelease || registration.mask == state) {
            HandleKey(registration, key, event->type == KeyPress);
            return GDK_FILTER_REMOVE;
        }
    }
    return GDK_FILTER_CONTINUE;
}

unsigned MaskFromFlags(unsigned flags)
{
    unsigned mask = 0;
    if (flags & kHotKeyAlt)
        mask |= masks.alt;
    if (flags & kHotKeyControl)
        mask |= ControlMask;
    if (flags & kHotKeyShift)
        mask |= ShiftMask;
    if (flags & kHotKeyWin)
        mask |= masks.win;
    return mask;
}

// Grabs every lock variant; X errors (BadAccess: another client holds one
// of them) are trapped, and a partial grab is undone.
bool Grab(GdkDisplay* gdkDisplay, const Registration& registration)
{
    Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
    gdk_x11_display_error_trap_push(gdkDisplay);
    for (const unsigned variant : LockVariants(registration.mask)) {
        XGrabKey(display, registration.keycode, variant, DefaultRootWindow(display), False,
                 GrabModeAsync, GrabModeAsync);
    }
    if (gdk_x11_display_error_trap_pop(gdkDisplay) == 0)
        return true;
    gdk_x11_display_error_trap_push(gdkDisplay);
    Ungrab(display, registration);
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    return false;
}

std::vector<Registration>::iterator FindRegistration(wxWindow* window, int id)
{
    auto& all = Registrations();
    return std::find_if(all.begin(), all.end(), [&](const Registration& registration) {
        return registration.id == id && registration.window.get() == window;
    });
}
} // namespace

bool RegisterGlobalHotKey(wxWindow* window, int id, unsigned flags, int keyCode)
{
    UnregisterGlobalHotKey(window, id);
    GdkDisplay* gdkDisplay = X11GdkDisplay();
    const VirtualKey* key = FindVirtualKey(keyCode);
    if (!gdkDisplay || !key || !window)
        return false;
    Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
    const KeySym keysym = XStringToKeysym(key->keysymName.c_str());
    Registration registration;
    registration.window = window;
    registration.id = id;
    registration.keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (registration.keycode == 0)
        return false;
    if (Registrations().empty()) {
        masks = ReadModifierMasks(display);
        gdk_window_add_filter(nullptr, FilterKeys, nullptr);
    }
    registration.mask = MaskFromFlags(flags);
    if (!Grab(gdkDisplay, registration)) {
        if (Registrations().empty())
            gdk_window_remove_filter(nullptr, FilterKeys, nullptr);
        return false;
    }
    Registrations().push_back(registration);
    return true;
}

bool UnregisterGlobalHotKey(wxWindow* window, int id)
{
    const auto found = FindRegistration(window, id);
    if (found == Registrations().end())
        return false;
    if (GdkDisplay* gdkDisplay = X11GdkDisplay()) {
        gdk_x11_display_error_trap_push(gdkDisplay);
        Ungrab(GDK_DISPLAY_XDISPLAY(gdkDisplay), *found);
        gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    }
    Registrations().erase(found);
    if (Registrations().empty())
        gdk_window_remove_filter(nullptr, FilterKeys, nullptr);
    return true;
}
} // namespace Platform
