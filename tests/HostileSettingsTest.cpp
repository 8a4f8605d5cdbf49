// Settings edited by hand, or damaged, with values at the ends of their
// types: each reader keeps them to a sensible range, so that nothing
// overflows and the program does what the nearest sensible value asks.
#include "MainFrame.h"
#include "MyApp.h"
#include "Utility/CheckForUpdates.h"
#include "Utility/WindowManagerHelper.h"
#include "support/MainFrameFixture.h"
#include "support/SettingsFixture.h"

#include <wx/datetime.h>

#include <climits>

namespace
{
const long kHour = 3600;
const long kBeyondInt = 4294967296L; ///< 2^32: lost entirely when cut to an int

long Now() { return static_cast<long>(wxDateTime::Now().GetTicks()); }

class HostileSettings : public SettingsFixture
{
protected:
    void TearDown() override
    {
        wxGetApp().homePageUrl = savedHomePage;
        SettingsFixture::TearDown();
    }
    wxString savedHomePage = wxGetApp().homePageUrl;
};

class HostileStamps : public MainFrameFixture
{
protected:
    void Tick()
    {
        tickStart = Now();
        wxTimerEvent event(*frame->maintenanceTimer);
        frame->ProcessWindowEvent(event);
        tickEnd = Now();
    }
    /// True when `key` holds a stamp of the last tick.
    bool StampOfTick(const char* key)
    {
        const long stamp = Settings().ReadLong(key, 0);
        return stamp >= tickStart && stamp <= tickEnd;
    }

    long tickStart = 0;
    long tickEnd = 0;
};
} // namespace

TEST_F(HostileSettings, StartCountsStayCountsAndDaysStayDays)
{
    struct Runs { long stored; long counted; };
    for (const Runs& c : {Runs{41, 42}, Runs{INT_MAX, INT_MAX}, Runs{INT_MAX - 1L, INT_MAX},
                          Runs{LONG_MAX, INT_MAX}, Runs{kBeyondInt, INT_MAX}, Runs{-5, 1},
                          Runs{LONG_MIN, 1}}) {
        SCOPED_TRACE(c.stored);
        Settings().Write("/Stat/Runs", c.stored);
        wxGetApp().InitStatisticsAndLinks();
        EXPECT_EQ(Settings().ReadLong("/Stat/Runs", 0), c.counted);
        EXPECT_TRUE(wxGetApp().homePageUrl.Contains(wxString::Format("&runs=%ld&", c.counted)))
            << wxGetApp().homePageUrl;
    }

    // A first start before 1970 is none (it becomes this one); one in the
    // future (the clock was set back) is kept, and this is its first day.
    struct FirstRun { long stored; bool kept; };
    for (const FirstRun& c : {FirstRun{LONG_MIN, false}, FirstRun{-1, false},
                              FirstRun{Now() + 240 * kHour, true}, FirstRun{LONG_MAX, true}}) {
        SCOPED_TRACE(c.stored);
        Settings().Write("/Stat/FirstRun", c.stored);
        const long before = Now();
        wxGetApp().InitStatisticsAndLinks();
        EXPECT_EQ(Settings().ReadLong("/Stat/Days", 0), 1);
        EXPECT_TRUE(wxGetApp().homePageUrl.Contains("&days=1&")) << wxGetApp().homePageUrl;
        const long firstRun = Settings().ReadLong("/Stat/FirstRun", 0);
        if (c.kept) {
            EXPECT_EQ(firstRun, c.stored);
        } else {
            EXPECT_GE(firstRun, before);
            EXPECT_LE(firstRun, Now());
        }
    }
}

TEST_F(HostileSettings, WindowGeometryStaysOnTheScreen)
{
    // Xvfb's screen is 1280 x 1024; the window's default size is 700 x 550.
    struct Case
    {
        const char* key;
        long stored;
        wxPoint pos;
        wxSize size;
    };
    const Case cases[] = {
        {"SizeW", INT_MIN, {100, 100}, {700, 600}},
        {"SizeW", LONG_MIN, {100, 100}, {700, 600}},
        {"SizeW", 0, {100, 100}, {700, 600}},
        {"SizeW", LONG_MAX, {100, 100}, {1280, 600}},
        {"SizeW", kBeyondInt + 500, {100, 100}, {1280, 600}},
        {"SizeH", INT_MIN, {100, 100}, {800, 550}},
        {"SizeH", INT_MAX, {100, 100}, {800, 1024}},
        {"PosX", LONG_MIN, {-600, 100}, {800, 600}},
        {"PosX", INT_MAX, {1180, 100}, {800, 600}},
        {"PosX", kBeyondInt + 100, {1180, 100}, {800, 600}},
        {"PosY", INT_MIN, {100, 0}, {800, 600}},
        {"PosY", LONG_MAX, {100, 924}, {800, 600}},
    };
    WindowManagerHelper helper(nullptr, "TestDlg");
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("%s=%ld", c.key, c.stored));
        Settings().Write("/Layout/TestDlg/PosX", 100L);
        Settings().Write("/Layout/TestDlg/PosY", 100L);
        Settings().Write("/Layout/TestDlg/SizeW", 800L);
        Settings().Write("/Layout/TestDlg/SizeH", 600L);
        Settings().Write(wxString("/Layout/TestDlg/") + c.key, c.stored);
        wxPoint pos;
        wxSize size(700, 550);
        helper.Load(pos, size);
        EXPECT_EQ(pos, c.pos);
        EXPECT_EQ(size, c.size);
    }
}

TEST_F(HostileStamps, BackupPeriodAndStampsKeepTheirMeaning)
{
    OpenFrame();
    // A backup an hour ago is not due again, whatever the period says: it
    // is at least a day.
    for (long days : {LONG_MAX, long{INT_MAX}, 0L, -1L, LONG_MIN}) {
        SCOPED_TRACE(days);
        Settings().Write("/Options/Backup/Periodicity", days);
        const long stamp = Now() - kHour;
        Settings().Write("/Options/Backup/LastBackup", stamp);
        Tick();
        EXPECT_EQ(Settings().ReadLong("/Options/Backup/LastBackup", 0), stamp) << "no backup";
    }

    // A stamp before 1970 is none and one past the calendar lies in the
    // future: either way the job is due.
    Settings().Write("/Options/Backup/Periodicity", 1L);
    for (long stamp : {LONG_MIN, -1L, LONG_MAX}) {
        SCOPED_TRACE(stamp);
        const char* const keys[] = {"/Options/Backup/LastBackup", "/Options/Vacuum",
                                    "/Options/Backup/LastCheckSize"};
        for (const char* key : keys)
            Settings().Write(key, stamp);
        Tick();
        for (const char* key : keys)
            EXPECT_TRUE(StampOfTick(key)) << key;
    }
}

TEST_F(HostileSettings, UpdateCheckPeriodStampAndCountsKeepTheirMeaning)
{
    const long kDay = 24 * kHour;
    struct Case
    {
        long periodDays;
        long lastUpdate;
        bool due;
    };
    // A period is at most ten years, and a stamp before 1970 is none (the
    // first check then comes a period later).
    const Case cases[] = {
        {LONG_MAX, Now() - 10 * kDay, false}, {LONG_MAX, Now() - 3651 * kDay, true},
        {LONG_MIN, Now() - kHour, false},     {LONG_MIN, Now() - 2 * kDay, true},
        {30, LONG_MIN, false},                {30, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("%ld days, last %ld", c.periodDays, c.lastUpdate));
        Settings().Write("/updates/UpdatePeriodicity", c.periodDays);
        Settings().Write("/updates/LastUpdate", c.lastUpdate);
        EXPECT_EQ(CCheckForUpdates::IsTimeToCheck(true, 30), c.due);
    }

    // Counters at the end of their type stop there instead of wrapping.
    Settings().Write("/updates/UpdateNumber", LONG_MAX);
    Settings().Write("/updates/ErrorCount", LONG_MAX);
    EXPECT_EQ(CCheckForUpdates::GetErrorCount(), INT_MAX);
    CCheckForUpdates::SetLastUpdate();
    EXPECT_EQ(Settings().ReadLong("/updates/UpdateNumber", 0), INT_MAX);
    EXPECT_EQ(Settings().ReadLong("/updates/ErrorCount", -1), 0);
}
