#include "Platform/DisplayLoss.h"

#include <wx/toplevel.h>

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
} // namespace

void EndOnDisplayLoss(std::function<int()> lastWords)
{
    LastWords() = std::move(lastWords);
    XSetIOErrorHandler(OnConnectionBroken);
}

void EndWhenDestroyedFromOutside(wxTopLevelWindow& window)
{
    // The toolkit reports an X window destroyed by someone else as a destroy
    // event of its top-level widget, and destroys the widget unless the
    // event is handled.
    g_signal_connect(window.GetHandle(), "destroy-event", G_CALLBACK(OnDestroyEvent), nullptr);
}
} // namespace Platform
