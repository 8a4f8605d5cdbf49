// The application object: command line, portable mode, folders, settings
// store, the one main window, and the orderly end of the session.
#pragma once

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/debugrpt.h>
#include <wx/snglinst.h>

#include <boost/shared_ptr.hpp>

#include <memory>

class CLocalizationHelper;
namespace ProtectedFiles
{
struct Paths;
}
class wxFileConfig;
namespace Platform
{
class DatabaseLock;
struct InstanceNames;
}
class stServer;

class MyApp : public wxApp
{
public:
    MyApp();
    ~MyApp() override;
    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    /// Prints the help in the interface language.
    bool OnCmdLineHelp(wxCmdLineParser& parser) override;

    /// The session ends (or a quit signal came): save everything, no questions.
    virtual void OnQueryEndSession(wxCloseEvent& event);

    /// What the whole process needs of the toolkit before its first window:
    /// the image and archive handlers, and pictures in every menu.
    static void InitToolkit();
    /// Settles the folders and reads dbPath; writes nothing.
    void InitPaths();
    /// Settles the program and data folders only.
    void FindFolders();
    /// Creates and installs the settings store, repairing it from its safety copy.
    void InitConfig();
    /// Tells that the settings file cannot be written (`message` names it
    /// and the reason): on standard error, and in a box unless the program
    /// is on its way out.
    void SaySettingsAreNotWritten(const wxString& message);
    void CopyDefaultInsertCfg();
    /// One instance per database (with the hand-over, in Utility/SingleInstance.cpp);
    /// false ends this process.
    bool CheckForSingleInstance(const wxString& command);
    /// Takes the locks (per user and the file's own) and the hand-over socket
    /// of the database at `path` and gives up those of the current one, so that a later start for `path`
    /// reaches this instance and one for the old database starts its own.
    /// False, with nothing changed, when another running instance holds `path`.
    bool MoveSingleInstance(const wxString& path);
    /// True when another running instance holds the database at `path` (the
    /// check MoveSingleInstance makes), without taking or moving a lock: for
    /// a command that would write `path` before it switches to it.
    bool IsHeldByAnotherInstance(const wxString& path) const;
    /// What the user is told when another running instance holds `path`.
    static wxString HeldByAnotherInstanceText(const wxString& path);
    /// The open database and the settings file, which no write the user
    /// aims may land on.
    ProtectedFiles::Paths ProtectedPaths() const;
    /// False while the database's lock file is another user's: nothing shows
    /// who else works on the database, so it is opened read-only.
    bool MayWriteDatabase() const;
    /// Counts this start (/Stat/) and builds the web addresses with the usage query.
    void InitStatisticsAndLinks();
    /// The query that tags the web addresses with version, days, runs and system.
    wxString UsageQuery(int days, int runs) const;

    // Crash reports and the restart (MyAppCrashReport.cpp).
    void OnFatalException() override;
    /// Made at start, while the process is sound: what a crash needs to hand
    /// its report over without using the heap.
    void PrepareCrashReport();
    /// In the crashed process: leaves its stack and memory map in a private
    /// working folder and hands the report over to a fresh process of ours
    /// (FinishCrashReport), which describes the context from them.
    void CreateCrashReport(wxDebugReport::Context context);
    /// In that fresh process: the preview, the archive in CrashReport/, the
    /// thanks and the restart question; then this process ends.
    void FinishCrashReport();
    /// Adds the context description `context` (none when empty) and the
    /// settings file `settings`, if there is one, to `report`, each with its
    /// description for the preview.
    static void AddReportFiles(wxDebugReport& report, const wxString& context,
                               const wxString& settings);
    /// Starts the program anew (--restart) once this process let go of the database.
    void RestartProgram();
    /// The context folder a crashed process handed over (--crash-report).
    wxString crashReportFolder;

    wxString dataDir;
    wxString appDir;
    wxString resourceFile;
    wxString homePageUrl, feedbackUrl, newsletterUrl, updateCheckUrl, ledgerlyPageUrl,
        quillfastPageUrl, donationUrl;
    bool isPortableMode = false;
    bool useRussianSite = false;
    bool isRestarted = false;
    /// A quit signal came: the start-up stops at its next step.
    bool quitRequested = false;
    /// This start asked the running instance for its database to show
    /// itself: it ends there, having done its job.
    bool handedOver = false;
    wxString dbPath;
    int osMinorVersion = 0;
    int osMajorVersion = 0;
    std::unique_ptr<wxSingleInstanceChecker> singleInstanceChecker;
    /// The hand-over server while this process is the instance for dbPath.
    boost::shared_ptr<stServer> ipcServer;
    /// Held while this process works on dbPath, whoever else might start.
    std::unique_ptr<Platform::DatabaseLock> databaseLock;
    // Declared last: released first when the application object goes.
    boost::shared_ptr<CLocalizationHelper> localizationHelper;

private:
    /// SIGTERM, SIGHUP and SIGINT end the session; so does the loss of the display.
    void InstallQuitSignals();
    /// The display has gone: saves everything the end of the session saves,
    /// without the event loop; the exit code.
    int EndWithoutDisplay();
    /// The settings (or their safety copy), to be read only: nothing is
    /// written back.
    std::unique_ptr<wxFileConfig> ReadSettingsOnly() const;
    /// The database path from the settings (or their safety copy), read only.
    wxString ReadDatabasePathSetting() const;
    /// Loads the stored interface language, asking nothing and writing nothing.
    void LoadStoredLanguage();
    /// Started in portable mode: by the switch or by the executable's name.
    static bool IsPortableStart(const wxCmdLineParser& parser);
    enum class DatabaseClaim { Ours, RunningHere, HeldElsewhere };
    /// Takes the per-user lock, the file's own lock and the hand-over socket
    /// for dbPath, or finds who holds them: an instance here that can be
    /// reached, or one elsewhere that cannot.
    DatabaseClaim ClaimDatabase(const Platform::InstanceNames& names);
    /// Locks dbPath's file (Ours also where no lock can be had).
    DatabaseClaim LockDatabase();
    void SayDatabaseIsHeldElsewhere();
    /// Names the lock file of another user's that the database was found with.
    void SayLockFileIsOthers();
    /// Says why a start ends before it has a window: on standard error and
    /// in a message box with `icon`.
    void SayWhyTheStartEnds(const wxString& message, long icon) const;
    /// The program is on its way out: a quit or the end of the session.
    bool IsEnding() const;
    /// OnExit has begun: the main window is gone.
    bool exiting = false;

    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(MyApp);

/// The program's version, compared as a number by the update check.
extern const char* const kProgramVersion;
/// The settings file's name in the data folder.
extern const char* const kSettingsFileName;
