#include "support/PrivateDisplay.h"

#include "support/ProgramRun.h"
#include "support/XWindows.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <X11/Xlib.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
/// Starts argv[0] from PATH with its output thrown away, or its error output
/// kept in `errorFile`.
pid_t Start(const std::vector<const char*>& argv, int keepFd = -1, const char* errorFile = nullptr)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        const int error = errorFile ? open(errorFile, O_WRONLY | O_CREAT | O_TRUNC, 0600) : -1;
        dup2(error >= 0 ? error : null, 2);
        if (keepFd >= 0)
            fcntl(keepFd, F_SETFD, 0);
        execvp(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    return pid;
}

wxString ReadAll(const wxString& path)
{
    wxString text;
    wxFFile file(path, "r");
    if (file.IsOpened())
        file.ReadAll(&text);
    return text;
}

// True when a notification area owns the tray selection of screen 0.
bool HasTray(const wxString& display)
{
    Display* connection = XOpenDisplay(display.utf8_str());
    if (!connection)
        return false;
    const Atom selection = XInternAtom(connection, "_NET_SYSTEM_TRAY_S0", False);
    const bool owned = XGetSelectionOwner(connection, selection) != None;
    XCloseDisplay(connection);
    return owned;
}

void Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}
} // namespace

PrivateDisplay::PrivateDisplay()
{
    wxGetEnv("DISPLAY", &m_savedDisplay);
    int ready[2];
    if (pipe(ready) != 0)
        return;
    const std::string fd = std::to_string(ready[1]);
    // -noreset: the server does not reset each time its last client leaves
    // (the xprop polls for the window manager connect and leave).
    m_server = Start({"Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", "1280x1024x24",
                      "-nolisten", "tcp", nullptr},
                     ready[1]);
    close(ready[1]);

    // The server writes its display number once it accepts connections. On a
    // machine busy with other tests starting a server can take long seconds.
    std::string number;
    pollfd wait = {ready[0], POLLIN, 0};
    char c;
    while (poll(&wait, 1, 30000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty()) {
        m_problem = "the X server did not start";
        return;
    }

    m_name = ":" + wxString(number);
    wxSetEnv("DISPLAY", m_name);
    m_windowManagerErrors = wxFileName::CreateTempFileName("tarnwick-openbox-");
    m_windowManager = Start({"openbox", nullptr}, -1, m_windowManagerErrors.fn_str());
    m_ready = XWindows::WaitUntil(
        [] { return RunCommand("timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
                        .Contains("window id"); },
        30);
    if (!m_ready) {
        int status = 0;
        const bool ended = waitpid(m_windowManager, &status, WNOHANG) == m_windowManager;
        m_problem = "no window manager on " + m_name +
                    (ended ? wxString::Format(" (it ended with status %d)", status)
                           : wxString(" (it runs)")) +
                    "; xprop: " + RunCommand("timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>&1") +
                    "; openbox: " + ReadAll(m_windowManagerErrors);
        if (ended)
            m_windowManager = -1;
    }
}

bool PrivateDisplay::StartTray()
{
    if (!m_ready)
        return false;
    if (m_tray <= 0)
        m_tray = Start({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                        "--width", "120", "--height", "24", nullptr});
    return XWindows::WaitUntil([this] { return HasTray(m_name); }, 30);
}

PrivateDisplay::~PrivateDisplay()
{
    Stop(m_tray);
    Stop(m_windowManager);
    Stop(m_server);
    if (!m_windowManagerErrors.empty())
        wxRemoveFile(m_windowManagerErrors);
    if (m_savedDisplay.empty())
        wxUnsetEnv("DISPLAY");
    else
        wxSetEnv("DISPLAY", m_savedDisplay);
}
