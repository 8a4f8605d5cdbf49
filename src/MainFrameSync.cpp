// The main window: synchronization push and pull.
#include "MainFrame.h"

#include "Core/DatabaseFile.h"
#include "Core/MyDataProvider.h"
#include "MyApp.h"
#include "Platform/WholeFile.h"
#include "Utility/FailureReport.h"
#include "Utility/ProtectedFiles.h"
#include "Utility/SyncFolder.h"
#include "Utility/begutils.h"

#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <cerrno>

namespace
{
// The folder as stored; a relative one lies below the program's folder.
wxString SyncFolderSetting()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    const wxString stored = config ? config->Read("/Options/Sync/Path", wxEmptyString) : wxString();
    return SyncFolder::Resolve(stored, wxGetApp().appDir);
}

// The shared copy: the database's base name with ".db", whatever its extension.
wxString SyncDatabaseFile(const wxString& folder)
{
    return folder + wxFileName::GetPathSeparator() + wxFileName(wxGetApp().dbPath).GetName() +
           ".db";
}

wxString SyncInfoFile(const wxString& syncDatabaseFile) { return syncDatabaseFile + ".txt"; }

// The information about the shared copy: the one short line a push writes.
// Anyone who can write the shared folder may have put something else there:
// what is no file is said in its place, and of a long file only the start of
// its first line is read and shown, with a word that there is more.
wxString ReadSyncInfo(const wxString& path)
{
    if (!Platform::IsRegularOrAbsent(path))
        return BegUtils::FileProblem(path, errno);
    const size_t kMaxBytes = 1024; // some lines of information, in any encoding
    const size_t kMaxCharacters = 300;
    wxString text;
    bool cut = false;
    if (!BegUtils::ReadTextFileStart(path, kMaxBytes, text, cut))
        return wxString();
    const size_t lineEnd = text.find('\n');
    if (lineEnd != wxString::npos) {
        cut = cut || lineEnd + 1 < text.length();
        text.erase(lineEnd);
    }
    if (text.length() > kMaxCharacters) {
        text.erase(kMaxCharacters);
        cut = true;
    }
    if (cut)
        text << wxString::FromUTF8("\u2026") << "\n" << _("(The information file holds more; only its start is shown.)");
    return text;
}

// Why the shared copy or its information file may not be written, or empty.
wxString PushRefusal(const wxString& target, const wxString& infoFile)
{
    wxString refusal =
        ProtectedFiles::Refusal(target, wxGetApp().ProtectedPaths(), wxGetApp().dbPath);
    if (refusal.empty())
        refusal = ProtectedFiles::Refusal(infoFile, wxGetApp().ProtectedPaths());
    // Only files are replaced: whatever else is there stays.
    for (const wxString& path : {target, infoFile}) {
        if (refusal.empty() && !Platform::IsRegularOrAbsent(path))
            refusal = BegUtils::FileProblem(path, errno);
    }
    return refusal;
}

wxString InstanceName()
{
    wxString name;
    if (wxConfigBase* config = wxConfigBase::Get(false))
        name = config->Read("/Options/Sync/InstanceName", wxEmptyString);
    if (name.empty())
        name = wxGetHostName() + "/" + wxGetUserId();
    return name;
}
} // namespace

void MainFrame::OnSyncPushClick(wxCommandEvent& /*event*/)
{
    const wxString folder = SyncFolderSetting();
    if (folder.empty()) {
        wxLogError(
            _("Can't push database file. Please, specify correct folder in synchronize options"));
        return;
    }
    // Whoever says why nothing was pushed, the box leads with it.
    FailureReport report;
    // The other computer would get the file without the text on show.
    if (!SaveNote()) {
        report.Fail(_("Can't push database file."));
        return;
    }
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    Platform::RemoveStaleTemporaries(folder);
    const wxString target = SyncDatabaseFile(folder);
    const wxString infoFile = SyncInfoFile(target);
    // A folder that holds the database (under any name) would have the copy
    // renamed over the open file.
    const wxString refusal = PushRefusal(target, infoFile);
    if (!refusal.empty()) {
        ShowMessageBox(refusal, "Tarnwick", wxOK | wxICON_ERROR, this);
        return;
    }
    if (wxFileName::FileExists(target)) {
        const wxString question = wxString::Format(
            _("Are you sure you want to replace database in synchronization folder?\n\n"
              "Information about current file:\n\n%s"),
            ReadSyncInfo(infoFile));
        if (ShowMessageBox(question, "Tarnwick", wxYES_NO | wxICON_QUESTION, this) != wxYES)
            return;
    }
    // Another computer may pull at any moment: it must find the old copy or
    // the whole new one, never a half-written file. A link in the folder (to
    // a cloud folder, a mounted share) stays: the copy goes where it leads.
    // The shared copy keeps the mode it was given; a first one gets the
    // database's.
    const wxString copyTarget = Platform::LinkTarget(target);
    wxString error;
    std::unique_ptr<Platform::StagedFile> staged =
        StageDatabaseCopy(copyTarget, DatabaseFile::CopyMode(wxGetApp().dbPath, copyTarget), error);
    if (!staged || !DatabaseFile::CommitOver(*staged, target, error)) {
        report.Reason(error);
        report.Fail(_("Can't push database file."));
        return;
    }
    const wxString info = wxString::Format(_("Database was pushed %s from %s"),
                                           wxDateTime::Now().Format("%c"), InstanceName());
    if (!BegUtils::WriteTextFile(Platform::LinkTarget(infoFile), info, false)) {
        wxLogError(_("Can't write the synchronization information file %s."), infoFile);
        return;
    }
    if (confirmationPushPop)
        ShowMessageBox(_("Database was successfully pushed"), "Tarnwick", wxOK | wxCENTRE, nullptr);
}

void MainFrame::OnSyncPullClick(wxCommandEvent& /*event*/)
{
    const wxString folder = SyncFolderSetting();
    if (folder.empty()) {
        wxLogError(
            _("Can't pull database file. Please, specify correct folder in synchronize options"));
        return;
    }
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    Platform::RemoveStaleTemporaries(folder);
    const wxString source = SyncDatabaseFile(folder);
    if (!wxFileName::FileExists(source)) {
        wxLogError(_("Can't pull database file. There is no needed file in sync folder : %s"),
                   source);
        return;
    }
    const wxString refusal =
        ProtectedFiles::RefusalToReplaceDatabase(source, wxGetApp().ProtectedPaths());
    if (!refusal.empty()) {
        ShowMessageBox(refusal, "Tarnwick", wxOK | wxICON_ERROR, this);
        return;
    }
    const wxString question = wxString::Format(
        _("Are you sure you want to update current database from synchronization folder?\n\n"
          "Information about update:\n\n%s"),
        ReadSyncInfo(SyncInfoFile(source)));
    if (ShowMessageBox(question, "Tarnwick", wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return;
    // The text on show must be stored before the file is replaced.
    if (!SaveNote())
        return;
    // The backup, when asked for, is made once the pulled file is proven
    // whole and the database is locked against other writers: it holds
    // exactly what the pull replaces.
    wxConfigBase* config = wxConfigBase::Get(false);
    const bool backupFirst = config ? config->ReadBool("/Options/Sync/BackupBeforePull", true) : true;
    if (!ReplaceDatabaseFile(source, _("Can't pull database file."), backupFirst))
        return;
    if (confirmationPushPop)
        ShowMessageBox(_("Database was successfully updated"), "Tarnwick", wxOK | wxCENTRE, nullptr);
}
