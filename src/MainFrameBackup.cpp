// The main window: backup and restore.
#include "MainFrame.h"

#include "Core/CipherDatabase.h"
#include "Core/DatabaseFile.h"
#include "Core/LockWait.h"
#include "Core/MyDataProvider.h"
#include "Core/StagedDatabaseCopy.h"
#include "Gui/RestoreBackupWizard.h"
#include "MyApp.h"
#include "Platform/Launcher.h"
#include "Platform/Paths.h"
#include "Platform/WholeFile.h"
#include "Utility/FailureReport.h"
#include "Utility/ModalGuard.h"
#include "Utility/ProtectedFiles.h"

#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

int MainFrame::ShowMessageBox(const wxString& text, const wxString& caption, long style,
                              wxWindow* parent)
{
    const ModalGuard modal(isModalDialogShown);
    return wxMessageBox(text, caption, style, parent);
}

namespace
{
wxString DefaultBackupFolder() { return wxFileName(wxGetApp().dbPath).GetPathWithSep() + "backup"; }

// A folder the user named follows the user's umask; the program's own
// folder beside the notes is as private as they are.
void MakeBackupFolder(const wxString& folder)
{
    if (wxFileName::DirName(folder).SameAs(wxFileName::DirName(DefaultBackupFolder())))
        Platform::MakePrivateDir(DefaultBackupFolder(), 0700);
    else
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
}
} // namespace

wxString MainFrame::BackupFolder()
{
    const wxString defaultFolder = DefaultBackupFolder();
    wxString folder = defaultFolder;
    if (wxConfigBase* config = wxConfigBase::Get(false))
        folder = config->Read("/Options/Backup/Path", defaultFolder);
    return folder + wxFileName::GetPathSeparator();
}

wxString MainFrame::BackupFileName(const wxString& folder, const wxString& dbPath,
                                   const wxDateTime& time)
{
    const wxFileName db(dbPath);
    const wxString stem = folder + db.GetName() + " backup " + time.Format("%Y-%m-%d %H-%M");
    // The dot is always written, also for a database without an extension.
    const wxString dotExtension = "." + db.GetExt();
    wxString name = stem + dotExtension;
    for (int copy = 2; wxFileName::Exists(name, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW);
         ++copy)
        name = stem + wxString::Format(" (%d)", copy) + dotExtension;
    return name;
}

bool MainFrame::IsBackupFileName(const wxString& fileName, const wxString& dbPath,
                                 wxString& age)
{
    const wxFileName db(dbPath);
    wxString rest;
    if (!fileName.StartsWith(db.GetName() + " backup ", &rest) ||
        !rest.EndsWith("." + db.GetExt(), &rest))
        return false;
    const wxString pattern = "0000-00-00 00-00";
    if (rest.length() < pattern.length())
        return false;
    for (size_t i = 0; i < pattern.length(); ++i) {
        const bool digit = rest[i] >= '0' && rest[i] <= '9';
        if (pattern[i] == '0' ? !digit : rest[i] != pattern[i])
            return false;
    }
    const wxString copyPart = rest.Mid(pattern.length());
    unsigned long copy = 1;
    wxString number;
    if (!copyPart.empty() &&
        !(copyPart.StartsWith(" (", &number) && number.EndsWith(")", &number) &&
          !number.empty() && number.IsNumber() && number.ToULong(&copy) && copy >= 2))
        return false;
    age = rest.Left(pattern.length()) + wxString::Format(" %010lu", copy);
    return true;
}

std::unique_ptr<Platform::StagedFile> MainFrame::StageDatabaseCopy(const wxString& target,
                                                                   int mode, wxString& error)
{
    bool locked = false;
    const bool open = dataProvider && dataProvider->IsOpen();
    // A copy holds every level dense: when the waiting moves of a delete
    // cannot be made, nothing is copied (the store said why).
    if (open && !dataProvider->FinishFolderShifts())
        return nullptr;
    std::unique_ptr<Platform::StagedFile> staged =
        open ? DatabaseFile::StageOpenDatabase(*dataProvider->db, target, mode, error, locked)
             : DatabaseFile::StageClosedDatabase(wxGetApp().dbPath, target, mode, error, locked);
    if (locked)
        LockWait::NoteLockMet();
    return staged;
}

bool MainFrame::BackupDatabaseFile(bool showMessage)
{
    const wxString& dbPath = wxGetApp().dbPath;
    if (!wxFileName::FileExists(dbPath))
        return false;
    FailureReport report;
    wxString error;
    // A copy without the text on show is no backup of it: the text stays on
    // show, still to be stored, and nothing is copied (the store said why).
    bool made = SaveNote();
    if (made) {
        const wxString folder = BackupFolder();
        MakeBackupFolder(folder);
        Platform::RemoveStaleTemporaries(folder);
        const wxString target = BackupFileName(folder, dbPath, wxDateTime::Now());
        // Through a temporary file: a backup that is listed is a whole one.
        // It holds the notes: only the user may read it.
        error = ProtectedFiles::Refusal(target, wxGetApp().ProtectedPaths(), dbPath);
        std::unique_ptr<Platform::StagedFile> staged;
        if (error.empty())
            staged = StageDatabaseCopy(target, 0600, error);
        made = staged && DatabaseFile::CommitOver(*staged, target, error);
    }
    if (!made) {
        // Work nobody asked for that found the file locked is put off, not failed.
        if (!LockWait::LockMet()) {
            report.Reason(error);
            report.Fail(_("Can't backup database file."));
        }
        return false;
    }
    if (showMessage)
        ShowMessageBox(_("Backup was complete"), wxTheApp->GetAppDisplayName(), wxOK | wxCENTRE, nullptr);
    return true;
}

bool MainFrame::ReplaceDatabaseFile(const wxString& source, const wxString& failureText,
                                    bool backupFirst)
{
    // Whoever says why the file is not replaced, the box leads with it.
    FailureReport report;
    const auto refuse = [&](const wxString& reason) {
        report.Reason(reason);
        report.Fail(failureText);
        return false;
    };
    // Open read-only (another user's lock file beside it, a file or folder
    // this user may not write): someone else may be working on it, and it is
    // not this program's to replace.
    if (!wxGetApp().MayWriteDatabase() || (dataProvider && dataProvider->IsReadOnly()))
        return refuse(_("The database is read-only here: it is not replaced."));
    // Only an open database can be locked against other writers while its
    // file is replaced.
    if (!dataProvider || !dataProvider->IsOpen())
        return refuse(_("The database is not open: it is not replaced."));
    const wxString dbPath = wxGetApp().dbPath;
    const wxString refusal =
        ProtectedFiles::RefusalToReplaceDatabase(source, wxGetApp().ProtectedPaths());
    if (!refusal.empty())
        return refuse(refusal);
    // The copy is made and proven a whole note database while the database
    // stays open, so a refused file changes nothing at all.
    Platform::RemoveStaleTemporaries(wxFileName(Platform::LinkTarget(dbPath)).GetPath());
    StagedDatabaseCopy copy(dbPath);
    if (!copy.Stage(source, dataProvider->db.get(),
                    [this](const wxString& file, bool again, wxString& password) {
                        return AskFilePassword(file, again, password);
                    }))
        return refuse(copy.Error());
    // A note that cannot be stored keeps the database as it is: replacing
    // the file would throw the text away (the store said why).
    if (!SaveNote() || !dataProvider->FinishFolderShifts())
        return refuse(wxString());
    wxString reason;
    return ReplaceUnderWriteLock(copy, backupFirst, reason) || refuse(reason);
}

bool MainFrame::ReplaceUnderWriteLock(StagedDatabaseCopy& copy, bool backupFirst,
                                      wxString& reason)
{
    // No other program may be half way through a write when the file goes:
    // it would finish that write into the replaced file, and lose it.
    CipherDatabase& db = *dataProvider->db;
    const auto failure = [](const wxSQLite3Exception& e) {
        return LockWait::IsLockFailure(e.GetErrorCode())
                   ? _("The database file is in use by another program: it is not "
                       "replaced. Please try again later.")
                   : MyDataProvider::StoreMessage(e);
    };
    try {
        db.HoldWriteLock();
    } catch (const wxSQLite3Exception& e) {
        reason = failure(e);
        return false;
    }
    {
        CipherDatabase::WriteLockRelease release(db);
        // What was typed while the lock was waited for is stored now (and so
        // is in the backup): after the replacement nothing could store it.
        if (!SaveNote())
            return false; // the store said why
        // The backup holds what is replaced, to the last change of anyone.
        if (backupFirst && !BackupDatabaseFile(false))
            return false; // it said why
        try {
            db.EmptyLogBeforeReplacement();
        } catch (const wxSQLite3Exception& e) {
            reason = failure(e);
            return false;
        }
        if (!copy.Commit()) {
            reason = copy.Error();
            return false;
        }
        release.Dismiss();
    }
    // Closing gives the lock up; other programs find the new file from then
    // on, and a write they began on the old one fails instead of being lost.
    // Nothing has run since the note was stored under the lock, so the close
    // cannot fail on it; were it to, the text would stay on show over the
    // old file (the store says why), whose lock keeps nobody from the new one.
    if (CloseDatabase())
        OpenDatabase(wxEmptyString);
    return true;
}

bool MainFrame::AskFilePassword(const wxString& file, bool again, wxString& password)
{
    const wxString question =
        again ? wxString::Format(_("This password does not open '%s' either.\n"
                                   "Enter its password:"),
                                 file)
              : wxString::Format(_("'%s' does not open with the password of the database.\n"
                                   "If it is a Tarnwick database made under another password, "
                                   "enter that password:"),
                                 file);
    wxPasswordEntryDialog dialog(this, question, wxTheApp->GetAppDisplayName(), wxEmptyString,
                                 wxOK | wxCANCEL | wxCENTRE);
    ModalGuard guard(isModalDialogShown);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    password = dialog.GetValue();
    return true;
}

void MainFrame::OpenBackupFolder()
{
    const wxString folder = BackupFolder();
    MakeBackupFolder(folder);
    Platform::OpenWithDefaultProgram(folder);
}

void MainFrame::OnBackupNowClick(wxCommandEvent& /*event*/) { BackupDatabaseFile(true); }

void MainFrame::OnRestoreClick(wxCommandEvent& /*event*/)
{
    if (!SaveNote())
        return; // the store said why; a restore would throw the text away
    const ModalGuard modal(isModalDialogShown);
    RestoreBackupWizard dialog(this, RestoreBackupWizard::kDialogId, _("Restore from backup "),
                               wxDefaultPosition, wxSize(400, 300),
                               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    dialog.ShowModal();
}

void MainFrame::OnOpenBackupFolderClick(wxCommandEvent& /*event*/) { OpenBackupFolder(); }
