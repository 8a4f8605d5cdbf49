// A real X program whose window does not name its process (no _NET_WM_PID),
// as older X programs and many games: a copy of xmessage under a name unique
// to the test's process, so that the machine's other tests never meet it.
#pragma once

#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <wx/string.h>

#include <memory>

class NamelessXProgram
{
public:
    /// Copies xmessage as `name`-<the test's process id> and starts it on the
    /// current display.
    explicit NamelessXProgram(const wxString& name);
    /// Its window once shown (found by its title, the program's name); 0 when
    /// it did not show one within `seconds`.
    [[nodiscard]] unsigned long WaitForWindow(double seconds = 20);
    wxString Name() const { return name; }
    wxString Path() const { return path; }
    pid_t Pid() const { return run ? run->Pid() : -1; }
    /// The window names no process: what the test relies on.
    bool NamesNoProcess(unsigned long window) const;

private:
    TempDir dir{"nameless"};
    wxString name;
    wxString path;
    std::unique_ptr<ProgramRun> run;
};
