// An X server with a window manager of its own for one test, so that the
// windows, focus and keys of the programs it starts do not meet those of
// tests running beside it. While it lives, DISPLAY names it for every
// process the test starts; the test process itself stays where it was.
#pragma once

#include <wx/string.h>

#include <sys/types.h>

class PrivateDisplay
{
public:
    PrivateDisplay();
    ~PrivateDisplay(); ///< stops the window manager and the server, restores DISPLAY
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    /// The server and its window manager are up.
    bool Ready() const { return m_ready; }
    wxString Name() const { return m_name; }
    /// Why it is not ready.
    wxString Problem() const { return m_problem; }
    /// Starts a notification area (trayer) and waits until it takes tray
    /// icons; false when it did not.
    bool StartTray();

private:
    pid_t m_server = -1;
    pid_t m_windowManager = -1;
    pid_t m_tray = -1;
    bool m_ready = false;
    wxString m_name;
    wxString m_savedDisplay;
    wxString m_problem;
    wxString m_windowManagerErrors; ///< file with the window manager's error output
};
