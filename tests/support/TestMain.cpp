// Runs the tests inside the program's own application object, with HOME and
// every XDG folder pointing into a private temporary folder.
#include "MyApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    TempDir home("home");
    setenv("HOME", home.Path().utf8_str(), 1);
    for (const char* var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        setenv(var, (home.Path() + "/" + var).utf8_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home.Path() + "/runtime").utf8_str(), 1);
    // The toolkit's file choosers keep their settings in memory: no session
    // bus is started for them.
    setenv("GSETTINGS_BACKEND", "memory", 1);

    wxSetAssertHandler(nullptr);
    wxApp::SetInstance(new MyApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        fprintf(stderr, "cannot start the toolkit (is DISPLAY set?)\n");
        return 2;
    }
    wxTheApp->SetAppName("Tarnwick");
    wxTheApp->SetVendorName("HollisVantree");
    wxImage::AddHandler(new wxPNGHandler);
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    wxConfigBase::DontCreateOnDemand();
    // Errors go to stderr: a message box would wait for a click.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const int rc = RUN_ALL_TESTS();
    delete wxConfigBase::Set(nullptr);
    wxEntryCleanup();
    return rc;
}
