// An X server with a window manager of its own, so that the windows, focus,
// pointer and keys of what runs on it never meet those of tests running
// beside it. While it lives, DISPLAY names it for every process started; the
// toolkit of a process that is already connected stays where it was.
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
    /// Ends the notification area at once (SIGKILL), as a panel that crashes;
    /// StartTray starts a new one.
    void KillTray();
    /// Ends the X server at once (SIGKILL), as a desktop that goes away
    /// without telling its programs; the window manager loses it too.
    void KillServer();

private:
    bool StartServer();
    bool StartWindowManager();

    pid_t m_server = -1;
    pid_t m_windowManager = -1;
    pid_t m_tray = -1;
    bool m_ready = false;
    wxString m_name;
    wxString m_savedDisplay;
    bool m_hadDisplay = false;
    wxString m_problem;
    wxString m_errorsFile; ///< the server's and the window manager's error output
};
