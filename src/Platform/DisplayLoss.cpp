#include "Platform/DisplayLoss.h"

#include <wx/toplevel.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <unistd.h>

namespace Platform
{
namespace
{
std::function<int()>& LastWords()
{
    static std::function<int()> lastWords;
    return lastWords;
}

// _exit, not exit: exit handlers of the toolkit would talk to the display.
[[noreturn]] void End()
{
    static bool ending = false;
    int code = 1;
    if (!ending && LastWords()) {
        ending = true; // a second loss inside the last words ends at once
        code = LastWords()();
    }
    fflush(nullptr);
    _exit(code);
}

// The X library ends the process when this returns; it never does.
int OnConnectionBroken(Display*) { End(); }

gboolean OnDestroyEvent(GtkWidget*, GdkEvent*, gpointer) { End(); }

// The toolkit's handler of X errors ends the process, with nothing saved,
// at any error it did not expect. One comes when the program draws into its
// main window in the instant after another program destroyed it: that is a
// loss of the display as well.
XErrorHandler toolkitErrorHandler = nullptr;
GtkWidget* watchedWindow = nullptr;

int OnXError(Display* display, XErrorEvent* error)
{
    // Only reads of what is already known: no request may be made here.
    GdkWindow* own = watchedWindow ? gtk_widget_get_window(watchedWindow) : nullptr;
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (gone && own && GDK_IS_X11_WINDOW(own) && error->resourceid == GDK_WINDOW_XID(own))
        End();
    return toolkitErrorHandler ? toolkitErrorHandler(display, error) : 0;
}
} // namespace

void EndOnDisplayLoss(std::function<int()> lastWords)
{
    LastWords() = std::move(lastWords);
    XSetIOErrorHandler(OnConnectionBroken);
    if (!toolkitErrorHandler)
        toolkitErrorHandler = XSetErrorHandler(OnXError);
}

void EndWhenDestroyedFromOutside(wxTopLevelWindow& window)
{
    // The toolkit reports an X window destroyed by someone else as a destroy
    // event of its top-level widget, and destroys the widget unless the
    // event is handled.
    g_signal_connect(window.GetHandle(), "destroy-event", G_CALLBACK(OnDestroyEvent), nullptr);
    watchedWindow = window.GetHandle();
    g_object_add_weak_pointer(G_OBJECT(watchedWindow), reinterpret_cast<gpointer*>(&watchedWindow));
}
} // namespace Platform
