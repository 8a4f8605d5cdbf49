#include "Platform/DisplayLoss.h"

#include <wx/toplevel.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <dlfcn.h>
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
bool ending = false; ///< the last words are being said

[[noreturn]] void End()
{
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
// The main window's X window, noted when it is made: once the toolkit has
// heard of its destruction it no longer knows the number.
XID watchedWindow = 0;

int OnXError(Display* display, XErrorEvent* error)
{
    // While the last words are said, what they ask of the lost window fails
    // and is of no account.
    if (ending)
        return 0;
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (gone && watchedWindow != 0 && error->resourceid == watchedWindow)
        End();
    return toolkitErrorHandler ? toolkitErrorHandler(display, error) : 0;
}

using SetErrorHandler = XErrorHandler (*)(XErrorHandler);

// The X library's own XSetErrorHandler.
SetErrorHandler LibrarySetErrorHandler()
{
    static const auto real = reinterpret_cast<SetErrorHandler>(dlsym(RTLD_NEXT, "XSetErrorHandler"));
    return real;
}
} // namespace
} // namespace Platform

// The toolkit installs its own handler of X errors for every error trap it
// sets, and the error about a drawing made just before the main window was
// destroyed may come during one. This stands in for the X library's function
// (the executable exports it), so that the handler the toolkit asks for is
// always reached through the one that ends the program well.
extern "C" XErrorHandler XSetErrorHandler(XErrorHandler handler)
{
    using namespace Platform;
    const SetErrorHandler real = LibrarySetErrorHandler();
    if (!real)
        return nullptr;
    const XErrorHandler previous = toolkitErrorHandler;
    toolkitErrorHandler = handler;
    const XErrorHandler installed = real(handler ? OnXError : nullptr);
    return installed == OnXError ? previous : installed;
}

namespace Platform
{
namespace
{

// The toolkit hears of the destruction here, before it would tell the
// widget: an error about a drawing made before may come in between, and the
// toolkit's handler, in place while it waits for a reply, ends the process.
GdkFilterReturn OnXEvent(GdkXEvent* xevent, GdkEvent* /*event*/, gpointer /*data*/)
{
    const auto* event = static_cast<const XEvent*>(xevent);
    if (event->type == DestroyNotify && watchedWindow != 0 &&
        event->xdestroywindow.window == watchedWindow)
        End();
    return GDK_FILTER_CONTINUE;
}

void ForgetWindow(GtkWidget* /*widget*/, gpointer /*data*/) { watchedWindow = 0; }

void NoteWindow(GtkWidget* widget, gpointer /*data*/)
{
    GdkWindow* window = gtk_widget_get_window(widget);
    if (window && GDK_IS_X11_WINDOW(window))
        watchedWindow = GDK_WINDOW_XID(window);
}
} // namespace

void EndOnDisplayLoss(std::function<int()> lastWords)
{
    LastWords() = std::move(lastWords);
    XSetIOErrorHandler(OnConnectionBroken);
    // The handler in place now goes through ours too.
    XSetErrorHandler(XSetErrorHandler(nullptr));
}

void EndWhenDestroyedFromOutside(wxTopLevelWindow& window)
{
    // The toolkit reports an X window destroyed by someone else as a destroy
    // event of its top-level widget, and destroys the widget unless the
    // event is handled.
    g_signal_connect(window.GetHandle(), "destroy-event", G_CALLBACK(OnDestroyEvent), nullptr);
    GtkWidget* widget = window.GetHandle();
    g_signal_connect_after(widget, "realize", G_CALLBACK(NoteWindow), nullptr);
    // The program's own destruction of the window is no loss.
    g_signal_connect(widget, "unrealize", G_CALLBACK(ForgetWindow), nullptr);
    if (gtk_widget_get_realized(widget))
        NoteWindow(widget, nullptr);
    gdk_window_add_filter(nullptr, OnXEvent, nullptr);
}
} // namespace Platform
