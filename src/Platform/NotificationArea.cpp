#include "Platform/NotificationArea.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <string>

namespace Platform
{
namespace
{
// The toolkit's status icon shows itself in a window of its own, a plug of
// this type that a notification area embeds (XEMBED).
std::vector<void*> TrayIconWindows()
{
    std::vector<void*> windows;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        if (GTK_IS_PLUG(item->data) &&
            g_strcmp0(G_OBJECT_TYPE_NAME(item->data), "GtkTrayIcon") == 0)
            windows.push_back(item->data);
    }
    g_list_free(toplevels);
    return windows;
}
} // namespace

bool HasNotificationArea()
{
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (!gdkDisplay || !GDK_IS_X11_DISPLAY(gdkDisplay))
        return false;
    Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
    const Atom selection = XInternAtom(display, name.c_str(), False);
    return XGetSelectionOwner(display, selection) != None;
}

struct TrayIconWatch::Callbacks
{
    static void EmbeddedChanged(GtkPlug* window, GParamSpec* /*spec*/, gpointer self)
    {
        static_cast<TrayIconWatch*>(self)->changed(gtk_plug_get_embedded(window));
    }
    // Not seen with the toolkit's own icon, which keeps its window for life;
    // a window destroyed from outside is an icon in no notification area.
    static void WindowGone(gpointer self, GObject* /*window*/)
    {
        auto* watch = static_cast<TrayIconWatch*>(self);
        watch->plug = nullptr;
        watch->changed(false);
    }
};

TrayIconWatch::TrayIconWatch() : existing(TrayIconWindows()) {}

TrayIconWatch::~TrayIconWatch()
{
    if (!plug)
        return;
    g_signal_handler_disconnect(plug, handler);
    g_object_weak_unref(G_OBJECT(plug), &Callbacks::WindowGone, this);
}

bool TrayIconWatch::Start(std::function<void(bool)> onChange)
{
    if (plug)
        return true;
    for (void* window : TrayIconWindows()) {
        if (std::find(existing.begin(), existing.end(), window) == existing.end()) {
            plug = window;
            break;
        }
    }
    existing.clear();
    if (!plug)
        return false;
    changed = std::move(onChange);
    handler = g_signal_connect(plug, "notify::embedded", G_CALLBACK(&Callbacks::EmbeddedChanged),
                               this);
    g_object_weak_ref(G_OBJECT(plug), &Callbacks::WindowGone, this);
    return true;
}
} // namespace Platform
