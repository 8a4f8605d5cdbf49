// The real program started twice on one portable folder, the second time
// from another home: the database itself is locked, so the second start
// never works on it, whichever per-user folders it has. A lock file of
// another user's is never used: the database then opens read-only.
#include "Core/MyDataProvider.h"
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
#include <unistd.h>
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

namespace
{
const uid_t kOtherUser = 65534; // nobody

/// Makes a lock file of another user's beside `db` (a link when `link`);
/// when `held`, the descriptor that holds a write lock on it, else -1.
int PlantOthersLockFile(const wxString& db, bool link, bool held)
{
    const wxString lockFile = Platform::DatabaseLock::LockFileFor(db);
    if (link) {
        EXPECT_EQ(symlink((db + ".elsewhere").fn_str(), lockFile.fn_str()), 0);
        EXPECT_EQ(lchown(lockFile.fn_str(), kOtherUser, kOtherUser), 0);
        return -1;
    }
    Platform::Descriptor made(open(lockFile.fn_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    EXPECT_TRUE(made.Ok());
    EXPECT_EQ(fchown(made.Get(), kOtherUser, kOtherUser), 0);
    EXPECT_EQ(fchmod(made.Get(), 0666), 0);
    if (!held)
        return -1;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    EXPECT_EQ(fcntl(made.Get(), F_OFD_SETLK, &lock), 0);
    return made.Release();
}
} // namespace

// Anyone who may write where the database is (a shared folder with the
// sticky bit, say) can make its lock file: one of another user's is not
// used, held or not, and is left exactly as it is.
TEST(DatabaseLock, ALockFileOfAnotherUserIsNotUsedAndNotTouched)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    TempDir dir("dblock-others");
    struct Case {
        const char* name;
        bool link;
        bool held;
    };
    for (const Case& c : {Case{"held", false, true}, Case{"not held", false, false},
                          Case{"a link", true, false}}) {
        SCOPED_TRACE(c.name);
        const wxString db = dir / wxString::Format("notes-%s.db", c.name);
        const wxString lockFile = Platform::DatabaseLock::LockFileFor(db);
        const Platform::Descriptor holder(PlantOthersLockFile(db, c.link, c.held));
        struct stat before;
        ASSERT_EQ(lstat(lockFile.fn_str(), &before), 0);
        {
            Platform::DatabaseLock lock;
            EXPECT_EQ(lock.Take(db), Platform::DatabaseLock::Result::NotOwned);
            EXPECT_TRUE(lock.FoundOthersFile());
            EXPECT_FALSE(lock.Held());
        }
        struct stat after;
        ASSERT_EQ(lstat(lockFile.fn_str(), &after), 0) << "removed";
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, kOtherUser);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
}

// The real program on a database whose lock file another user made and
// holds: it says so, naming the file, and opens the database read-only,
// so that the user keeps the notes and nothing is written beside another
// Tarnwick that might be working on them. An encrypted database (its
// password set after it was made, as users do) opens the same way once its
// password is given.
class OthersLockFileProgram : public testing::TestWithParam<const char*>
{
};

TEST_P(OthersLockFileProgram, OpensTheDatabaseReadOnly)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const wxString password = GetParam();
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    TempDir shared("shared");
    const wxString exe = ProgramRun::MakePortableCopy(shared);
    const wxString db = shared / "notes2.db";
    {
        ProgramRun made(exe, {"--portable"});
        ASSERT_NE(XWindows::WaitForWindow(made.Pid(), "place for your quick notes"), 0u)
            << made.Output();
        made.Signal(SIGTERM);
        ASSERT_EQ(made.WaitForExit(10), 0) << made.Output();
    }
    if (!password.empty()) {
        MyDataProvider store;
        ASSERT_TRUE(store.Open(db, wxString()));
        store.db->ReKey(password);
    }
    const wxString dbBefore = FileText(db);
    ASSERT_FALSE(dbBefore.empty());
    const Platform::Descriptor holder(PlantOthersLockFile(db, false, true));
    ASSERT_TRUE(holder.Ok());
    const wxString lockFile = Platform::DatabaseLock::LockFileFor(db);

    ProgramRun run(exe, {"--portable"});
    ASSERT_TRUE(XWindows::WaitUntil([&] { return run.Output().Contains(lockFile); }, 20))
        << run.Output();
    EXPECT_TRUE(run.Output().Contains("belongs to another user")) << run.Output();
    const unsigned long box = XWindows::WaitForWindow(run.Pid(), "^Tarnwick$");
    ASSERT_NE(box, 0u) << run.Output();
    XWindows::PressKeys(box, "Return");
    if (!password.empty()) {
        // The password prompt comes in the box's place, under the same title.
        unsigned long prompt = 0;
        ASSERT_TRUE(XWindows::WaitUntil([&] {
            prompt = XWindows::WaitForWindow(run.Pid(), "^Tarnwick$", 1);
            return prompt != 0 && prompt != box;
        })) << run.Output();
        RunCommand(wxString::Format(
            "timeout 20 xdotool windowactivate --sync %lu type --delay 30 '%s'", prompt,
            password));
        XWindows::PressKeys(prompt, "Return");
    }
    const unsigned long main = XWindows::WaitForWindow(run.Pid(), "place for your quick notes");
    ASSERT_NE(main, 0u) << "the user was locked out: " << run.Output();
    EXPECT_FALSE(run.Output().Contains("attempt to write a readonly database")) << run.Output();
    XWindows::PressKeys(main, "x y z");
    ASSERT_TRUE(XWindows::ReachedProgram(main));
    run.Signal(SIGTERM);
    EXPECT_EQ(run.WaitForExit(10), 0) << run.Output();
    EXPECT_EQ(FileText(db), dbBefore) << "written beside the lock's holder";
    struct stat info;
    ASSERT_EQ(stat(lockFile.fn_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kOtherUser);
}

INSTANTIATE_TEST_SUITE_P(Databases, OthersLockFileProgram, testing::Values("", "pass word"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(*info.param ? "Encrypted" : "Plain");
                         });
