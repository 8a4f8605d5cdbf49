#include "Platform/OutsideDestruction.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h> // XESetError, the per-display error hook

namespace Platform
{
namespace
{
wxDialog* DialogOf(GtkWidget* widget)
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = wxDynamicCast(window, wxDialog);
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

// `xid` is the top-level window of a dialog of the program, or one inside it.
// The toolkit forgets the number of a window destroyed from outside as soon
// as it reads the news, before it passes the news on: the dialog's own
// window still knows it.
bool IsDialogWindow(XID xid)
{
    GdkWindow* window = gdk_x11_window_lookup_for_display(gdk_display_get_default(), xid);
    GdkWindow* topLevel = window ? gdk_window_get_toplevel(window) : nullptr;
    for (wxWindow* candidate : wxTopLevelWindows) {
        auto* dialog = wxDynamicCast(candidate, wxDialog);
        GdkWindow* own =
            dialog && dialog->GetHandle() ? gtk_widget_get_window(dialog->GetHandle()) : nullptr;
        if (own && GDK_IS_X11_WINDOW(own) && (own == topLevel || GDK_WINDOW_XID(own) == xid))
            return true;
    }
    return false;
}

// The toolkit may ask about a dialog's window (its frame, say) in the instant
// after another program destroyed it, before it has heard of the destruction:
// its handler of X errors would end the process for that. Only a window
// destroyed from outside is gone while its dialog still holds it, and that
// dialog ends when the news arrives; the error is of no account.
int OnXError(Display* /*display*/, xError* error, XExtCodes* /*codes*/, int* result)
{
    const bool gone = error->errorCode == BadWindow || error->errorCode == BadDrawable;
    if (!gone || !IsDialogWindow(error->resourceID))
        return 0; // for the handlers
    *result = 0; // the request failed: a call that waits for a reply says so
    return 1;
}

// The toolkit reports an X window that someone else destroyed as a destroy
// event of its top-level widget, and destroys the widget unless the event is
// handled.
gboolean OnDestroyEvent(GtkWidget* widget, GdkEvent* event)
{
    wxDialog* dialog = wxTheApp ? DialogOf(widget) : nullptr;
    if (dialog) {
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
    // Xlib's own hook for errors, per display: it comes before any handler.
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (gdkDisplay && GDK_IS_X11_DISPLAY(gdkDisplay)) {
        Display* display = gdk_x11_display_get_xdisplay(gdkDisplay);
        if (XExtCodes* codes = XAddExtension(display))
            XESetError(display, codes->extension, OnXError);
    }
}
} // namespace Platform
