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
    // A copy without the text on show is no backup of it: the text stays on
    // show, still to be stored, and nothing is copied (the store said why).
    if (!SaveNote()) {
        LogBackupFailure(wxString());
        return false;
    }
    const wxString folder = BackupFolder();
    MakeBackupFolder(folder);
    Platform::RemoveStaleTemporaries(folder);
    const wxString target = BackupFileName(folder, dbPath, wxDateTime::Now());
    // Through a temporary file: a backup that is listed is a whole one. It
    // holds the notes: only the user may read it.
    wxString error = ProtectedFiles::Refusal(target, wxGetApp().ProtectedPaths(), dbPath);
    std::unique_ptr<Platform::StagedFile> staged;
    if (error.empty())
        staged = StageDatabaseCopy(target, 0600, error);
    if (staged && !staged->Commit())
        error = DatabaseFile::ReplaceError(target);
    if (!staged || !error.empty()) {
        LogBackupFailure(error);
        return false;
    }
    if (showMessage)
        ShowMessageBox(_("Backup was complete"), wxTheApp->GetAppDisplayName(), wxOK | wxCENTRE, nullptr);
    return true;
}

void MainFrame::LogBackupFailure(const wxString& error)
{
    // Work nobody asked for that found the file locked is put off, not failed.
    if (LockWait::LockMet())
        return;
    if (!error.empty())
        wxLogError("%s", error);
    wxLogError("Can't backup database file.");
}

bool MainFrame::ReplaceDatabaseFile(const wxString& source, const wxString& failureText,
                                    bool backupFirst)
{
    // Open read-only (another user's lock file beside it, a file or folder
    // this user may not write): someone else may be working on it, and it is
    // not this program's to replace.
    if (!wxGetApp().MayWriteDatabase() || (dataProvider && dataProvider->IsReadOnly())) {
        wxLogError("%s", _("The database is read-only here: it is not replaced."));
        wxLogError("%s", failureText);
        return false;
    }
    // Only an open database can be locked against other writers while its
    // file is replaced.
    if (!dataProvider || !dataProvider->IsOpen()) {
        wxLogError("%s", _("The database is not open: it is not replaced."));
        wxLogError("%s", failureText);
        return false;
    }
    const wxString dbPath = wxGetApp().dbPath;
    const wxString refusal =
        ProtectedFiles::RefusalToReplaceDatabase(source, wxGetApp().ProtectedPaths());
    if (!refusal.empty()) {
        wxLogError("%s", refusal);
        wxLogError("%s", failureText);
        return false;
    }
    // The copy is made and proven a whole note database while the database
    // stays open, so a refused file changes nothing at all.
    Platform::RemoveStaleTemporaries(wxFileName(Platform::LinkTarget(dbPath)).GetPath());
    StagedDatabaseCopy copy(dbPath);
    if (!copy.Stage(source, dataProvider->db.get(),
                    [this](const wxString& file, bool again, wxString& password) {
                        return AskFilePassword(file, again, password);
                    })) {
        wxLogError("%s", copy.Error());
        wxLogError("%s", failureText);
        return false;
    }
    // A note that cannot be stored keeps the database as it is: replacing
    // the file would throw the text away.
    if (!SaveNote() || !dataProvider->FinishFolderShifts()) {
        wxLogError("%s", failureText);
        return false;
    }
    const bool replaced = ReplaceUnderWriteLock(copy, failureText, backupFirst);
    if (!replaced && !copy.Error().empty()) {
        wxLogError("%s", copy.Error());
        wxLogError("%s", failureText);
    }
    return replaced;
}

bool MainFrame::ReplaceUnderWriteLock(StagedDatabaseCopy& copy, const wxString& failureText,
                                      bool backupFirst)
{
    // No other program may be half way through a write when the file goes:
    // it would finish that write into the replaced file, and lose it.
    CipherDatabase& db = *dataProvider->db;
    try {
        db.HoldWriteLock();
    } catch (const wxSQLite3Exception& e) {
        wxLogError("%s", LockWait::IsLockFailure(e.GetErrorCode())
                             ? _("The database file is in use by another program: it is not "
                                 "replaced. Please try again later.")
                             : MyDataProvider::StoreMessage(e));
        wxLogError("%s", failureText);
        return false;
    }
    {
        // The backup holds what is replaced, to the last change of anyone.
        CipherDatabase::WriteLockRelease release(db);
        if (backupFirst && !BackupDatabaseFile(false))
            return false;
        if (!copy.Commit())
            return false; // the caller reports the copy's error
        release.Dismiss();
    }
    // Closing gives the lock up; other programs find the new file from then
    // on, and a write they began on the old one fails instead of being lost.
    CloseDatabase();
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
