// Runs the tests inside the program's own application object, with HOME and
// every XDG folder pointing into a private temporary folder, on an X server
// and window manager of the process's own: CTest runs each test in a process
// of its own, so no test shares windows, focus, pointer or keys with another.
#include "MyApp.h"
#include "support/PrivateDisplay.h"
#include "support/PhaseWatch.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <optional>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS(); // names only: no toolkit needed
    const auto patience = std::chrono::seconds(60);
    PhaseWatch start(patience, "making its home folder");
    std::optional<PhaseWatch> end; // outlives the display: watches its stop too
    TempDir home("home");
    setenv("HOME", home.Path().utf8_str(), 1);
    for (const char* var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        setenv(var, (home.Path() + "/" + var).utf8_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home.Path() + "/runtime").utf8_str(), 1);
    // The toolkit's file choosers keep their settings in memory: no session
    // bus is started for them.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    start.Phase("starting the X server and the window manager");
    PrivateDisplay display; // started with the private HOME, outlives the toolkit
    if (!display.Ready()) {
        fprintf(stderr, "no X server of the tests' own: %s\n", display.Problem().utf8_str().data());
        return 2;
    }

    start.Phase("starting the toolkit");
    wxSetAssertHandler(nullptr);
    wxApp::SetInstance(new MyApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        fprintf(stderr, "cannot start the toolkit on %s\n", display.Name().utf8_str().data());
        return 2;
    }
    wxTheApp->SetAppName("Tarnwick");
    wxTheApp->SetVendorName("HollisVantree");
    MyApp::InitToolkit();
    wxConfigBase::DontCreateOnDemand();
    // Errors go to stderr: a message box would wait for a click.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    start.Done();
    const int rc = RUN_ALL_TESTS();
    end.emplace(patience, "closing the toolkit");
    delete wxConfigBase::Set(nullptr);
    wxEntryCleanup();
    end->Phase("stopping its X server and window manager");
    return rc;
}
