// Process entry: quiet assertions, informational logging, X11 for the toolkit.
#include "MyApp.h"

#include <gdk/gdk.h>
#include <wx/cmdline.h>
#include <wx/log.h>
#include <wx/msgout.h>

#include <cstdlib>
#include <iostream>

namespace
{
bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

// The toolkit cannot start without a display and would end silently. The
// switches are still answered from a terminal; anything else gets one line
// that says why nothing opens.
int RunWithoutDisplay(MyApp& app, int argc, char** argv)
{
    // The parser needs nothing of the toolkit that is not started.
    delete wxMessageOutput::Set(new wxMessageOutputStderr);
    wxCmdLineParser parser(argc, argv);
    app.OnInitCmdLine(parser);
    const int result = parser.Parse(false);
    if (result != 0) {
        app.OnCmdLineHelp(parser); // after the error, if any
        return result == -1 ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    std::cerr << "Tarnwick needs a graphical display: no DISPLAY or WAYLAND_DISPLAY is set."
              << std::endl;
    return EXIT_FAILURE;
}
} // namespace

int main(int argc, char** argv)
{
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    // The global hot key, window positions and the foreground program need
    // X11; under Wayland the program runs through XWayland.
    gdk_set_allowed_backends("x11");
    // Created here rather than by a static initializer, which the linker
    // would drop from the static library.
    auto* app = new MyApp;
    wxApp::SetInstance(app);
    if (!HasDisplay()) {
        const int code = RunWithoutDisplay(*app, argc, argv);
        wxApp::SetInstance(nullptr);
        delete app;
        return code;
    }
    return wxEntry(argc, argv);
}
