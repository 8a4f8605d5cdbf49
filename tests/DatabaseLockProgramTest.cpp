// The real program started twice on one portable folder, the second time
// from another home: the database itself is locked, so the second start
// never works on it, whichever per-user folders it has.
#include "Platform/DatabaseLock.h"
#include "Platform/Descriptor.h"
#include "support/FileModes.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <map>
#include <sys/stat.h>

namespace
{
const char* const kLockedMessage = "already open in another Tarnwick";

/// The environment of a user whose home is `home`; `runtime` is the
/// per-user runtime folder ("" leaves it unset).
std::map<wxString, wxString> HomeAt(const wxString& home, const wxString& runtime)
{
    return {{"HOME", home},
            {"XDG_DATA_HOME", home + "/.local/share"},
            {"XDG_CONFIG_HOME", home + "/.config"},
            {"XDG_CACHE_HOME", home + "/.cache"},
            {"XDG_RUNTIME_DIR", runtime}};
}

wxString FileText(const wxString& path)
{
    wxString text;
    wxFFile file(path, "rb");
    if (file.IsOpened())
        file.ReadAll(&text, wxConvISO8859_1);
    return text;
}
} // namespace

class DatabaseLockProgram : public testing::TestWithParam<const char*>
{
};

TEST_P(DatabaseLockProgram, AStartFromAnotherHomeLeavesTheOpenDatabaseAlone)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    TempDir shared("shared"), homeA("homeA"), homeB("homeB");
    const wxString exe = ProgramRun::MakePortableCopy(shared);
    mkdir((homeA / "run").fn_str(), 0700);
    mkdir((homeB / "run").fn_str(), 0700);

    ProgramRun first(exe, {"--portable"}, HomeAt(homeA.Path(), homeA / "run"));
    ASSERT_NE(XWindows::WaitForWindow(first.Pid(), "place for your quick notes"), 0u)
        << first.Output();
    const wxString dbBefore = FileText(shared / "notes2.db");
    const wxString settingsBefore = FileText(shared / "tarnwick3.cfg");

    // "another home" has a runtime folder of its own; a home where nothing
    // can be made (the runtime folder is below a file) has no per-user lock.
    const wxString runtime = wxString(GetParam()) == "another home" ? homeB / "run"
                                                                  : "/dev/null/run";
    ProgramRun second(exe, {"--portable"}, HomeAt(homeB.Path(), runtime));
    ASSERT_TRUE(XWindows::WaitUntil(
        [&] { return second.Output().Contains(kLockedMessage) || !second.Running(); }, 20))
        << second.Output();
    EXPECT_TRUE(second.Output().Contains(kLockedMessage)) << second.Output();
    EXPECT_EQ(XWindows::FindWindow(second.Pid(), "place for your quick notes"), 0u)
        << "the second start opened a main window on the locked database";
    // It waits with its message; the end of the session still ends it, by
    // closing the message (a start that ends in its initialisation: 255).
    ASSERT_NE(XWindows::WaitForWindow(second.Pid(), "Tarnwick", 20), 0u) << second.Output();
    // The message waits for the user, not the next start from that home.
    ProgramRun third(exe, {"--portable"}, HomeAt(homeB.Path(), runtime));
    EXPECT_TRUE(XWindows::WaitUntil([&] { return third.Output().Contains(kLockedMessage); }, 20))
        << "a start waited for another start's message: " << third.Output();
    EXPECT_NE(XWindows::WaitForWindow(third.Pid(), "Tarnwick", 20), 0u) << third.Output();
    third.Signal(SIGTERM);
    EXPECT_EQ(third.WaitForExit(10), 255) << third.Output();
    second.Signal(SIGTERM);
    EXPECT_EQ(second.WaitForExit(10), 255) << "a quit signal did not end the start";
    EXPECT_EQ(FileText(shared / "notes2.db"), dbBefore);
    EXPECT_EQ(FileText(shared / "tarnwick3.cfg"), settingsBefore);

    EXPECT_TRUE(first.Running());
    first.Signal(SIGTERM);
    EXPECT_EQ(first.WaitForExit(10), 0) << first.Output();
}

INSTANTIATE_TEST_SUITE_P(Homes, DatabaseLockProgram,
                         testing::Values("another home", "a home without a runtime folder"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return info.index == 0 ? std::string("AnotherHome")
                                                    : std::string("NoRuntimeFolder");
                         });

TEST(DatabaseLock, OneHolderAtATimeAndFreeAgainWhenReleased)
{
    TempDir dir("dblock");
    const wxString db = dir / "notes2.db";
    Platform::DatabaseLock first, second;
    EXPECT_EQ(first.Take(db), Platform::DatabaseLock::Result::Taken);
    EXPECT_EQ(second.Take(db), Platform::DatabaseLock::Result::HeldElsewhere);
    EXPECT_EQ(second.Take(dir / "./notes2.db"), Platform::DatabaseLock::Result::HeldElsewhere)
        << "another spelling of the same file";
    first.Release();
    EXPECT_EQ(second.Take(db), Platform::DatabaseLock::Result::Taken);
}

// The lock file is no more open to others than the database: whoever may not
// read the notes cannot lock them either, and a descriptor that may only read
// the file takes no lock that keeps the user out. It is never made through a
// link, and it goes with the lock.
TEST(DatabaseLock, TheLockFileHasTheDatabasesModeAndOnlyAWriterLocksIt)
{
    const ScopedUmask usual(022);
    TempDir dir("dblock-modes");
    for (const int mode : {0600, 0640}) {
        const wxString db = dir / wxString::Format("notes%o.db", mode);
        {
            wxFFile file(db, "w");
        }
        ASSERT_EQ(chmod(db.fn_str(), static_cast<mode_t>(mode)), 0);
        const wxString lockFile = Platform::DatabaseLock::LockFileFor(db);
        {
            Platform::DatabaseLock lock;
            ASSERT_EQ(lock.Take(db), Platform::DatabaseLock::Result::Taken);
            EXPECT_EQ(PermissionsOf(lockFile), mode);
        }
        EXPECT_EQ(PermissionsOf(lockFile), -1) << "left behind";

        // Another reader of a shared folder, with a read-only descriptor.
        {
            wxFFile made(lockFile, "w");
        }
        const Platform::Descriptor reader(open(lockFile.fn_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(reader.Ok());
        ASSERT_EQ(flock(reader.Get(), LOCK_EX | LOCK_NB), 0);
        Platform::DatabaseLock lock;
        EXPECT_EQ(lock.Take(db), Platform::DatabaseLock::Result::Taken) << "locked out by a reader";
    }

    const wxString db = dir / "linked.db";
    const wxString planted = dir / "planted";
    ASSERT_EQ(symlink(planted.fn_str(), Platform::DatabaseLock::LockFileFor(db).fn_str()), 0);
    Platform::DatabaseLock lock;
    EXPECT_NE(lock.Take(db), Platform::DatabaseLock::Result::Taken);
    EXPECT_FALSE(wxFileExists(planted)) << "made through a link";
}
