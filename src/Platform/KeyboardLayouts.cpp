/*
 * Reads the keyboard layouts from the _XKB_RULES_NAMES property on the X root window.
 * KeyboardLayoutNames uses GDK's X connection when there is one, and otherwise opens and closes a
 * connection of its own. ParseXkbRulesNames skips the rules and model fields and splits the
 * layouts field on commas.
 */
#include "Platform/KeyboardLayouts.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Platform
{
namespace
{
// The root window property that the X server's keyboard extension keeps up to
// date with the configured layouts; read directly, no helper program.
std::string ReadRulesNames(Display* display)
{
    // Passing True only looks up an existing atom, so None means no client ever set the property.
    const Atom atom = XInternAtom(display, "_XKB_RULES_NAMES", True);
    if (atom == None)
        return std::string();
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // The length 4096 counts 32-bit units, so up to 16 KiB are read.
    const int rc = XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 4096,
                                      False, XA_STRING, &type, &format, &count, &remaining,
                                      &data);
    std::string raw;
    if (rc == Success && type == XA_STRING && format == 8 && data)
        raw.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return raw;
}
} // namespace

wxArrayString ParseXkbRulesNames(const std::string& raw)
{
    // Fields: rules, model, layouts, variants, options.
    size_t start = 0;
    // Example: for "evdev\0pc105\0us,ru\0" the two NULs sit at 5 and 11, so start ends at 12 and
    // the layouts are "us,ru".
    for (int field = 0; field < 2; ++field) {
        start = raw.find('\0', start);
        if (start == std::string::npos)
            return wxArrayString();
        ++start;
    }
    const size_t end = raw.find('\0', start);
    // When no NUL closes the field, npos takes the rest of the string.
    const std::string layouts = raw.substr(start, end == std::string::npos ? end : end - start);
    wxArrayString names;
    // The '\0' escape character turns escaping off, and the check below drops empty names left by
    // ",," or a trailing comma.
    for (const wxString& name : wxSplit(wxString::FromUTF8(layouts.c_str()), ',', '\0')) {
        if (!name.empty())
            names.Add(name);
    }
    return names;
}

wxArrayString KeyboardLayoutNames()
{
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (gdkDisplay && GDK_IS_X11_DISPLAY(gdkDisplay))
        return ParseXkbRulesNames(ReadRulesNames(GDK_DISPLAY_XDISPLAY(gdkDisplay)));
    // Before (or without) the toolkit's own connection.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return wxArrayString();
    const std::string raw = ReadRulesNames(display);
    XCloseDisplay(display);
    return ParseXkbRulesNames(raw);
}
} // namespace Platform
