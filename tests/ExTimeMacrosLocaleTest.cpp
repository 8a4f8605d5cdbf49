/*
 * Checks that ExTime formatting uses the locale named in the settings, maps Windows-style and
 * short names to system names, and switches the locale only for the calling thread. The suite
 * compiles a German locale once into a temporary folder and points LOCPATH at it. Each test fixes
 * the ExTime clock to a Sunday so day and month names are known, and TearDown resets it. The last
 * test keeps a worker thread in German while the main thread formats in C, so both switches are
 * live at once.
 */
#include "Core/ExTimeMacros.h"
#include "Platform/ThreadLocale.h"
#include "Platform/TimeFormat.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <future>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Passed to posix_spawnp so localedef inherits this process's environment.
extern char** environ;

namespace
{
// The April instant gives "Sonntag 03.04.2016"; the March one is needed for the umlaut in "März".
const wxDateTime kExampleTime(3, wxDateTime::Apr, 2016, 9, 5, 7); // a Sunday
const wxDateTime kMarchTime(6, wxDateTime::Mar, 2016, 9, 5, 7);   // a Sunday

// Comparing UTF-8 std::strings makes failures print readable text.
std::string U8(const wxString& text) { return text.utf8_string(); }

// Runs a program found on PATH and waits for it; true only when it exits normally with status 0,
// so a failed spawn, a signal or a nonzero code all give false.
bool RunQuietly(const char* const argv[])
{
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A German locale compiled into a private folder (LOCPATH), so the tests do
// not depend on the locales the machine has generated.
class ExTimeMacrosLocale : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<TempDir>("locales");
        const wxString target = *s_dir / "de_DE.UTF-8";
        const wxScopedCharBuffer path = target.utf8_str();
        // Compiles the de_DE source with UTF-8 into a folder named de_DE.UTF-8 under the temporary
        // directory, the name the tests later ask for.
        const char* const argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", path.data(), nullptr};
        s_ready = RunQuietly(argv);
        // Set even when localedef failed; glibc then looks up locale names in this folder.
        setenv("LOCPATH", s_dir->Path().utf8_str(), 1);
    }
    static void TearDownTestSuite()
    {
        // Unset before the folder is deleted, so later lookups never point at a removed path.
        unsetenv("LOCPATH");
        s_dir.reset();
    }
    void SetUp() override
    {
        // When the locale could not be built, each test stops here instead of failing on wrong
        // names.
        ASSERT_TRUE(s_ready) << "localedef could not build de_DE.UTF-8";
        SetExTimeClock([] { return kExampleTime; });
    }
    void TearDown() override { SetExTimeClock(nullptr); }

    static std::unique_ptr<TempDir> s_dir;
    static bool s_ready;
};
// Out-of-class definitions of the suite-wide statics, which SetUpTestSuite fills before any test
// runs.
std::unique_ptr<TempDir> ExTimeMacrosLocale::s_dir;
bool ExTimeMacrosLocale::s_ready = false;

TEST(ExTimeLocaleNames, WindowsNamesAreMapped)
{
    struct Case {
        const char* configured;
        const char* systemName;
    };
    const Case cases[] = {
        {"German_Germany.1252", "de_DE.UTF-8"},
        {"German_Austria.1252", "de_AT.UTF-8"},
        {"English_United States.1252", "en_US.UTF-8"},
        {"Russian_Russia.1251", "ru_RU.UTF-8"},
        {"russian", "ru_RU.UTF-8"},
        {"de-DE", "de_DE.UTF-8"},
        {"de_DE", "de_DE.UTF-8"},
        {"fr_FR.UTF-8", "fr_FR.UTF-8"},
    };
    for (const Case& c : cases) {
        // The name as configured comes first, followed by candidate system names; for example
        // "German_Germany.1252" must also yield "de_DE.UTF-8".
        const std::vector<wxString> names = Platform::SystemLocaleNames(c.configured);
        EXPECT_EQ(names.front(), c.configured) << "the name as given is tried first";
        EXPECT_NE(std::find(names.begin(), names.end(), c.systemName), names.end()) << c.configured;
    }
    // An empty name yields a list holding only the empty string, and an unknown Windows name
    // yields only itself.
    EXPECT_EQ(Platform::SystemLocaleNames(""), std::vector<wxString>{""});
    EXPECT_EQ(Platform::SystemLocaleNames("Klingon_Qonos.1252").size(), 1u);
}

TEST_F(ExTimeMacrosLocale, ConfiguredNamesSelectTheLocale)
{
    // Every spelling must reach de_DE, giving the German day name and a dd.mm.yyyy date.
    for (const char* name : {"de_DE.UTF-8", "de_DE", "German_Germany.1252", "german", "de-DE"})
        EXPECT_EQ(U8(FormatExTime("#A #x", name)), "Sonntag 03.04.2016") << name;
    SetExTimeClock([] { return kMarchTime; });
    EXPECT_EQ(U8(FormatExTime("#B #b", "German_Germany.1252")), "März Mär");
}

TEST_F(ExTimeMacrosLocale, UnknownNameLeavesTheCurrentLocale)
{
    {
        // With an unknown name the thread keeps its current locale: German inside this scope, C
        // after it.
        Platform::ScopedThreadLocale german("de_DE.UTF-8");
        ASSERT_TRUE(german.IsSwitched());
        EXPECT_EQ(U8(FormatExTime("#A", "Klingon_Qonos.1252")), "Sonntag");
    }
    Platform::ScopedThreadLocale c("C");
    EXPECT_EQ(U8(FormatExTime("#A", "Klingon_Qonos.1252")), "Sunday");
}

TEST_F(ExTimeMacrosLocale, ShortAndLongFormsFollowTheLocale)
{
    EXPECT_EQ(U8(FormatExTime("#c", "de_DE.UTF-8")), "03.04.2016 09:05:07");
    // The "###" forms give the long date, with no leading zero on the day.
    EXPECT_EQ(U8(FormatExTime("###x", "de_DE.UTF-8")), "Sonntag, 3 April 2016");
    EXPECT_EQ(U8(FormatExTime("###c", "de_DE.UTF-8")), "Sonntag, 3 April 2016 09:05:07");
}

TEST_F(ExTimeMacrosLocale, EmptyOutputIsInvalid)
{
    // German has no AM/PM designators.
    EXPECT_EQ(U8(FormatExTime("#p", "de_DE.UTF-8")), kInvalidExTimeText);
    // The C locale has "AM", so the same directive is valid there.
    EXPECT_EQ(U8(FormatExTime("#p", "C")), "AM");
}

TEST_F(ExTimeMacrosLocale, SwitchIsThreadLocalAndUndone)
{
    // Both the process locale and the thread locale are captured; uselocale with 0 only queries
    // the current setting.
    const std::string processLocale = setlocale(LC_ALL, nullptr);
    const locale_t before = uselocale(static_cast<locale_t>(0));

    // "switched" tells the main thread that the worker is in German, and "checked" keeps the
    // worker switched until the main thread has formatted in C.
    std::promise<void> switched, checked;
    std::shared_future<void> checkedSignal = checked.get_future().share();
    std::string inWorker;
    std::thread worker([&] {
        Platform::ScopedThreadLocale german("de_DE.UTF-8");
        wxString day;
        Platform::FormatLocalTime("%A", kExampleTime, day);
        inWorker = U8(day);
        switched.set_value();
        checkedSignal.wait(); // stay switched while the main thread formats
    });
    switched.get_future().wait();
    wxString here;
    {
        Platform::ScopedThreadLocale c("C");
        Platform::FormatLocalTime("%A", kExampleTime, here);
    }
    checked.set_value();
    worker.join();

    EXPECT_EQ(inWorker, "Sonntag");
    EXPECT_EQ(U8(here), "Sunday");
    // After the worker has ended and the C scope has closed, FormatExTime still switches to German
    // by itself.
    EXPECT_EQ(U8(FormatExTime("#A", "de_DE.UTF-8")), "Sonntag");
    EXPECT_EQ(uselocale(static_cast<locale_t>(0)), before) << "the thread's locale is restored";
    EXPECT_EQ(setlocale(LC_ALL, nullptr), processLocale) << "the process locale is never touched";
}
} // namespace
