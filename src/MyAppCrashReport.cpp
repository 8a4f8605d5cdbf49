// The application object: the crash report and the restart after a crash.
//
// A fatal signal may hit anywhere: in the middle of the toolkit's drawing, or
// with the memory allocator's lock held. Running dialogs from the signal
// handler could then hang the crashed process for good. So the crashed
// process takes only what no other process can (its context: the stack and
// the loaded modules, which the toolkit writes into the report's folder) and
// hands that folder to a fresh process of ours, which shows the preview,
// writes the archive and offers the restart.
#include "MyApp.h"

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

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Time the crashed process is given to take its context before it is ended.
const unsigned kContextDeadlineSeconds = 20;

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

void MyApp::CreateCrashReport(wxDebugReport::Context context)
{
    static bool reported = false;
    // The process that finishes a report never hands over again.
    if (reported || !crashReportFolder.empty())
        return;
    reported = true;
    Platform::EndProcessAfter(kContextDeadlineSeconds);
    wxDebugReport report; // a private (0700) working folder named after this process
    if (!report.IsOk())
        return;
    const wxString folder = report.GetDirectory();
    std::vector<wxString> argv{Platform::ExecutablePath(), "--crash-report=" + folder};
    if (isPortableMode)
        argv.push_back("--portable");
    // Started first, so that the user hears of the crash even if taking the
    // context fails; it waits for this process to end before it reads.
    if (!Platform::StartFromFatalSignal(argv))
        return;
    report.AddContext(context);
    report.Reset(); // the working folder now belongs to the fresh process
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
        wxLogError("Can't create the folder '%s'.", archiveFolder);
    report->SetCompressedFileDirectory(archiveFolder);
    // The archive is named like the crashed process's folder: its id and time.
    report->SetCompressedFileBaseName(wxFileName::DirName(handed).GetDirs().Last());
    const wxFileName context(handed, report->GetReportName(), "xml");
    if (context.FileExists())
        report->AddFile(context.GetFullPath(), "process context description");
    const wxString settings = dataDir + "tarnwick3.cfg";
    if (wxFileExists(settings))
        report->AddFile(settings, "programm settings");
    // Copied into the report: the crashed process's folder is done with.
    wxRemoveFile(context.GetFullPath());
    wxRmdir(handed);

    wxDebugReportPreviewStd preview;
    if (preview.Show(*report) && report->Process()) {
        Platform::OpenWithDefaultProgram(archiveFolder);
        wxMessageBox("Please, send us this archive file with crash report. Thanks in advance.",
                     GetAppName(), wxOK | wxCENTRE);
    }
    report.reset(); // its working copies go; the archive holds them
    if (wxMessageBox("Restart program?", GetAppName(), wxOK | wxCANCEL | wxICON_QUESTION) ==
        wxOK)
        RestartProgram();
    ExitMainLoop();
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
