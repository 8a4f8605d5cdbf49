// Running programs for tests that look at the process list: copies of
// `sleep` under names of the test's choosing.
#pragma once

#include "Platform/RunningPrograms.h"
#include "support/EventWait.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <memory>
#include <vector>

/// Copies of `sleep` under the names given, each running until destroyed.
class Sleepers
{
public:
    explicit Sleepers(const std::vector<wxString>& names)
    {
        for (const wxString& name : names) {
            const wxString exe = dir / name;
            if (!wxFileExists(exe)) {
                wxCopyFile("/bin/sleep", exe);
                wxFileName(exe).SetPermissions(wxPOSIX_USER_READ | wxPOSIX_USER_EXECUTE);
            }
            runs.push_back(std::make_unique<ProgramRun>(exe, std::vector<wxString>{"60"}));
            exes.push_back(exe);
        }
        // Running once /proc shows each as its own program: a child that
        // has not started its program yet still shows the test's.
        started = WaitFor([&] {
            for (size_t i = 0; i < runs.size(); ++i)
                if (Platform::GetProcessExePath(runs[i]->Pid()) != exes[i])
                    return false;
            return true;
        });
        if (!started)
            ADD_FAILURE() << "the sleepers did not run as their own programs in time";
    }
    wxString Path(const wxString& name) const { return dir / name; }
    /// Each runs as its own program (a failure of the test is reported if not).
    bool Started() const { return started; }

    TempDir dir{"sleepers"};
    std::vector<std::unique_ptr<ProgramRun>> runs;
    std::vector<wxString> exes;
    bool started = false;
};

