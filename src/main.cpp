// Process entry: quiet assertions, informational logging, X11 for the toolkit.
#include "MyApp.h"

#include <gdk/gdk.h>
#include <wx/log.h>

int main(int argc, char** argv)
{
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    // The global hot key, window positions and the foreground program need
    // X11; under Wayland the program runs through XWayland.
    gdk_set_allowed_backends("x11");
    // Created here rather than by a static initializer, which the linker
    // would drop from the static library.
    wxApp::SetInstance(new MyApp);
    return wxEntry(argc, argv);
}
