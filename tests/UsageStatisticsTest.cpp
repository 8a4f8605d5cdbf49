// Counting starts and days of use, and the web addresses built from them.
#include "MyApp.h"
#include "support/SettingsFixture.h"

#include <wx/datetime.h>

class UsageStatistics : public SettingsFixture
{
protected:
    // The application object is shared by all tests, and InitStatisticsAndLinks overwrites these
    // members, so they are saved here and restored in TearDown.
    void SetUp() override
    {
        SettingsFixture::SetUp();
        saved = {app.homePageUrl, app.feedbackUrl, app.newsletterUrl, app.donationUrl,
                 app.updateCheckUrl, app.quillfastPageUrl, app.ledgerlyPageUrl};
        savedRussian = app.useRussianSite;
    }
    void TearDown() override
    {
        // The order of restoring matches the order in which SetUp filled the saved vector.
        app.homePageUrl = saved[0], app.feedbackUrl = saved[1], app.newsletterUrl = saved[2];
        app.donationUrl = saved[3], app.updateCheckUrl = saved[4];
        app.quillfastPageUrl = saved[5], app.ledgerlyPageUrl = saved[6];
        app.useRussianSite = savedRussian;
        SettingsFixture::TearDown();
    }
    static long Now() { return static_cast<long>(wxDateTime::Now().GetTicks()); }

    MyApp& app = wxGetApp();
    std::vector<wxString> saved;
    bool savedRussian = false;
};

TEST_F(UsageStatistics, FirstStartCountsOneRunOnItsFirstDay)
{
    const long before = Now();
    // On a first start, Runs becomes 1, FirstRun is stamped with the present time, and Days is 1.
    app.InitStatisticsAndLinks();
    EXPECT_EQ(Settings().ReadLong("/Stat/Runs", 0), 1);
    EXPECT_GE(Settings().ReadLong("/Stat/FirstRun", 0), before);
    EXPECT_LE(Settings().ReadLong("/Stat/FirstRun", 0), Now());
    EXPECT_EQ(Settings().ReadLong("/Stat/Days", 0), 1);
    // The counters are carried in the home page address's query.
    EXPECT_TRUE(app.homePageUrl.Contains("&days=1&runs=1&os=w")) << app.homePageUrl;
    app.InitStatisticsAndLinks();
    // Each call counts as one more start.
    EXPECT_EQ(Settings().ReadLong("/Stat/Runs", 0), 2);
}

TEST_F(UsageStatistics, DaysAreWholeDaysSinceTheFirstStartPlusOne)
{
    struct Case { long hoursAgo; long days; };
    // Days is whole days since FirstRun, plus one. 23 hours gives 0 + 1 = 1, 47 hours gives 1 + 1
    // = 2, 48 hours gives 3, and 720 hours (30 days) gives 31.
    for (const Case& c : {Case{1, 1}, Case{23, 1}, Case{47, 2}, Case{48, 3}, Case{24 * 30, 31}}) {
        SCOPED_TRACE(c.hoursAgo);
        const long firstRun = Now() - c.hoursAgo * 3600;
        Settings().Write("/Stat/FirstRun", firstRun);
        app.InitStatisticsAndLinks();
        EXPECT_EQ(Settings().ReadLong("/Stat/Days", 0), c.days);
        // The stored first start is only read, never rewritten.
        EXPECT_EQ(Settings().ReadLong("/Stat/FirstRun", 0), firstRun) << "never moves";
    }
}

TEST_F(UsageStatistics, AddressesTakeTheirHostFromTheSettingsAndTheRussianPaths)
{
    Settings().Write("/Service/SiteHost", "127.0.0.1:8099");
    // Eleven earlier runs make this start the twelfth, so the query reads runs=12.
    Settings().Write("/Stat/Runs", 11);
    app.useRussianSite = true;
    app.InitStatisticsAndLinks();
    const wxString query = "utm_nooverride=1&ver=4.7&days=1&runs=12&os=w";
    // With the Russian site, the home and feedback pages gain a "/rus" prefix on the host from the
    // settings.
    EXPECT_TRUE(app.homePageUrl.StartsWith("http://127.0.0.1:8099/rus/tarnwick/?s=tw&" + query))
        << app.homePageUrl;
    EXPECT_TRUE(app.feedbackUrl.StartsWith("http://127.0.0.1:8099/rus/feedback.php?s=tw&" + query));
    // These have one path in every language.
    EXPECT_TRUE(app.newsletterUrl.StartsWith("http://127.0.0.1:8099/tarnwick/subscribe.php?s=twmemu&" + query));
    EXPECT_TRUE(app.donationUrl.StartsWith("http://127.0.0.1:8099/tarnwick/donation.php?s=twmemu&" + query));
    EXPECT_TRUE(app.updateCheckUrl.StartsWith("http://127.0.0.1:8099/tarnwick/updates/tarnwick.php?" + query));
    // The two product pages get the "/rus/" path and no usage query.
    EXPECT_TRUE(app.quillfastPageUrl.EndsWith("/rus/?s=twa&")) << "no usage query";
    EXPECT_TRUE(app.ledgerlyPageUrl.EndsWith("/rus/?s=twa&"));

    app.useRussianSite = false;
    app.InitStatisticsAndLinks();
    EXPECT_TRUE(app.homePageUrl.StartsWith("http://127.0.0.1:8099/tarnwick/?s=tw&"));
    // Without the Russian site, the product page loses "/rus" and ends on its own host.
    EXPECT_TRUE(app.ledgerlyPageUrl.EndsWith(".example/?s=twa&")) << app.ledgerlyPageUrl;
}
