// Running programs for tests that look at the process list: copies of
// `sleep` under names of the test's choosing, made unique to the test's
// process (the list is the machine's: other tests run their own at once).
#pragma once

#include "Platform/ForegroundProgram.h"
#include "Platform/RunningPrograms.h"
#include "support/ClaimedWindow.h"
#include "support/EventWait.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <memory>
#include <set>
#include <unistd.h>
#include <vector>

/// Copies of `sleep` under the names given (see Name), each running until destroyed.
class Sleepers
{
public:
    /// How long a sleeper may take to run as its own program, and its window
    /// to be listed: a busy machine may take seconds for either.
    static constexpr int kPatienceMs = 30000;
    /// A sleeper outlives every wait of its test (a test is ended after two
    /// minutes at most), and still ends by itself when a killed test leaves it.
    static constexpr const char* kLifeSeconds = "600";

    explicit Sleepers(const std::vector<wxString>& names)
    {
        for (const wxString& name : names) {
            const wxString exe = Path(name);
            if (!wxFileExists(exe)) {
                wxCopyFile("/bin/sleep", exe);
                wxFileName(exe).SetPermissions(wxPOSIX_USER_READ | wxPOSIX_USER_EXECUTE);
            }
            runs.push_back(std::make_unique<ProgramRun>(exe, std::vector<wxString>{kLifeSeconds}));
            exes.push_back(exe);
        }
        // Running once /proc shows each as its own program: a child that
        // has not started its program yet still shows the test's.
        started = WaitFor([&] {
            for (size_t i = 0; i < runs.size(); ++i)
                if (Platform::GetProcessExePath(runs[i]->Pid()) != exes[i])
                    return false;
            return true;
        }, kPatienceMs);
        if (!started)
            ADD_FAILURE() << "the sleepers did not run as their own programs in time";
    }
    /// The program's name for the `name` given: `name`-<the test's process id>.
    static wxString Name(const wxString& name)
    {
        return name + wxString::Format("-%ld", static_cast<long>(getpid()));
    }
    wxString Path(const wxString& name) const { return dir / Name(name); }
    /// Each runs as its own program (a failure of the test is reported if not).
    bool Started() const { return started; }
    /// Gives the sleeper `index` (in the order of the names) a window of its
    /// own, as a program a user works in has; true once the window manager
    /// lists it.
    [[nodiscard]] bool GiveWindow(size_t index)
    {
        const long pid = runs.at(index)->Pid();
        windows.push_back(std::make_unique<ClaimedWindow>(pid));
        // The window manager lists the window once it has managed it, which
        // a busy machine may delay for seconds.
        std::set<long> pids;
        bool listed = false;
        if (WaitFor(
                [&] {
                    listed = Platform::ProcessesWithWindows(pids);
                    return listed && pids.count(pid) > 0;
                },
                kPatienceMs))
            return true;
        std::string owners;
        for (long owner : pids)
            owners += " " + std::to_string(owner);
        ADD_FAILURE() << "the window manager did not list the window of process " << pid << " ("
                      << windows.back()->Describe() << "); "
                      << (listed ? "it lists windows of:" + owners : std::string("no client list"))
                      << "; the process " << (runs.at(index)->Running() ? "runs" : "ended");
        return false;
    }
    /// GiveWindow for each.
    [[nodiscard]] bool GiveWindows()
    {
        for (size_t i = 0; i < runs.size(); ++i)
            if (!GiveWindow(i))
                return false;
        return true;
    }

    TempDir dir{"sleepers"};
    std::vector<std::unique_ptr<ProgramRun>> runs;
    std::vector<wxString> exes;
    std::vector<std::unique_ptr<ClaimedWindow>> windows;
    bool started = false;
};

