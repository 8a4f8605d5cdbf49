// The application object: the crash report and the restart after a crash.
//
// A fatal signal may hit anywhere: in the middle of the toolkit's drawing, or
// with the memory allocator's lock held. Anything that allocates (dialogs,
// strings, the toolkit's own report) could then hang the crashed process for
// good. So the crashed process, with async-signal-safe calls only, takes what
// no other process can (its stack and its memory map) into a private folder
// and hands that folder to a fresh process of ours, which describes the
// context, shows the preview, writes the archive and offers the restart.
#include "MyApp.h"

#include "Platform/CrashContext.h"
#include "Platform/DatabaseLock.h"
#include "Platform/FatalSignal.h"
#include "Platform/Launcher.h"
#include "Platform/Paths.h"
#include "Utility/SingleInstance.h"

#include <wx/debugrpt.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/regex.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Time the crashed process is given to take its stack before it is ended:
// only a guard against a hang (it takes milliseconds, and names nothing).
const unsigned kContextDeadlineSeconds = 45;

/// The id of the crashed process that made `folder` (the toolkit names it
/// <app>_dbgrpt-<pid>-<time>); 0 when the folder is no such folder of ours.
long CrashedProcess(const wxString& folder, const wxString& appName)
{
    wxStructStat info;
    if (wxStat(folder, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return 0;
    wxRegEx name("^" + appName + "_dbgrpt-([0-9]+)-[0-9]{8}T[0-9]{6}$", wxRE_ADVANCED);
    long pid = 0;
    if (!name.Matches(wxFileName::DirName(folder).GetDirs().Last()) ||
        !name.GetMatch(wxFileName::DirName(folder).GetDirs().Last(), 1).ToLong(&pid))
        return 0;
    return pid;
}
} // namespace

void MyApp::OnFatalException()
{
    CreateCrashReport(wxDebugReport::Context_Exception);
}

void MyApp::PrepareCrashReport()
{
    if (!crashReportFolder.empty())
        return; // the process that finishes a report never hands over again
    // Named like the toolkit's debug-report folders: <app>_dbgrpt-<pid>-<time>.
    const wxString prefix = wxFileName::GetTempDir() + "/" + GetAppName() +
                            wxString::Format("_dbgrpt-%ld-", static_cast<long>(getpid()));
    std::vector<wxString> more;
    if (isPortableMode)
        more.push_back("--portable");
    Platform::PrepareCrashHandOver(Platform::ExecutablePath(), "--crash-report=", more, prefix);
}

void MyApp::CreateCrashReport(wxDebugReport::Context)
{
    // Only async-signal-safe calls from here: the signal may have come while
    // the heap's lock was held. The stack is always the crashed thread's.
    static volatile sig_atomic_t reported = 0;
    if (reported)
        return;
    reported = 1;
    Platform::EndProcessAfter(kContextDeadlineSeconds);
    Platform::HandOverCrash();
}

void MyApp::FinishCrashReport()
{
    const wxString handed = wxFileName::DirName(crashReportFolder).GetPath();
    const long crashed = CrashedProcess(handed, GetAppName());
    if (crashed == 0) {
        ExitMainLoop();
        return;
    }
    Platform::WaitForParentEnd(crashed, kContextDeadlineSeconds + 5);

    auto report = std::make_unique<wxDebugReportCompress>();
    const wxString archiveFolder = dataDir + "CrashReport";
    // It holds a copy of the settings: private like the data folder.
    if (!Platform::MakePrivateDir(archiveFolder, 0700))
        wxLogError(_("Can't create the folder '%s'."), archiveFolder);
    report->SetCompressedFileDirectory(archiveFolder);
    // The archive is named like the crashed process's folder: its id and time.
    report->SetCompressedFileBaseName(wxFileName::DirName(handed).GetDirs().Last());
    const wxFileName context(handed, report->GetReportName(), "xml");
    const bool described = Platform::WriteCrashContext(handed, context.GetFullPath());
    AddReportFiles(*report, described ? context.GetFullPath() : wxString(),
                   dataDir + "tarnwick3.cfg");
    // Copied into the report: the crashed process's folder is done with.
    for (const wxString& name : {context.GetFullName(), wxString(Platform::kCrashStackFile),
                                 wxString(Platform::kCrashMapsFile)})
        wxRemoveFile(handed + "/" + name);
    wxRmdir(handed);

    wxDebugReportPreviewStd preview;
    if (preview.Show(*report) && report->Process()) {
        Platform::OpenWithDefaultProgram(archiveFolder);
        wxMessageBox(_("Please, send us this archive file with crash report. Thanks in advance."),
                     GetAppName(), wxOK | wxCENTRE);
    }
    report.reset(); // its working copies go; the archive holds them
    if (wxMessageBox(_("Restart program?"), GetAppName(), wxOK | wxCANCEL | wxICON_QUESTION) ==
        wxOK)
        RestartProgram();
    ExitMainLoop();
}

void MyApp::AddReportFiles(wxDebugReport& report, const wxString& context,
                           const wxString& settings)
{
    if (!context.empty())
        report.AddFile(context, _("process context description"));
    if (wxFileExists(settings))
        report.AddFile(settings, _("programm settings"));
}

void MyApp::RestartProgram()
{
    // The new process must find the database and the hand-over free.
    ipcServer.reset();
    singleInstanceChecker.reset();
    databaseLock.reset();
    std::vector<wxString> argv{Platform::ExecutablePath(), "--restart"};
    if (isPortableMode)
        argv.push_back("--portable");
    Platform::StartProgram(argv);
}
