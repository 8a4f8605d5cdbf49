// Starts that find the database taken hand over and change nothing: not the
// settings, not their safety copy, and they ask nothing.
#include "Platform/InstanceLock.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace
{
const char* const kQuestion = "^Tarnwick:  Language$";

wxString FileBytes(const wxString& path)
{
    wxString bytes;
    wxFFile file(path, "rb");
    if (file.IsOpened())
        file.ReadAll(&bytes, wxConvISO8859_1);
    return bytes;
}

/// A connection to the hand-over socket at `path`; -1 when none is made.
int ConnectTo(const wxString& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    strncpy(addr.sun_path, path.fn_str(), sizeof addr.sun_path - 1);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

/// True once the other end closed `fd` (it reads the end of the stream).
bool ClosedByPeer(int fd)
{
    pollfd p = {fd, POLLIN, 0};
    char c;
    return poll(&p, 1, 0) == 1 && recv(fd, &c, 1, MSG_DONTWAIT) == 0;
}
} // namespace

TEST(HandOverProgram, AStartThatHandsOverWritesNothing)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    TempDir dir("handover-writes");
    const wxString exe = ProgramRun::MakePortableCopy(dir);
    ProgramRun first(exe, {"--portable"});
    ASSERT_TRUE(first.WaitForWindow()) << first.Output();
    // Something for the second start to disagree with: a settings file that
    // a start would repair and a safety copy it would refresh.
    wxFFile(dir / "tarnwick3.cfg", "wb").Write(wxString("[Options]\nMinimizeOnRun=0\n"));
    wxFFile(dir / "tarnwick3.cfg.bak", "wb").Write(wxString("[Options]\nConfigOK=1\n"));
    const wxString settings = FileBytes(dir / "tarnwick3.cfg");
    const wxString safetyCopy = FileBytes(dir / "tarnwick3.cfg.bak");

    ProgramRun second(exe, {"--portable"});
    EXPECT_TRUE(XWindows::WaitUntil([&] { return !second.Running(); }, 15)) << second.Output();
    EXPECT_EQ(second.WaitForExit(1), 0) << "handed over, its job done";
    EXPECT_EQ(FileBytes(dir / "tarnwick3.cfg"), settings);
    EXPECT_EQ(FileBytes(dir / "tarnwick3.cfg.bak"), safetyCopy);
    first.Signal(SIGTERM);
    EXPECT_EQ(first.WaitForExit(10), 0) << first.Output();
}

TEST(HandOverProgram, StartsAtOnceOnTheFirstRunAskTheLanguageOnce)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    TempDir dir("first-run-starts");
    const wxString exe = ProgramRun::MakePortableCopy(dir, "tarnwick", true);
    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (int i = 0; i < 4; ++i)
        runs.push_back(std::make_unique<ProgramRun>(exe, std::vector<wxString>{"--portable"}));

    auto asking = [&] {
        int count = 0;
        for (auto& run : runs)
            count += run->Running() && XWindows::FindWindow(run->Pid(), kQuestion) != 0;
        return count;
    };
    // Every other start ends, or tells that the first one is busy (its
    // question is open); none of them asks as well.
    auto settled = [&] {
        for (auto& run : runs)
            if (run->Running() && XWindows::FindWindow(run->Pid()) == 0)
                return false;
        return true;
    };
    ASSERT_TRUE(XWindows::WaitUntil([&] { return asking() == 1; }, 20));
    EXPECT_TRUE(XWindows::WaitUntil(settled, 60)) << [&] {
        std::string why;
        for (auto& run : runs)
            if (run->Running() && XWindows::FindWindow(run->Pid()) == 0)
                why += "a start without a window says: " + std::string(run->Output().utf8_str()) + "\n";
        return why;
    }();
    EXPECT_EQ(asking(), 1);
    for (auto& run : runs)
        run->Signal(SIGTERM);
    for (auto& run : runs)
        EXPECT_NE(run->WaitForExit(10), -1) << run->Output();
}

TEST(HandOverProgram, APeerThatStallsHoldsNothingUp)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    TempDir dir("handover-stall");
    const wxString exe = ProgramRun::MakePortableCopy(dir);
    const Platform::InstanceNames names = Platform::InstanceNamesFor("Tarnwick", dir / "notes2.db");
    ProgramRun first(exe, {"--portable"});
    ASSERT_TRUE(first.WaitForWindow()) << first.Output();

    // One peer says nothing at all, one stops in the middle of its request.
    const int silent = ConnectTo(names.socketPath);
    const int halfway = ConnectTo(names.socketPath);
    ASSERT_GE(silent, 0);
    ASSERT_GE(halfway, 0);
    const char connectCode = 10;
    ASSERT_EQ(write(halfway, &connectCode, 1), 1);

    // A start meanwhile is handed over as ever.
    ProgramRun second(exe, {"--portable"});
    EXPECT_TRUE(XWindows::WaitUntil([&] { return !second.Running(); }, 15)) << second.Output();
    // The stalled peers get a few seconds, not the toolkit's ten minutes.
    EXPECT_TRUE(XWindows::WaitUntil([&] { return ClosedByPeer(silent) && ClosedByPeer(halfway); }, 15));

    // And the program still ends at once when asked to.
    const int third = ConnectTo(names.socketPath);
    ASSERT_GE(third, 0);
    first.Signal(SIGTERM);
    EXPECT_EQ(first.WaitForExit(10), 0) << first.Output();
    for (int fd : {silent, halfway, third})
        close(fd);
}
