// The update check against a server of the test's own: the answer record,
// statuses, redirections, failures and their count, the request's form, and
// the Help menu command, which must not freeze the window while it waits.
#include "MainFrame.h"
#include "MyApp.h"
#include "Utility/CheckForUpdates.h"
#include "support/EventWait.h"
#include "support/MainFrameFixture.h"
#include "support/DialogScript.h"
#include "support/SettingsFixture.h"
#include "support/TinyHttpServer.h"

#include <wx/datetime.h>
#include <wx/time.h>

#include <clocale>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The test's environment is passed on to localedef through posix_spawnp, so the child sees the
// same variables as this process.
extern char** environ;

namespace
{
const char* const kScript = "/tarnwick/updates/tarnwick.php?";

wxString Address(const std::string& host, const std::string& path)
{
    return "http://" + wxString(host) + wxString(path);
}

// Only the status and body are set; delay, extra headers and raw text keep the defaults of
// TinyHttpServer::Response.
TinyHttpServer::Response Reply(int status, const std::string& body)
{
    TinyHttpServer::Response r;
    r.status = status;
    r.body = body;
    return r;
}

// An answer that keeps the check waiting a while.
TinyHttpServer::Response SlowReply(const std::string& body)
{
    // 700 ms is longer than the 300 ms the menu command may take and the 500 ms in which the frame
    // must handle a queued call, so both of those checks happen while the request is still
    // unanswered.
    TinyHttpServer::Response r = Reply(200, body);
    r.delayMs = 700;
    return r;
}

// Seconds since the epoch, the unit in which "/updates/LastUpdate" is written and compared.
long Now() { return static_cast<long>(wxDateTime::Now().GetTicks()); }
} // namespace

class UpdateCheck : public SettingsFixture
{
};

// Check returns 1 for a newer version, 0 for the same version and -1 for an error. A record is a
// leading "|" and then version, version text, release date and description, and any later field is
// dropped. Leading blanks and a trailing CRLF still leave a record. Any status but 200 is an
// error, even when its body holds a valid record, as the 404 case shows.
TEST_F(UpdateCheck, OnlyAStatus200RecordIsAnAnswer)
{
    struct Case {
        int status;
        const char* body;
        int expected;
        const char* newVersionText;
    };
    const Case cases[] = {
        {200, "|4.8|4.8 beta|2016-05-01|Fixes|ignored", 1, "4.8 beta"},
        {200, "  |4.7|4.7|2016-01-01|Same\r\n", 0, ""},
        {200, "#4,8#x", -1, ""},
        {200, "", -1, ""},
        {200, " \n\t ", -1, ""},
        {200, "|", -1, ""},
        {204, "", -1, ""},
        {404, "", -1, ""},
        {404, "|4.8|4.8|2016-05-01|Not found page", -1, ""},
        {500, "|4.8|4.8|x|y", -1, ""},
    };
    for (const Case& c : cases) {
        // Each case gets a server of its own, and the handler reads the case through the loop's
        // reference.
        TinyHttpServer server([&](const std::string&) { return Reply(c.status, c.body); });
        ASSERT_TRUE(server.Ok());
        // The count is static and outlives the check objects, so each case compares against its
        // own starting value.
        const long errorsBefore = CCheckForUpdates::GetErrorCount();
        int outcome = 0;
        {
            CCheckForUpdates check;
            // "cv=4.700000" is the version written as %f would write it. The second argument is
            // the running version that each record is compared with.
            outcome = check.Check(Address(server.Host(), "/u?cv=4.700000"), 4.7);
            EXPECT_EQ(check.newVersionText, c.newVersionText) << c.status << " " << c.body;
            if (c.expected == 1) {
                EXPECT_EQ(check.releaseDate, "2016-05-01");
                EXPECT_EQ(check.description, "Fixes");
                EXPECT_EQ(check.GetResultText("4.7"),
                          "New version of Tarnwick is available.\n\n   Current version:  4.7\n"
                          "   New version:  4.8 beta\n   Release date:  2016-05-01\n\nFixes");
            }
            if (c.expected == -1) {
                EXPECT_EQ(check.GetResultText("4.7"),
                          "Error while getting information about new version of Tarnwick");
            }
            if (c.expected == 0) {
                EXPECT_EQ(check.GetResultText("4.7"), "You are using the latest version of Tarnwick");
            }
        }
        EXPECT_EQ(outcome, c.expected) << c.status << " '" << c.body << "'";
        // A failure adds one to the count, for example from 0 to 1. Any answer, new or the same
        // version, sets it back to 0.
        EXPECT_EQ(CCheckForUpdates::GetErrorCount(), c.expected == -1 ? errorsBefore + 1 : 0)
            << c.status << " '" << c.body << "'";
        // This resets the count so that the next case starts from zero.
        CCheckForUpdates::SetErrorCount(0);
    }
}

// With r.raw the server sends the bytes exactly as given, so the check's own HTTP parsing is what
// these cases test.
TEST_F(UpdateCheck, TheAnswerIsReadAsHttpWhateverItsForm)
{
    struct Case {
        const char* name;
        std::string raw;
        int expected;
    };
    // 70 KiB of 'x' after "|4.8|" gives a body that must be refused rather than read as a record.
    const std::string big(70 * 1024, 'x');
    // With "Content-Length: 4" the body "|4.89" is read as "|4.8", so the version is 4.8 and the 9
    // is dropped. Without a length, the body runs until the server closes. A status line that is
    // not HTTP, or headers with no blank line after them, make the check fail.
    const Case cases[] = {
        {"a length shorter than what follows", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n|4.89", 1},
        {"no length: the body runs to the end", "HTTP/1.0 200 OK\r\n\r\n|4.8|4.8|d|e", 1},
        {"bare line feeds", "HTTP/1.0 200 OK\nContent-Type: text/plain\n\n|4.8|4.8|d|e", 1},
        {"header names in any case", "HTTP/1.0 200 OK\r\ncontent-length: 4\r\n\r\n|4.89", 1},
        {"not HTTP", "SSH-2.0-x\r\n\r\n|4.8|4.8|d|e", -1},
        {"headers never ended", "HTTP/1.0 200 OK\r\nContent-Length: 9", -1},
        {"a body longer than any record", "HTTP/1.0 200 OK\r\n\r\n|4.8|" + big, -1},
    };
    for (const Case& c : cases) {
        TinyHttpServer server([&](const std::string&) {
            TinyHttpServer::Response r;
            r.raw = c.raw;
            return r;
        });
        ASSERT_TRUE(server.Ok());
        CCheckForUpdates check;
        EXPECT_EQ(check.Check(Address(server.Host(), "/u"), 4.7), c.expected) << c.name;
        // The failed flag must agree with a -1 result in every case.
        EXPECT_EQ(check.failed, c.expected == -1) << c.name;
        if (c.expected == 1) {
            // 4.8 rather than 4.89 shows that the Content-Length cut was honoured.
            EXPECT_EQ(check.newVersion, 4.8) << c.name;
        }
    }
}

// Without a port in the address the request goes to HTTP's port 80 and the
// Host header names none, as it does with an explicit ":80".
TEST_F(UpdateCheck, TheDefaultPortIsEightyAndGoesUnnamed)
{
    TinyHttpServer server([](const std::string&) { return Reply(200, "|4.8|4.8|d|e"); }, 80);
    // The test is skipped only when binding to port 80 failed and the process lacks root. Any
    // other failure still reaches the assertion below.
    if (!server.Ok() && geteuid() != 0)
        GTEST_SKIP() << "only root may serve on port 80";
    ASSERT_TRUE(server.Ok());
    // The host string names no port, so the first address below relies on the default of 80.
    ASSERT_EQ(server.Host().find(':'), std::string::npos);
    // Both forms, the bare host and host plus ":80", must reach the same server and give a new
    // version.
    for (const std::string& host : {server.Host(), server.Host() + ":80"}) {
        CCheckForUpdates check;
        EXPECT_EQ(check.Check(Address(host, "/u"), 4.7), 1) << host;
    }
    ASSERT_EQ(server.Requests().size(), 2u);
    for (const std::string& request : server.Requests())
        EXPECT_NE(request.find("\r\nHost: " + server.Host() + "\r\n"), std::string::npos) << request;
}

TEST_F(UpdateCheck, APortThatIsNoPortFails)
{
    // 0 and anything above 65535 are outside the port range, and "8o" ends in a letter. Each must
    // fail the check, with the failed flag set.
    for (const char* port : {":0", ":65536", ":99999", ":8o"}) {
        CCheckForUpdates check;
        EXPECT_EQ(check.Check(Address("127.0.0.1" + std::string(port), "/u"), 4.7), -1) << port;
        EXPECT_TRUE(check.failed) << port;
    }
}

TEST_F(UpdateCheck, ARelativeRedirectionIsResolvedAgainstTheAddress)
{
    // Every path except "/new/u" is answered with a 302 that points to "/new/u" by an absolute
    // path with no host.
    TinyHttpServer server([&](const std::string& path) {
        if (path == "/new/u")
            return Reply(200, "|4.8|4.8|2016-05-01|Fixes");
        TinyHttpServer::Response r = Reply(302, "");
        r.extraHeaders = "Location: /new/u\r\n";
        return r;
    });
    ASSERT_TRUE(server.Ok());
    CCheckForUpdates check;
    EXPECT_EQ(check.Check(Address(server.Host(), "/old/u"), 4.7), 1);
    // The counter counts only followed redirections: one here, from "/old/u" to "/new/u".
    EXPECT_EQ(check.redirects, 1);
    ASSERT_EQ(server.Requests().size(), 2u);
    // rfind with position 0 is a starts-with test. The second request line is a GET for the
    // resolved path, sent as HTTP/1.0.
    EXPECT_EQ(server.Requests()[1].rfind("GET /new/u HTTP/1.0\r\n", 0), 0u) << server.Requests()[1];
    // The resolved request keeps the host and port of the first address in its Host header.
    EXPECT_NE(server.Requests()[1].find("Host: " + server.Host() + "\r\n"), std::string::npos)
        << server.Requests()[1];
}

TEST_F(UpdateCheck, FiveRedirectionsAreFollowedAndASixthFails)
{
    // The handler needs the host for absolute Location headers, but the port is known only after
    // the server has started. It is therefore captured by reference and filled in below.
    std::string host;
    TinyHttpServer server([&](const std::string& path) {
        // "/rN" holds N, the number of redirections still to come. With N = 0 the record is
        // answered.
        const int left = std::stoi(path.substr(2)); // "/rN"
        if (left == 0)
            return Reply(200, "|4.8|4.8|2016-05-01|Fixes");
        // Starting from /r5 the statuses are 302, 301, 307, 301, 302 and then 200: odd N gives
        // 302, even N gives 301, and N = 3 is set to 307, so all three kinds get followed.
        TinyHttpServer::Response r = Reply(left % 2 ? 302 : 301, "");
        r.extraHeaders = "Location: http://" + host + "/r" + std::to_string(left - 1) + "\r\n";
        if (left == 3)
            r.status = 307;
        return r;
    });
    ASSERT_TRUE(server.Ok());
    host = server.Host();
    {
        CCheckForUpdates check;
        EXPECT_EQ(check.Check(Address(host, "/r5"), 4.7), 1);
        EXPECT_EQ(check.redirects, 5);
    }
    {
        CCheckForUpdates check;
        // From /r6 the check reaches a sixth redirection and gives up instead of following it.
        EXPECT_EQ(check.Check(Address(host, "/r6"), 4.7), -1);
        EXPECT_TRUE(check.failed);
    }
    // /r5 to /r0 is six requests. /r6 to /r1 is six more, and /r0 is never asked for.
    EXPECT_EQ(server.Requests().size(), 6u + 6u) << "the sixth redirection is not followed";
}

// A server that answers a little at a time, or passes the request on and on
// slowly, never keeps a check beyond its one time limit.
TEST_F(UpdateCheck, ASlowServerEndsTheCheckAtItsTimeLimit)
{
    struct Case {
        const char* what;
        // Each case supplies its own handler, so one loop can time different kinds of slowness.
        TinyHttpServer::Handler handler;
    };
    const Case cases[] = {
        {"a byte every half second, for a minute",
         [](const std::string&) { return TinyHttpServer::Dripping(60); }},
        {"six requests of three seconds each, five of them redirections",
         [](const std::string& path) {
             // The delay applies to every reply, redirections included. Six requests from /r5
             // would take about 18 s in all.
             TinyHttpServer::Response r = Reply(200, "|4.8|4.8|2016-05-01|Fixes");
             r.delayMs = 3000;
             const int left = std::stoi(path.substr(2)); // "/rN"
             if (left > 0) {
                 r.status = 302;
                 // A relative Location, so every hop goes back to the same server.
                 r.extraHeaders = "Location: /r" + std::to_string(left - 1) + "\r\n";
             }
             return r;
         }},
    };
    for (const Case& c : cases) {
        TinyHttpServer server(c.handler);
        ASSERT_TRUE(server.Ok());
        CCheckForUpdates check;
        const wxLongLong start = wxGetLocalTimeMillis();
        EXPECT_EQ(check.Check(Address(server.Host(), "/r5"), 4.7), -1) << c.what;
        const long elapsed = (wxGetLocalTimeMillis() - start).ToLong();
        EXPECT_TRUE(check.failed) << c.what;
        // The check must last at least the limit, less half a second, and end within 3 s after it,
        // which is one delayed reply's worth of slack.
        EXPECT_GE(elapsed, CCheckForUpdates::kTimeoutSeconds * 1000 - 500) << c.what;
        EXPECT_LT(elapsed, CCheckForUpdates::kTimeoutSeconds * 1000 + 3000) << c.what;
    }
}

TEST_F(UpdateCheck, AServerThatIsDownThreeTimesPausesTheAutomaticCheck)
{
    const wxString address = Address(TinyHttpServer::DownHost(), "/u");
    // Forty days since the last check, which is beyond the 30-day period, so an automatic check is
    // due.
    Settings().Write("/updates/LastUpdate", Now() - 40L * 24 * 3600);
    ASSERT_TRUE(CCheckForUpdates::IsTimeToCheck(true, 30));
    // After the first and second failures the count rises to 1 and then 2, and the check stays
    // due, so the next tick tries again.
    for (long expectedErrors : {1L, 2L}) {
        {
            CCheckForUpdates check;
            EXPECT_EQ(check.Check(address, 4.7), -1);
        }
        EXPECT_EQ(CCheckForUpdates::GetErrorCount(), expectedErrors);
        EXPECT_TRUE(CCheckForUpdates::IsTimeToCheck(true, 30)) << "retried at the next tick";
    }
    // The time is taken before the third failure so that the stamp written by it can be bounded
    // from below.
    const long before = Now();
    {
        CCheckForUpdates check;
        EXPECT_EQ(check.Check(address, 4.7), -1);
    }
    // The third failure clears the count and stamps LastUpdate with the present time, so the
    // automatic check waits a full 30 days.
    EXPECT_EQ(CCheckForUpdates::GetErrorCount(), 0);
    EXPECT_GE(Settings().ReadLong("/updates/LastUpdate", 0), before);
    EXPECT_FALSE(CCheckForUpdates::IsTimeToCheck(true, 30)) << "a full period's pause";
}

TEST_F(UpdateCheck, IsTimeToCheckFollowsThePeriod)
{
    struct Case {
        const char* what;
        bool enabled;
        // Negative values are in the past: -30 * day is thirty days ago.
        long lastUpdate; // 0: never; else seconds relative to now
        bool expected;
    };
    const long day = 24 * 3600;
    // Exactly 30 days counts as due and 29 does not. A stamp two days ahead of the clock is also
    // due. A switched-off check is never due, even after 90 days. A missing stamp starts the clock
    // instead of checking.
    const Case cases[] = {
        {"never checked: the clock starts", true, 0, false},
        {"exactly 30 days", true, -30 * day, true},
        {"29 days", true, -29 * day, false},
        {"a stamp in the future", true, 2 * day, true},
        {"switched off", false, -90 * day, false},
    };
    for (const Case& c : cases) {
        Settings().Write("/updates/CCheckForUpdates", c.enabled);
        Settings().Write("/updates/LastUpdate", c.lastUpdate == 0 ? 0 : Now() + c.lastUpdate);
        // UpdateNumber is set to 0 before each case. The never-checked case expects it to be 1
        // afterwards.
        Settings().Write("/updates/UpdateNumber", 0L);
        EXPECT_EQ(CCheckForUpdates::IsTimeToCheck(true, 30), c.expected) << c.what;
        if (c.lastUpdate == 0) {
            // A stamp of 0 is replaced by the present time. Five seconds of slack cover the time
            // the test itself takes.
            EXPECT_GE(Settings().ReadLong("/updates/LastUpdate", 0), Now() - 5) << c.what;
            EXPECT_EQ(Settings().ReadLong("/updates/UpdateNumber", 0), 1) << c.what;
        }
    }
}

TEST_F(UpdateCheck, TheRequestCarriesTheVersionWhateverTheLocale)
{
    // A German number format, compiled into a private folder.
    TempDir locales("locales");
    const wxString target = locales / "de_DE.UTF-8";
    const wxScopedCharBuffer path = target.utf8_str();
    // localedef compiles the de_DE definition into the temporary folder, so the test does not
    // depend on locales installed on the machine.
    const char* const argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", path.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
    int status = 0;
    // The child's status is not examined. If the compile failed, the setlocale assertion below is
    // what stops the test.
    waitpid(pid, &status, 0);
    // LOCPATH makes setlocale look in the private folder for "de_DE.UTF-8".
    setenv("LOCPATH", locales.Path().utf8_str(), 1);
    // The name is copied into a string because later setlocale calls may overwrite the text that
    // setlocale returns.
    const std::string previous = setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    char printed[32];
    // Under this locale %f writes 4.7 as "4,700000", which the next line confirms.
    snprintf(printed, sizeof printed, "%f", 4.7);
    EXPECT_STREQ(printed, "4,700000") << "the locale really writes a comma";

    TinyHttpServer server([](const std::string&) { return Reply(200, "|4.75|4.75|d|e"); });
    ASSERT_TRUE(server.Ok());
    // kScript already ends in "?", so the base looks like
    // "...tarnwick.php?utm_nooverride=1&ver=4.7".
    const wxString base = Address(server.Host(), std::string(kScript) + "utm_nooverride=1&ver=4.7");
    // Even under the comma locale, cv is appended with a point: "?cv=4.700000". With false,
    // nothing else is added.
    EXPECT_EQ(CCheckForUpdates::RequestAddress(base, false), base + "?cv=4.700000");
    int outcome = 0;
    {
        CCheckForUpdates check;
        // With true, the address also gets "&s=autoupdate", as the request line checked below
        // shows.
        outcome = check.Check(CCheckForUpdates::RequestAddress(base, true), CCheckForUpdates::ProgramVersion());
    }
    // The locale and LOCPATH are put back before the remaining expectations, so later tests run in
    // the previous locale.
    setlocale(LC_NUMERIC, previous.c_str());
    unsetenv("LOCPATH");
    // Read with a comma locale, "4.75" would stop at 4, which is older than 4.7 and would not give
    // 1. A result of 1 shows that it was read as 4.75.
    EXPECT_EQ(outcome, 1) << "4.75 read as a number, not 4";
    ASSERT_EQ(server.Requests().size(), 1u);
    const std::string request = server.Requests()[0];
    EXPECT_EQ(request.rfind("GET /tarnwick/updates/tarnwick.php?utm_nooverride=1&ver=4.7?cv=4.700000"
                            "&s=autoupdate HTTP/1.",
                            0),
              0u)
        << request;
    EXPECT_NE(request.find("Accept: text/*\r\n"), std::string::npos) << request;
    EXPECT_NE(request.find("User-Agent: Tarnwick Check New Version\r\n"), std::string::npos) << request;
}

class UpdateCheckCommand : public MainFrameFixture
{
protected:
    // "/Service/SiteHost" is read by InitStatisticsAndLinks, which rebuilds the program's
    // addresses, the update address among them, on this host.
    void UseServer(const std::string& host)
    {
        Settings().Write("/Service/SiteHost", wxString(host));
        // Not a first run: that would greet the user with a message box.
        Settings().Write("/Stat/Runs", 5L);
        wxGetApp().InitStatisticsAndLinks();
    }
    void Command(int id)
    {
        // The menu event is handled synchronously, so when this returns the command's handler has
        // already run.
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
    }
};

TEST_F(UpdateCheckCommand, TheMenuCommandAnswersWithoutFreezingTheWindow)
{
    TinyHttpServer server([](const std::string&) { return SlowReply("|4.8|4.8 beta|2016-05-01|Fixes"); });
    ASSERT_TRUE(server.Ok());
    UseServer(server.Host());
    OpenFrame();
    DialogScript answers;
    // The queued answer is No to the question of opening the website that follows a new-version
    // message.
    answers.Message(wxID_NO);
    const wxLongLong start = wxGetLocalTimeMillis();
    Command(ID_CHECK_FOR_UPDATES);
    // The server waits 700 ms, so returning within 300 ms shows that the command does not wait for
    // the reply.
    EXPECT_LT((wxGetLocalTimeMillis() - start).ToLong(), 300) << "the command returns at once";
    // The window keeps handling events while the server thinks.
    bool handled = false;
    // A queued call that runs within 500 ms shows that the event loop keeps running while the
    // request is pending.
    frame->CallAfter([&] { handled = true; });
    ASSERT_TRUE(WaitFor([&] { return handled; }, 500));
    EXPECT_EQ(answers.Count(), 0u);
    // The check is over once its box has been shown and frame->updateCheck has been cleared.
    ASSERT_TRUE(WaitFor([&] { return answers.Count() == 1 && !frame->updateCheck; }, 20000));
    EXPECT_TRUE(answers.Last().message.StartsWith("New version of Tarnwick is available."))
        << answers.Last().message;
    EXPECT_TRUE(answers.Last().message.EndsWith("Do you want to open website for an update?"));
    EXPECT_TRUE(answers.Last().modalFlag);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_NE(server.Requests()[0].find("GET /tarnwick/updates/tarnwick.php?utm_nooverride=1&ver=4.7&"),
              std::string::npos)
        << server.Requests()[0];
    // The manual request ends at the cv value with no "&s=autoupdate", unlike RequestAddress(base,
    // true).
    EXPECT_NE(server.Requests()[0].find("?cv=4.700000 HTTP/1."), std::string::npos)
        << server.Requests()[0];
}

TEST_F(UpdateCheckCommand, SilentChecksShowOnlyErrors)
{
    TinyHttpServer server([](const std::string&) { return Reply(200, "|4.7|4.7|x|y"); });
    ASSERT_TRUE(server.Ok());
    UseServer(server.Host());
    OpenFrame();
    DialogScript answers;
    // true asks for a silent check. The record names the running version 4.7, so no box is
    // expected.
    frame->StartUpdateCheck(true);
    ASSERT_TRUE(WaitFor([&] { return !frame->updateCheck; }, 20000));
    EXPECT_EQ(answers.Count(), 0u) << "up to date, silently";

    UseServer(TinyHttpServer::DownHost());
    // The error box is answered OK. It is the one box a silent check shows.
    answers.Message(wxID_OK);
    frame->StartUpdateCheck(true);
    ASSERT_TRUE(WaitFor([&] { return !frame->updateCheck; }, 20000));
    ASSERT_EQ(answers.Count(), 1u) << "an error is shown in silent mode too";
    EXPECT_EQ(answers.Last().message, "Error while getting information about new version of Tarnwick");
    EXPECT_EQ(answers.Last().title, "Tarnwick: Error");
    // The stored count matches the single failure.
    EXPECT_EQ(Settings().ReadLong("/updates/ErrorCount", 0), 1);

    answers.Message(wxID_OK);
    // Against the same unreachable host, the manual command shows a box as well, which brings the
    // total to two.
    Command(ID_CHECK_FOR_UPDATES);
    ASSERT_TRUE(WaitFor([&] { return !frame->updateCheck; }, 20000));
    EXPECT_EQ(answers.Count(), 2u);
}

// The menu command while the timer's silent check waits for its answer: the
// user who asked hears the outcome, up to date included, from that check.
TEST_F(UpdateCheckCommand, TheMenuCommandDuringASilentCheckIsAnswered)
{
    // The 700 ms reply keeps the silent check pending while the menu command arrives.
    TinyHttpServer server([](const std::string&) { return SlowReply("|4.7|4.7|x|y"); });
    ASSERT_TRUE(server.Ok());
    UseServer(server.Host());
    OpenFrame();
    DialogScript answers;
    answers.Message(wxID_OK);
    frame->StartUpdateCheck(true);
    // The command joins the check that is already pending instead of starting a second one, as the
    // single request below shows.
    Command(ID_CHECK_FOR_UPDATES);
    ASSERT_TRUE(WaitFor([&] { return !frame->updateCheck; }, 20000));
    ASSERT_EQ(answers.Count(), 1u);
    EXPECT_EQ(answers.Last().message, "You are using the latest version of Tarnwick");
    // The up-to-date message is shown with the regular title, not the error title.
    EXPECT_EQ(answers.Last().title, "Tarnwick Check for new version");
    EXPECT_EQ(server.Requests().size(), 1u) << "one question, one answer";

    // The next automatic check is silent again.
    frame->StartUpdateCheck(true);
    ASSERT_TRUE(WaitFor([&] { return !frame->updateCheck; }, 20000));
    EXPECT_EQ(answers.Count(), 1u);
}

// A quit (the end of the session takes the same path) while a check waits
// on a slow server ends the window at once; the check's answer goes nowhere.
TEST_F(UpdateCheckCommand, QuittingNeverWaitsForACheckUnderWay)
{
    // The dripping reply keeps the request open for about a minute.
    TinyHttpServer server([](const std::string&) { return TinyHttpServer::Dripping(60); });
    ASSERT_TRUE(server.Ok());
    UseServer(server.Host());
    OpenFrame();
    DialogScript answers;
    Command(ID_CHECK_FOR_UPDATES);
    // The test waits until the request has reached the server, so the close happens while the
    // check is truly under way.
    ASSERT_TRUE(WaitFor([&] { return server.Requests().size() == 1; }, 20000));
    const wxLongLong start = wxGetLocalTimeMillis();
    CloseFrame();
    // Two seconds is far below the minute the server would take to finish its reply.
    EXPECT_LT((wxGetLocalTimeMillis() - start).ToLong(), 2000) << "the quit waited for the server";
    EXPECT_EQ(answers.Count(), 0u);
}
