#include "MyApp.h"

#include "MainFrame.h"
#include "Platform/Paths.h"
#include "Utility/begutils.h"
#include "Utility/LocalizationHelper.h"
#include "Utility/ServiceHosts.h"
#include "Utility/SingleInstance.h"

#include <boost/make_shared.hpp>
#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fileconf.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <csignal>

const char* const kProgramVersion = TARNWICK_VERSION_TEXT;

wxIMPLEMENT_APP_NO_MAIN(MyApp);

wxBEGIN_EVENT_TABLE(MyApp, wxApp)
    EVT_QUERY_END_SESSION(MyApp::OnQueryEndSession)
wxEND_EVENT_TABLE()

namespace
{
const char* const kSettingsFileName = "tarnwick3.cfg";

wxFileConfig* NewSettingsStore(const wxString& path)
{
    return new wxFileConfig(wxTheApp->GetAppName(), wxTheApp->GetVendorName(), path,
                            wxEmptyString, wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE,
                            wxConvAuto());
}

// Signals arrive through the event loop, so the handler may save freely.
void OnQuitSignal(int)
{
    wxCloseEvent event(wxEVT_QUERY_END_SESSION);
    wxGetApp().OnQueryEndSession(event);
    // The window is deleted in idle time; make sure idle time comes even if
    // no other event arrives.
    wxWakeUpIdle();
}
} // namespace

void MyApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    static const wxCmdLineEntryDesc switches[] = {
        {wxCMD_LINE_SWITCH, "h", "help", "Show this message", wxCMD_LINE_VAL_NONE,
         wxCMD_LINE_OPTION_HELP},
        {wxCMD_LINE_SWITCH, "p", "portable",
         "Portable mode: Use data are located in current folder (notes2.db, tarnwick3.cfg, "
         "insert.cfg)",
         wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, "v", "verbose",
         "Verbose mode, use it when you want to get more information about programm error",
         wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, nullptr, "restart", "Restart Tarnwick, for internal using",
         wxCMD_LINE_VAL_NONE, 0},
        wxCMD_LINE_DESC_END};
    parser.SetDesc(switches);
    parser.SetSwitchChars("-");
}

bool MyApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    const wxString exeName = wxFileName(Platform::ExecutablePath()).GetFullName();
    isPortableMode = parser.Found("p") || exeName.Contains("-portable") ||
                     exeName.Contains("-Portable");
    isRestarted = parser.Found("restart");
    if (isRestarted) {
        // Give the process that restarts us time to release the instance lock.
        wxMilliSleep(0);
        wxMilliSleep(2000);
        wxMilliSleep(0);
    }
    if (parser.Found("v"))
        wxLog::SetVerbose(true);
    return true;
}

bool MyApp::OnInit()
{
    if (!wxApp::OnInit())
        return false;
    theMainFrame = nullptr;
    wxHandleFatalExceptions(true);
    SetAppName("Tarnwick");
    SetVendorName("HollisVantree");
    wxImage::AddHandler(new wxPNGHandler);
    wxFileSystem::AddHandler(new wxArchiveFSHandler);

    InitPaths();
    if (!CheckForSingleInstance(wxEmptyString))
        return false;
    InitStatisticsAndLinks();
    InstallQuitSignals();

    theMainFrame = new MainFrame;
    theMainFrame->Create(nullptr, 10000, _("Tarnwick: place for your quick notes"),
                         wxPoint(200, 200), wxSize(700, 550),
                         wxDEFAULT_FRAME_STYLE | wxWANTS_CHARS);
    SetTopWindow(theMainFrame);
    return true;
}

void MyApp::InitPaths()
{
    useRussianSite = BegUtils::HasRussianKeyboardLayout();
    wxGetOsVersion(&osMajorVersion, &osMinorVersion);

    appDir = wxFileName(Platform::ExecutablePath()).GetPathWithSep();
    dataDir = isPortableMode ? appDir
                             : wxFileName::DirName(Platform::UserDataDir(GetAppName()))
                                   .GetPathWithSep();
    resourceFile = wxFileSystem::FileNameToURL(wxFileName(appDir + "resource.bin"));

    // The data folder holds the notes: nobody else may read it.
    if (!isPortableMode && !Platform::MakePrivateDir(dataDir.BeforeLast('/'), 0700))
        wxLogError(_("Can't create the data folder '%s'."), dataDir);

    InitConfig();
    localizationHelper = boost::make_shared<CLocalizationHelper>();
    CopyDefaultInsertCfg();

    const wxString defaultDb = dataDir + "notes2.db";
    dbPath = wxConfigBase::Get()->Read(isPortableMode ? "/Options/PortableDBPath"
                                                      : "/Options/DBPath",
                                       defaultDb);
}

void MyApp::InitConfig()
{
    wxLogNull quiet; // a damaged file is repaired below, not reported
    const wxString path = dataDir + kSettingsFileName;
    wxFileConfig* config = NewSettingsStore(path);
    if (config->ReadLong("/Options/ConfigOK", 0) == 0) {
        delete config;
        const bool restored = BegUtils::BackupOrRestoreFile(path, false);
        config = NewSettingsStore(path);
        config->Write("/Options/ConfigOK", true);
        config->Flush();
        if (!restored)
            BegUtils::BackupOrRestoreFile(path, true);
    } else {
        BegUtils::BackupOrRestoreFile(path, true);
    }
    wxConfigBase::DontCreateOnDemand();
    wxConfigBase::Set(config);
    config->SetExpandEnvVars(false);
}

void MyApp::CopyDefaultInsertCfg()
{
    if (isPortableMode)
        return;
    const wxString target = dataDir + "insert.cfg";
    const wxString source = appDir + "insert.cfg";
    if (!wxFileExists(target) && wxFileExists(source))
        wxCopyFile(source, target, true); // reports its own failure
}

void MyApp::InitStatisticsAndLinks()
{
    // The maker's pages on the host the settings name; the usage counters
    // and their query are not kept yet, so the addresses end with the "?"
    // or "&" that the query will follow.
    homePageUrl = ServiceHosts::Address(ServiceHosts::SiteHost(),
                                        useRussianSite ? "/rus/tarnwick/?s=tw&" : "/tarnwick/?s=tw&");
    updateCheckUrl = ServiceHosts::Address(ServiceHosts::SiteHost(), "/tarnwick/updates/tarnwick.php?");
}

void MyApp::InstallQuitSignals()
{
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        SetSignalHandler(sig, OnQuitSignal);
}

void MyApp::OnQueryEndSession(wxCloseEvent& /*event*/)
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    if (theMainFrame) {
        theMainFrame->SaveAll();
        theMainFrame->Quit(true);
    }
    // The store itself is deleted in OnExit, after the main window has been
    // destroyed, so that the window's last writes still reach the file.
    config->Flush();
}

int MyApp::OnExit()
{
    delete wxConfigBase::Set(nullptr);
    return wxApp::OnExit();
}
