/*
 * Builds GDK key events by hand and passes them to GTK's main event handler, so a key reaches only
 * the given window. PressKeysIn turns the key string into a modifier mask and a keyval, waits for
 * the window to be mapped, then sends a press and a release.
 */
#include "support/KeyInjection.h"

#include "support/EventWait.h"

#include <gtest/gtest.h>

#include <wx/arrstr.h>
#include <wx/toplevel.h>

#include <gtk/gtk.h>

namespace
{
void Send(GtkWidget* toplevel, GdkEventType type, guint keyval, guint state)
{
    GdkWindow* window = gtk_widget_get_window(toplevel);
    GdkDisplay* display = gdk_window_get_display(window);
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(window));
    // Marked as not sent by another client, like a key that comes from the server.
    event->key.send_event = FALSE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.state = state;
    event->key.keyval = keyval;
    GdkKeymapKey* entries = nullptr;
    gint count = 0;
    // The hardware keycode and group are taken from the first keymap entry that gives this keyval.
    // With no entry they keep the values gdk_event_new gave them.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &entries,
                                          &count) &&
        count > 0) {
        event->key.hardware_keycode = static_cast<guint16>(entries[0].keycode);
        event->key.group = static_cast<guint8>(entries[0].group);
    }
    g_free(entries);
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    gtk_main_do_event(event);
    gdk_event_free(event);
}
} // namespace

void PressKeysIn(wxTopLevelWindow& window, const wxString& keys)
{
    // For example, "ctrl+shift+n" splits into ctrl, shift and n: every part but the last is a
    // modifier, unknown modifiers are ignored, and the last part names the key.
    const wxArrayString parts = wxSplit(keys, '+', '\0');
    guint state = 0;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const wxString modifier = parts[i].Lower();
        if (modifier == "ctrl")
            state |= GDK_CONTROL_MASK;
        else if (modifier == "alt")
            state |= GDK_MOD1_MASK;
        else if (modifier == "shift")
            state |= GDK_SHIFT_MASK;
    }
    guint keyval = gdk_keyval_from_name(parts.empty() ? "" : parts.back().utf8_str().data());
    // With shift held the keyval is made upper case, so n becomes N, as a typed shifted letter
    // arrives.
    if (state & GDK_SHIFT_MASK)
        keyval = gdk_keyval_to_upper(keyval);
    GtkWidget* toplevel = window.GetHandle();
    // The toolkit shows a new window once the window manager has answered;
    // GTK gives keys only to a window on the screen.
    if (!WaitFor([toplevel] { return toplevel && gtk_widget_get_mapped(toplevel); })) {
        ADD_FAILURE() << "the window for the key " << keys << " was not shown";
        return;
    }
    // An unknown key name gives GDK_KEY_VoidSymbol, and then nothing is sent.
    if (keyval == GDK_KEY_VoidSymbol || !gtk_widget_get_window(toplevel))
        return;
    Send(toplevel, GDK_KEY_PRESS, keyval, state);
    Send(toplevel, GDK_KEY_RELEASE, keyval, state);
}
