// Puts a recording xdg-open first on PATH for its lifetime, so that a test
// sees what the program hands to the desktop without anything being opened.
#pragma once

#include "support/TempDir.h"

#include <wx/arrstr.h>
#include <wx/string.h>

class LaunchRecorder
{
public:
    LaunchRecorder();
    ~LaunchRecorder(); ///< restores PATH

    /// The argument of each launch so far, in order.
    wxArrayString Launched() const;
    /// Waits (processing events) until `count` launches were recorded.
    [[nodiscard]] bool WaitForLaunches(size_t count) const;
    /// Waits until the program handled what it queued and no launch is
    /// still writing its line: then Launched() holds every launch made.
    [[nodiscard]] bool WaitUntilFinished() const;

private:
    TempDir bin{"xdg-open"};
    wxString record = bin / "launched.txt";
    wxString savedPath;
};
