#include "Platform/OutsideDestruction.h"

#include "Platform/WindowErrors.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace Platform
{
namespace
{
wxDialog* DialogOf(GtkWidget* widget)
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->GetHandle() == widget)
            return dialog;
    }
    return nullptr;
}

// As the user's close button does: Cancel. The widgets stay, without the X
// windows they had: taken off the screen, they are made anew at the next show.
void EndAsCancel(wxDialog& dialog)
{
    const wxWeakRef<wxDialog> alive(&dialog);
    dialog.Close();
    if (!alive)
        return;
    if (dialog.IsModal())
        dialog.EndModal(wxID_CANCEL);
    GtkWidget* widget = dialog.GetHandle();
    if (!widget)
        return;
    if (dialog.IsShown())
        dialog.Hide();
    gtk_widget_unrealize(widget);
}

// The X windows of dialogs that another program destroyed. The toolkit may
// still draw into one after the dialog let go of it (ended and unrealized),
// and the errors about it come later still.
std::vector<XID>& DestroyedWindows()
{
    static std::vector<XID> windows;
    return windows;
}

// `xid` is the top-level window of a dialog of the program, or one inside it,
// or one that another program destroyed.
// The toolkit forgets the number of a window destroyed from outside as soon
// as it reads the news, before it passes the news on: the dialog's own
// window still knows it.
bool IsDialogWindow(XID xid)
{
    const std::vector<XID>& destroyed = DestroyedWindows();
    if (std::find(destroyed.begin(), destroyed.end(), xid) != destroyed.end())
        return true;
    GdkWindow* window = gdk_x11_window_lookup_for_display(gdk_display_get_default(), xid);
    GdkWindow* topLevel = window ? gdk_window_get_toplevel(window) : nullptr;
    for (wxWindow* candidate : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(candidate);
        GdkWindow* own =
            dialog && dialog->GetHandle() ? gtk_widget_get_window(dialog->GetHandle()) : nullptr;
        if (own && GDK_IS_X11_WINDOW(own) && (own == topLevel || GDK_WINDOW_XID(own) == xid))
            return true;
    }
    return false;
}

// The toolkit reports an X window that someone else destroyed as a destroy
// event of its top-level widget, and destroys the widget unless the event is
// handled.
gboolean OnDestroyEvent(GtkWidget* widget, GdkEvent* event)
{
    wxDialog* dialog = wxTheApp ? DialogOf(widget) : nullptr;
    if (dialog) {
        GdkWindow* gone = event->any.window;
        if (gone && GDK_IS_X11_WINDOW(gone))
            DestroyedWindows().push_back(GDK_WINDOW_XID(gone));
        // Ended from the main loop, not inside the toolkit's event handling:
        // ending runs the dialog's own handlers.
        const wxWeakRef<wxDialog> target(dialog);
        wxTheApp->CallAfter([target] {
            if (target)
                EndAsCancel(*target);
        });
        return TRUE;
    }
    gboolean handled = FALSE;
    g_signal_chain_from_overridden_handler(widget, event, &handled);
    return handled;
}
} // namespace

void EndDialogsDestroyedFromOutside()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Every top-level window of the toolkit's, however it was made, in one
    // place: the class handler of the signal.
    g_type_class_unref(g_type_class_ref(GTK_TYPE_WINDOW)); // its signals exist from here on
    g_signal_override_class_handler("destroy-event", GTK_TYPE_WINDOW, G_CALLBACK(OnDestroyEvent));
    // The toolkit may draw into a dialog's window in the instant after
    // another program destroyed it, or after the dialog let go of it: only a
    // window destroyed from outside is gone while the program still uses it,
    // and its dialog ends when the news arrives, so the error is of no account.
    DropWindowErrors([](unsigned long xid) { return IsDialogWindow(xid); });
}
} // namespace Platform
