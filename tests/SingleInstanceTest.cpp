// One instance per database: the names of lock and socket, their privacy,
// stale locks, the peer check and which conversations the server accepts.
#include "MainFrame.h"
#include "MyApp.h"
#include "Platform/InstanceLock.h"
#include "Utility/SingleInstance.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/ffile.h>
#include <wx/filefn.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
mode_t ModeOf(const wxString& path)
{
    struct stat st;
    return lstat(path.fn_str(), &st) == 0 ? st.st_mode : 0;
}

/// Runs `child` in a forked process and returns its exit code.
int RunForked(const std::function<int()>& child)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(child());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// The application object's instance state for one test, given back after it.
class SingleInstance : public testing::Test
{
protected:
    void SetUp() override { m_savedDbPath = wxGetApp().dbPath; }
    void TearDown() override
    {
        wxGetApp().ipcServer.reset();
        wxGetApp().singleInstanceChecker.reset();
        wxGetApp().dbPath = m_savedDbPath;
    }
    Platform::InstanceNames NamesOf(const wxString& db)
    {
        return Platform::InstanceNamesFor("Tarnwick", db);
    }

    TempDir dir{"instance"};

private:
    wxString m_savedDbPath;
};
} // namespace

TEST_F(SingleInstance, NamesFollowTheDatabaseNotTheWayItIsWritten)
{
    wxMkdir(dir / "data", 0755);
    wxMkdir(dir / "data/sub", 0755);
    ASSERT_EQ(symlink((dir / "data").fn_str(), (dir / "link").fn_str()), 0);
    wxFFile(dir / "data/notes.db", "w").Write("x");

    const Platform::InstanceNames names = NamesOf(dir / "data/notes.db");
    for (const wxString& same : {dir / "link/notes.db", dir / "data/sub/../notes.db",
                                 dir / "data/./notes.db", dir / "link/missing/../notes.db",
                                 dir / "data//notes.db"}) {
        SCOPED_TRACE(same);
        EXPECT_EQ(NamesOf(same).lockName, names.lockName);
        EXPECT_EQ(NamesOf(same).socketPath, names.socketPath);
    }
    // A database that does not exist yet keeps the name it will have.
    EXPECT_EQ(NamesOf(dir / "link/new.db").lockName, NamesOf(dir / "data/new.db").lockName);
    for (const wxString& other : {dir / "data/new.db", dir / "data/Notes.db", dir / "notes.db",
                                  dir / "data/sub/notes.db"}) {
        SCOPED_TRACE(other);
        EXPECT_NE(NamesOf(other).lockName, names.lockName);
        EXPECT_NE(NamesOf(other).socketPath, names.socketPath);
    }

    wxString runtime;
    ASSERT_TRUE(wxGetEnv("XDG_RUNTIME_DIR", &runtime));
    EXPECT_EQ(names.folder, runtime + "/Tarnwick");
    EXPECT_TRUE(names.socketPath.StartsWith(names.folder + "/Tarnwick_"));
    EXPECT_LT(names.socketPath.length(), sizeof(sockaddr_un::sun_path));
}

TEST(PrivateFolder, StartsAtTheSameMomentAllGetTheFolder)
{
    // Starts at one moment make the same missing folders; each must find
    // its private folder made, by itself or by another.
    TempDir dir("private-folders");
    const int kStarts = 8;
    for (int round = 0; round < 100; ++round) {
        const wxString folder = dir.Path() + wxString::Format("/%d/runtime/deeper/Tarnwick", round);
        // Each start has a path of its own, as each process has: the
        // toolkit's strings convert through a cache of their own, which two
        // threads must never use at once.
        std::vector<wxString> paths;
        for (int i = 0; i < kStarts; ++i)
            paths.emplace_back(folder.ToStdWstring());
        std::atomic<int> ready{0};
        std::atomic<int> made{0};
        std::vector<std::thread> starts;
        for (const wxString& path : paths)
            starts.emplace_back([&] {
                ++ready;
                while (ready < kStarts)
                    std::this_thread::yield();
                made += Platform::PreparePrivateFolder(path);
            });
        for (std::thread& start : starts)
            start.join();
        ASSERT_EQ(made, kStarts) << "round " << round;
        EXPECT_EQ(ModeOf(folder) & 0777, 0700u);
    }
}

TEST_F(SingleInstance, FirstInstanceHoldsPrivateLockAndSocketUntilItEnds)
{
    wxGetApp().dbPath = dir / "notes2.db";
    const Platform::InstanceNames names = NamesOf(wxGetApp().dbPath);
    ASSERT_TRUE(wxGetApp().CheckForSingleInstance(wxEmptyString));
    ASSERT_TRUE(wxGetApp().ipcServer);
    ASSERT_TRUE(wxGetApp().singleInstanceChecker);

    EXPECT_EQ(ModeOf(names.folder), S_IFDIR | 0700u);
    EXPECT_EQ(ModeOf(names.socketPath), S_IFSOCK | 0600u);
    EXPECT_EQ(ModeOf(names.folder + "/" + names.lockName), S_IFREG | 0600u);

    // Another process asking about the same database sees it taken.
    EXPECT_EQ(RunForked([&] {
                  wxSingleInstanceChecker other(names.lockName, names.folder);
                  return other.IsAnotherRunning() ? 0 : 1;
              }),
              0);

    wxGetApp().ipcServer.reset();
    wxGetApp().singleInstanceChecker.reset();
    EXPECT_EQ(ModeOf(names.socketPath), 0u);
    EXPECT_EQ(ModeOf(names.folder + "/" + names.lockName), 0u);
}

TEST_F(SingleInstance, LockOfADeadProcessIsRemovedEvenWhenItsNumberLivesOn)
{
    const Platform::InstanceNames names = NamesOf(dir / "notes2.db");
    ASSERT_TRUE(Platform::PreparePrivateFolder(names.folder));
    const wxString lock = names.folder + "/" + names.lockName;

    // A holder that is alive keeps its lock.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        wxSingleInstanceChecker checker(names.lockName, names.folder);
        const char c = checker.IsAnotherRunning() ? 'n' : 'y';
        (void)!write(ready[1], &c, 1);
        char wait;
        (void)!read(release[0], &wait, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    Platform::RemoveStaleLock(lock);
    EXPECT_TRUE(wxFileExists(lock));

    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    ASSERT_TRUE(wxFileExists(lock)) << "a killed holder leaves its lock file behind";
    // Its process number now names a living process, which alone makes the
    // toolkit take the lock for held. It must be one this user may signal
    // (the toolkit asks with kill(pid, 0)): this test's own process.
    wxFFile(lock, "w").Write(wxString::Format("%ld\n", static_cast<long>(getpid())));
    ASSERT_EQ(chmod(lock.fn_str(), 0600), 0);
    const auto lockLooksHeld = [&] {
        return RunForked([&] {
                   wxSingleInstanceChecker checker(names.lockName, names.folder);
                   return checker.IsAnotherRunning() ? 0 : 1;
               }) == 0;
    };
    ASSERT_TRUE(lockLooksHeld());

    Platform::RemoveStaleLock(lock);
    EXPECT_FALSE(wxFileExists(lock));
    EXPECT_FALSE(lockLooksHeld());
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
}

TEST_F(SingleInstance, PeerCheckTellsOtherUsersApart)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    ASSERT_EQ(chmod(dir.Path().fn_str(), 0777), 0);
    const wxString path = dir / "peer.sock";
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    strncpy(addr.sun_path, path.fn_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(chmod(path.fn_str(), 0777), 0);
    ASSERT_EQ(listen(server, 2), 0);

    struct Case { uid_t uid; bool same; };
    for (const Case& c : {Case{0, true}, Case{65534, false}}) {
        SCOPED_TRACE(c.uid);
        const pid_t child = fork();
        if (child == 0) {
            if (setuid(c.uid) != 0)
                _exit(2);
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            _exit(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 ? 0 : 1);
        }
        const int peer = accept(server, nullptr, nullptr);
        ASSERT_GE(peer, 0);
        EXPECT_EQ(Platform::PeerIsCurrentUser(peer), c.same);
        close(peer);
        waitpid(child, nullptr, 0);
    }
    close(server);
}

TEST_F(SingleInstance, ServerTalksOnlyOnItsTopicAndNeverDuringAModalDialog)
{
    stServer server;
    // The toolkit cannot delete a connection that never got its socket, so
    // the accepted ones are left to the end of the process.
    const auto accepts = [&](const char* topic) { return server.OnAcceptConnection(topic) != nullptr; };
    struct Case { const char* topic; bool accepted; };
    for (const Case& c : {Case{"Tarnwick", true}, Case{"tarnwick", false}, Case{"", false},
                          Case{"4242", false}}) {
        SCOPED_TRACE(c.topic);
        EXPECT_EQ(accepts(c.topic), c.accepted);
    }

    // A modal dialog of any kind.
    wxDialog dialog(nullptr, wxID_ANY, "Busy");
    bool acceptedDuringDialog = true;
    dialog.CallAfter([&] {
        acceptedDuringDialog = accepts("Tarnwick");
        dialog.EndModal(wxID_OK);
    });
    dialog.ShowModal();
    EXPECT_FALSE(acceptedDuringDialog);

    // A message box, which only the main window's flag tells about.
    MainFrame* frame = new MainFrame;
    frame->wxFrame::Create(nullptr, wxID_ANY, "Tarnwick");
    MainFrame* savedMainFrame = theMainFrame;
    theMainFrame = frame;
    frame->isModalDialogShown = true;
    EXPECT_FALSE(accepts("Tarnwick"));
    frame->isModalDialogShown = false;
    EXPECT_TRUE(accepts("Tarnwick"));
    theMainFrame = savedMainFrame;
    frame->Destroy();
}
