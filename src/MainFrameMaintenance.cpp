// The main window: the maintenance timer and the update check.
#include "MainFrame.h"

#include "Core/LockWait.h"
#include "Core/MyDataProvider.h"
#include "MyApp.h"
#include "Utility/CheckForUpdates.h"
#include "Utility/SettingNumbers.h"

#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <cstdint>

namespace
{
const int kTickInterval = 86460000;       // 24 hours and 60 seconds
const int kPutOffInterval = 5 * 60 * 1000; // when a job found the database locked
const long kCompactionHours = 360;        // 15 days
const long kSizeCheckHours = 1440;        // 60 days
const uint64_t kMiB = 1024 * 1024;

// A stamp past the calendar (a file edited by hand) lies in the future, which
// makes the job due; its range keeps the conversion to milliseconds from
// overflowing.
wxDateTime ReadTime(const wxConfigBase& config, const char* key)
{
    return wxDateTime(static_cast<time_t>(SettingNumbers::ReadStamp(&config, key)));
}

void WriteTime(wxConfigBase& config, const char* key, const wxDateTime& time)
{
    config.Write(key, static_cast<long>(time.GetTicks()));
}

// Due when `hours` have passed since the stamp, or when the stamp lies in
// the future (the clock was set back): a job must never wait for the clock.
bool IsDue(const wxDateTime& stamp, const wxDateTime& now, long hours)
{
    if (stamp > now)
        return true;
    return (now - stamp).GetMilliseconds() >= wxLongLong(hours) * 3600 * 1000;
}
} // namespace

void MainFrame::OnTimer(wxTimerEvent& /*event*/)
{
    // Without an open store (the password prompt waits) every job that needs
    // only the file or the settings still runs: the backup is a copy of the
    // file as it lies on disk, encrypted or not. Only the compaction waits,
    // with its stamp unchanged, for a tick after the database is opened.
    bool putOff = false;
    if (wxConfigBase::Get(false)) {
        // Nobody asked for this work: it never holds the window on another
        // program's lock. A job that finds the database locked says nothing,
        // keeps its stamp and is done again at a tick a few minutes on.
        const LockWait::Background background;
        const wxDateTime now = wxDateTime::Now();
        RunScheduledBackup(now);
        if (dataProvider && dataProvider->IsOpen())
            RunCompaction(now);
        if (CCheckForUpdates::IsTimeToCheck(true, 30))
            StartUpdateCheck(true);
        RunBackupFolderSizeCheck(now);
        putOff = background.MetLock();
    }
    maintenanceTimer->StartOnce(putOff ? kPutOffInterval : kTickInterval);
}

void MainFrame::PutOffMaintenance()
{
    if (!quitting)
        maintenanceTimer->StartOnce(kPutOffInterval);
}

void MainFrame::RunScheduledBackup(const wxDateTime& now)
{
    wxConfigBase& config = *wxConfigBase::Get();
    if (!config.ReadBool("/Options/Backup/EnableBackup", true))
        return;
    // A hand-edited file may say anything: the period the Backup page offers.
    const long days = SettingNumbers::ReadDays(&config, "/Options/Backup/Periodicity", 1,
                                               kLongestBackupPeriod);
    if (!IsDue(ReadTime(config, "/Options/Backup/LastBackup"), now, days * 24))
        return;
    // A failed backup keeps the old stamp and is tried again at the next tick.
    if (BackupDatabaseFile(false))
        WriteTime(config, "/Options/Backup/LastBackup", now);
}

void MainFrame::RunCompaction(const wxDateTime& now)
{
    wxConfigBase& config = *wxConfigBase::Get();
    if (!IsDue(ReadTime(config, "/Options/Vacuum"), now, kCompactionHours))
        return;
    // The deletions' way: short steps between the window's events, or for an
    // older file its one converting VACUUM, which waits until the user is
    // away when the file is large. The stamp follows success (a failure is
    // logged by the store and tried again at a later tick).
    dataProvider->CompactInSteps(
        [now] { WriteTime(*wxConfigBase::Get(), "/Options/Vacuum", now); },
        [this] { PutOffMaintenance(); });
}

void MainFrame::RunBackupFolderSizeCheck(const wxDateTime& now)
{
    wxConfigBase& config = *wxConfigBase::Get();
    if (!IsDue(ReadTime(config, "/Options/Backup/LastCheckSize"), now, kSizeCheckHours))
        return;
    const wxString folder = BackupFolder();
    const wxULongLong size = wxDir::Exists(folder) ? wxDir::GetTotalSize(folder) : wxInvalidSize;
    if (size == wxInvalidSize) {
        backupFolderTooBig = false;
    } else {
        const long limitMiB = config.ReadLong("/Options/Backup/LimitFolderSize", 100);
        const uint64_t limit = static_cast<uint64_t>(limitMiB < 0 ? 0 : limitMiB) * kMiB;
        backupFolderTooBig = size.GetValue() > limit;
    }
    WriteTime(config, "/Options/Backup/LastCheckSize", now);
}

void MainFrame::StartUpdateCheck(bool automatic)
{
    if (updateCheck) {
        // The running check asks the same question: the user who asked gets
        // its answer, whatever it is.
        if (!automatic)
            updateCheckSilent = false;
        return;
    }
    const wxString address = CCheckForUpdates::RequestAddress(wxGetApp().updateCheckUrl, automatic);
    updateCheck = std::make_shared<CCheckForUpdates>();
    updateCheckSilent = automatic;
    updateCheck->Start(this, address, [this]() {
        // The check object goes when its outcome has been shown; its
        // destructor counts a failure.
        std::shared_ptr<CCheckForUpdates> check = updateCheck;
        check->Finish(kProgramVersion, wxGetApp().homePageUrl, updateCheckSilent);
        updateCheck.reset();
    });
}

void MainFrame::OnCheckForUpdatesClick(wxCommandEvent& /*event*/) { StartUpdateCheck(false); }
