#include "MyApp.h"

#include "Core/LockWait.h"
#include "MainFrame.h"
#include "Platform/DatabaseLock.h"
#include "Platform/DisplayLoss.h"
#include "Platform/MenuImages.h"
#include "Platform/ModalDialogs.h"
#include "Platform/OutsideDestruction.h"
#include "Platform/PendingInput.h"
#include "Platform/Paths.h"
#include "Platform/WholeFile.h"
#include "Utility/begutils.h"
#include "Utility/LocalizationHelper.h"
#include "Utility/ModalGuard.h"
#include "Utility/ProtectedFiles.h"
#include "Utility/ServiceHosts.h"
#include "Utility/SettingNumbers.h"
#include "Utility/SettingsFile.h"
#include "Utility/SingleInstance.h"

#include <boost/make_shared.hpp>
#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fileconf.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sstream.h>
#include <wx/utils.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>

const char* const kProgramVersion = TARNWICK_VERSION_TEXT;

wxIMPLEMENT_APP_NO_MAIN(MyApp);

wxBEGIN_EVENT_TABLE(MyApp, wxApp)
    EVT_QUERY_END_SESSION(MyApp::OnQueryEndSession)
wxEND_EVENT_TABLE()

const char* const kSettingsFileName = "tarnwick3.cfg";
// Also the name of the data folder, which the help looks for before the
// program has its name.
const char* const kAppName = "Tarnwick";

namespace
{

wxFileConfig* NewSettingsStore(const wxString& path)
{
    return new SettingsFile(path, wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE,
                            [](const wxString& message) {
                                wxGetApp().SaySettingsAreNotWritten(message);
                            });
}

/// Counts the errors and warnings logged while it is the active log target.
class LogErrorCounter : public wxLog
{
public:
    int errors = 0;

protected:
    void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning)
            ++errors;
    }
};

struct SettingsRead
{
    std::unique_ptr<wxFileConfig> store;
    bool clean = false; ///< every line parsed
    bool marked = false; ///< holds the ConfigOK mark of a clean run
};

/// Reads the settings file at `path`, telling whether it parsed without error.
SettingsRead ReadSettings(const wxString& path)
{
    LogErrorCounter counter;
    wxLog* previous = wxLog::SetActiveTarget(&counter);
    const bool wasLogging = wxLog::EnableLogging(true);
    SettingsRead read;
    read.store.reset(NewSettingsStore(path));
    wxLog::EnableLogging(wasLogging);
    wxLog::SetActiveTarget(previous);
    read.clean = counter.errors == 0;
    read.marked = read.store->ReadLong("/Options/ConfigOK", 0) != 0;
    return read;
}

/// True when `path` holds settings that a clean run wrote: the ConfigOK mark
/// and nothing that failed to parse.
bool IsGoodSettingsFile(const wxString& path)
{
    if (!wxFileExists(path) || !Platform::IsRegularOrAbsent(path))
        return false;
    const SettingsRead read = ReadSettings(path);
    return read.clean && read.marked;
}

// The toolkit's own handler of each quit signal, which passes the signal on
// to the event loop.
struct sigaction toolkitHandlers[NSIG];

void EndWaitsAndPassOn(int sig)
{
    // A wait for another program's lock holds the event loop up: it ends
    // now, not once the loop gets to the quit.
    LockWait::EndWaits();
    toolkitHandlers[sig].sa_handler(sig);
}

// Puts EndWaitsAndPassOn before the toolkit's handler of `sig`.
void EndWaitsAtOnce(int sig)
{
    struct sigaction toolkit;
    if (sigaction(sig, nullptr, &toolkit) != 0 || (toolkit.sa_flags & SA_SIGINFO) != 0 ||
        toolkit.sa_handler == SIG_DFL || toolkit.sa_handler == SIG_IGN)
        return;
    toolkitHandlers[sig] = toolkit;
    struct sigaction ours = toolkit;
    ours.sa_handler = EndWaitsAndPassOn;
    sigaction(sig, &ours, nullptr);
}

// Signals arrive through the event loop, so the handler may save freely. A
// quit signal must end the program in every state, also while a dialog or a
// message box waits for an answer: those are closed first, so that nothing is
// destroyed under them, and whatever showed them sees a cancel.
void OnQuitSignal(int)
{
    MyApp& app = wxGetApp();
    if (app.quitRequested)
        return; // already on the way out
    app.quitRequested = true;
    // The session ends: a failure that waited to be shown (a save that met a
    // lock) must not hold the quit up in a box nobody answers.
    Platform::ShowNothingMore();
    // Keys the user typed before the signal are part of what is saved.
    Platform::HandlePendingInput();
    Platform::EndModalDialogs();
    wxCloseEvent event(wxEVT_QUERY_END_SESSION);
    app.OnQueryEndSession(event);
    // The window is deleted in idle time; make sure idle time comes even if
    // no other event arrives.
    wxWakeUpIdle();
}
} // namespace

MyApp::MyApp() = default;
MyApp::~MyApp() = default;

void MyApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    // The parser translates the descriptions.
    static const wxCmdLineEntryDesc switches[] = {
        {wxCMD_LINE_SWITCH, "h", "help", wxTRANSLATE("Show this message"), wxCMD_LINE_VAL_NONE,
         wxCMD_LINE_OPTION_HELP},
        {wxCMD_LINE_SWITCH, "p", "portable",
         wxTRANSLATE("Portable mode: Use data are located in current folder (notes2.db, "
                     "tarnwick3.cfg, insert.cfg)"),
         wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, "v", "verbose",
         wxTRANSLATE("Verbose mode, use it when you want to get more information about programm "
                     "error"),
         wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, nullptr, "restart", wxTRANSLATE("Restart Tarnwick, for internal using"),
         wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_OPTION, nullptr, "crash-report", "Finish the report of a crash",
         wxCMD_LINE_VAL_STRING, wxCMD_LINE_HIDDEN},
        wxCMD_LINE_DESC_END};
    parser.SetDesc(switches);
    parser.SetSwitchChars("-");
}

bool MyApp::OnCmdLineHelp(wxCmdLineParser& parser)
{
    // The help speaks the interface language, known only from the settings:
    // once it is loaded, a parser of its own takes the descriptions anew.
    isPortableMode = IsPortableStart(parser);
    FindFolders();
    LoadStoredLanguage();
    wxCmdLineParser help(argc, argv);
    OnInitCmdLine(help);
    help.Usage();
    return false;
}

bool MyApp::IsPortableStart(const wxCmdLineParser& parser)
{
    const wxString exeName = wxFileName(Platform::ExecutablePath()).GetFullName();
    return parser.Found("p") || exeName.Contains("-portable") || exeName.Contains("-Portable");
}

bool MyApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    isPortableMode = IsPortableStart(parser);
    isRestarted = parser.Found("restart");
    if (isRestarted) {
        // Give the process that restarts us time to release the instance lock.
        wxMilliSleep(0);
        wxMilliSleep(2000);
        wxMilliSleep(0);
    }
    if (parser.Found("v"))
        wxLog::SetVerbose(true);
    parser.Found("crash-report", &crashReportFolder);
    return true;
}

bool MyApp::OnInit()
{
    if (!wxApp::OnInit())
        return false;
    theMainFrame = nullptr;
    wxHandleFatalExceptions(true);
    SetAppName(kAppName);
    SetVendorName("HollisVantree");
    PrepareCrashReport(); // a crash from now on hands its report over
    InitToolkit();

    // A quit signal must find its handler in every state of the start-up.
    InstallQuitSignals();
    // A dialog that another program destroys ends as with Cancel.
    Platform::EndDialogsDestroyedFromOutside();
    InitPaths();
    if (!crashReportFolder.empty()) {
        // Started by a crashed instance: finish its report, nothing else.
        LoadStoredLanguage();
        CallAfter(&MyApp::FinishCrashReport);
        return true;
    }
    // Settings in the place of something that is no file (a pipe would hold
    // the start for good) can be neither read nor kept: the user hears of it
    // before anything is read or changed, and the start ends.
    const wxString settingsPath = dataDir + kSettingsFileName;
    if (!Platform::IsRegularOrAbsent(settingsPath)) {
        SayWhyTheStartEnds(
            wxString::Format(_("The settings file '%s' is not a regular file, so Tarnwick can "
                               "neither read nor keep its settings.\nPut the settings file back "
                               "in its place; this start ends without changing anything."),
                             settingsPath),
            wxICON_ERROR);
        return false;
    }
    // Whatever a start writes (settings, the language, the snippet file) is
    // written only by the instance that keeps the database: a start that
    // hands over leaves every file as it was.
    if (!CheckForSingleInstance(wxEmptyString) || quitRequested)
        return handedOver; // a start that handed over ends well (OnRun)
    // What writers that were killed left beside the settings and the notes.
    Platform::RemoveStaleTemporaries(dataDir);
    Platform::RemoveStaleTemporaries(wxFileName(Platform::LinkTarget(dbPath)).GetPath());
    InitConfig();
    localizationHelper = boost::make_shared<CLocalizationHelper>();
    CopyDefaultInsertCfg();
    if (quitRequested)
        return false;
    InitStatisticsAndLinks();

    theMainFrame = new MainFrame;
    theMainFrame->Create(nullptr, 10000, _("Tarnwick: place for your quick notes"),
                         wxPoint(200, 200), wxSize(700, 550),
                         wxDEFAULT_FRAME_STYLE | wxWANTS_CHARS);
    SetTopWindow(theMainFrame);
    Platform::EndWhenDestroyedFromOutside(*theMainFrame);
    return true;
}

void MyApp::FindFolders()
{
    appDir = wxFileName(Platform::ExecutablePath()).GetPathWithSep();
    dataDir = isPortableMode ? appDir
                             : wxFileName::DirName(Platform::UserDataDir(kAppName))
                                   .GetPathWithSep();
    resourceFile = wxFileSystem::FileNameToURL(wxFileName(appDir + "resource.bin"));
}

void MyApp::SayWhyTheStartEnds(const wxString& message, long icon) const
{
    fprintf(stderr, "%s\n", static_cast<const char*>(message.utf8_str()));
    wxMessageBox(message, GetAppName(), wxOK | icon | wxCENTRE);
}

void MyApp::InitPaths()
{
    useRussianSite = BegUtils::HasRussianKeyboardLayout();
    wxGetOsVersion(&osMajorVersion, &osMinorVersion);
    FindFolders();

    // The data folder holds the notes: nobody else may read it.
    if (!isPortableMode && !Platform::MakePrivateDir(dataDir.BeforeLast('/'), 0700))
        wxLogError(_("Can't create the data folder '%s'."), dataDir);

    dbPath = ReadDatabasePathSetting();
}

std::unique_ptr<wxFileConfig> MyApp::ReadSettingsOnly() const
{
    // Read before the instance check, so nothing may be written here: the
    // settings are repaired by InitConfig once this start keeps the database.
    wxLogNull quiet;
    const wxString path = dataDir + kSettingsFileName;
    if (!Platform::IsRegularOrAbsent(path)) {
        // Never opened (a pipe would hold the start up): the start ends in
        // OnInit, and until then the settings read as empty.
        wxStringInputStream nothing(wxEmptyString);
        return std::make_unique<wxFileConfig>(nothing);
    }
    const bool fromSafetyCopy = !IsGoodSettingsFile(path) && IsGoodSettingsFile(path + ".bak");
    std::unique_ptr<wxFileConfig> settings(NewSettingsStore(fromSafetyCopy ? path + ".bak" : path));
    settings->SetExpandEnvVars(false);
    return settings;
}

wxString MyApp::ReadDatabasePathSetting() const
{
    return ReadSettingsOnly()->Read(isPortableMode ? "/Options/PortableDBPath" : "/Options/DBPath",
                                    dataDir + "notes2.db");
}

void MyApp::LoadStoredLanguage()
{
    localizationHelper = boost::make_shared<CLocalizationHelper>(
        CLocalizationHelper::StoredLanguage(*ReadSettingsOnly()));
}

void MyApp::InitConfig()
{
    wxLogNull quiet; // a damaged file is repaired below, not reported
    const wxString path = dataDir + kSettingsFileName;
    SettingsRead read = ReadSettings(path);
    wxFileConfig* config = read.store.release();
    // Only a file that was read as good settings becomes the safety copy or
    // replaces the settings: damage is never copied over good data.
    if (!read.marked) {
        delete config;
        const bool restored =
            IsGoodSettingsFile(path + ".bak") && BegUtils::BackupOrRestoreFile(path, false);
        // Bytes that are no settings at all would be written back with the
        // mark below and pass for good settings at the next start. They are
        // emptied where a link leads, so that the link stays.
        if (!restored && !read.clean)
            Platform::WriteWholeFile(Platform::LinkTarget(path), "", 0, 0600);
        config = NewSettingsStore(path);
        config->Write("/Options/ConfigOK", true);
        config->Flush();
        if (!restored)
            BegUtils::BackupOrRestoreFile(path, true);
    } else if (read.clean) {
        BegUtils::BackupOrRestoreFile(path, true);
    }
    wxConfigBase::DontCreateOnDemand();
    wxConfigBase::Set(config);
    config->SetExpandEnvVars(false);
}

void MyApp::SaySettingsAreNotWritten(const wxString& message)
{
    // Standard error hears of it in every case: at the end no window is left
    // to show a box, and nobody may be there to answer one.
    fprintf(stderr, "%s\n", static_cast<const char*>(message.utf8_str()));
    if (IsEnding())
        return;
    // The box waits for the event loop: the write may come from a dialog that
    // is closing or from before the main window exists.
    CallAfter([this, message] {
        if (IsEnding())
            return;
        bool noFrame = false;
        const ModalGuard guard(theMainFrame ? theMainFrame->isModalDialogShown : noFrame);
        wxMessageBox(message, GetAppDisplayName(), wxOK | wxICON_ERROR | wxCENTRE);
    });
}

bool MyApp::IsEnding() const
{
    return exiting || quitRequested || (theMainFrame && theMainFrame->IsQuitting());
}

void MyApp::CopyDefaultInsertCfg()
{
    if (isPortableMode)
        return;
    const wxString target = dataDir + "insert.cfg";
    const wxString source = appDir + "insert.cfg";
    // The copy is the user's own, as private as the other files here.
    if (!wxFileExists(target) && wxFileExists(source) &&
        !Platform::CopyWholeFile(source, target, 0600))
        wxLogSysError(_("Failed to copy the file '%s' to '%s'"), source, target);
}

wxString MyApp::UsageQuery(int days, int runs) const
{
    wxString query = wxString::Format("utm_nooverride=1&ver=%s&days=%i&runs=%i&os=%s%i.%i",
                                      kProgramVersion, days, runs, "w", osMajorVersion,
                                      osMinorVersion);
    query.Replace(" ", "_");
    return query;
}

void MyApp::InitToolkit()
{
    wxImage::AddHandler(new wxPNGHandler);
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    Platform::ShowMenuImages();
}

ProtectedFiles::Paths MyApp::ProtectedPaths() const
{
    return {dbPath, dataDir.empty() ? wxString() : dataDir + kSettingsFileName};
}

void MyApp::InitStatisticsAndLinks()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    // The file may have been edited by hand: a count stops at its largest
    // value, and a first start before 1970 is none.
    const long storedRuns = SettingNumbers::ReadCount(config, "/Stat/Runs");
    const int runs = static_cast<int>(std::min(storedRuns + 1, long{INT_MAX}));
    config->Write("/Stat/Runs", runs);
    const wxLongLong now = wxDateTime::Now().GetValue() / 1000;
    const long firstRun = SettingNumbers::ReadStamp(config, "/Stat/FirstRun");
    int days = 1;
    if (firstRun <= 0)
        config->Write("/Stat/FirstRun", static_cast<long>(now.GetValue()));
    else if (firstRun < now.GetValue()) // one in the future: the clock was set back
        days = static_cast<int>((now.GetValue() - firstRun) / 3600 / 24) + 1;
    config->Write("/Stat/Days", days);
    const wxString query = UsageQuery(days, runs);

    // The hosts are settings, so that another site (or a test server) can
    // stand in for the maker's.
    const wxString ru = useRussianSite ? "/rus" : "";
    const wxString site = ServiceHosts::SiteHost();
    homePageUrl = ServiceHosts::Address(site, ru + "/tarnwick/?s=tw&" + query);
    feedbackUrl = ServiceHosts::Address(site, ru + "/feedback.php?s=tw&" + query);
    newsletterUrl = ServiceHosts::Address(site, "/tarnwick/subscribe.php?s=twmemu&" + query);
    donationUrl = ServiceHosts::Address(site, "/tarnwick/donation.php?s=twmemu&" + query);
    updateCheckUrl = ServiceHosts::Address(site, "/tarnwick/updates/tarnwick.php?" + query);
    quillfastPageUrl = ServiceHosts::Address(ServiceHosts::QuillfastHost(), ru + "/?s=twa&");
    ledgerlyPageUrl = ServiceHosts::Address(ServiceHosts::LedgerlyHost(), ru + "/?s=twa&");
    config->Flush();
}

void MyApp::InstallQuitSignals()
{
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SetSignalHandler(sig, OnQuitSignal);
        EndWaitsAtOnce(sig);
    }
    // A display that goes away (a desktop that ends without a signal) ends
    // the session as well, without the event loop.
    Platform::EndOnDisplayLoss([this] { return EndWithoutDisplay(); });
}

int MyApp::EndWithoutDisplay()
{
    quitRequested = true;
    if (theMainFrame)
        theMainFrame->EndWithoutDisplay();
    // What OnExit and the destructor would do: the settings are written,
    // and the database and the hand-over are let go for the next start.
    delete wxConfigBase::Set(nullptr);
    ipcServer.reset();
    singleInstanceChecker.reset();
    databaseLock.reset();
    return 0;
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

int MyApp::OnRun()
{
    // Nothing was made for the loop to run: the running instance has it all.
    if (handedOver)
        return EXIT_SUCCESS;
    return wxApp::OnRun();
}

int MyApp::OnExit()
{
    exiting = true;
    delete wxConfigBase::Set(nullptr);
    return wxApp::OnExit();
}
