#include "support/PrivateDisplay.h"

#include "support/XWindows.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// A busy machine can take long seconds to start a server and its window
// manager; each of them gets 40 seconds, so that together they still fail
// with a message before the test runner's limit of two minutes ends the
// process without one.
const auto kStartLimit = std::chrono::seconds(40);
const char* const kStartLimitText = "within 40 seconds";
// A helper that ignores SIGTERM this long is killed.
const auto kStopLimit = std::chrono::seconds(10);

/// Starts argv[0] from PATH, its output thrown away and its error output
/// appended to `errorFile`; `keepFd` stays open in the child.
pid_t Start(const std::vector<const char*>& argv, const std::string& errorFile, int keepFd = -1)
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // A test process that crashes leaves no server behind.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        const int error = open(errorFile.c_str(), O_WRONLY | O_APPEND);
        dup2(error >= 0 ? error : null, 2);
        if (keepFd >= 0)
            fcntl(keepFd, F_SETFD, 0);
        execvp(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    return pid;
}

/// Whether `pid` has ended; reaps it and describes how.
bool Ended(pid_t pid, wxString* how)
{
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid)
        return false;
    *how = WIFEXITED(status) ? wxString::Format("it ended with status %d", WEXITSTATUS(status))
                             : wxString::Format("it was ended by signal %d", WTERMSIG(status));
    return true;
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

/// Ends a helper; one that does not end on SIGTERM is killed and named, so
/// that a test process never waits for its helpers without a bound.
void Stop(pid_t pid, const char* name)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopLimit;
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            fprintf(stderr, "%s (pid %d) did not end within 10 seconds of SIGTERM; killed\n",
                    name, static_cast<int>(pid));
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

/// Ends a helper as a crash would (SIGKILL), and forgets it.
void KillAtOnce(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

Window WindowProperty(Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    Window value = None;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &remaining, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        value = *reinterpret_cast<Window*>(data);
    if (data)
        XFree(data);
    return value;
}

/// A window manager has taken the screen: the root names its check window
/// and the check window names itself, as the window manager standard asks.
bool WindowManagerRuns(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window window = WindowProperty(display, DefaultRootWindow(display), check);
    // Errors (a check window just gone) are not fatal here.
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const bool runs = window != None && WindowProperty(display, window, check) == window;
    XSync(display, False);
    XSetErrorHandler(previous);
    return runs;
}

wxString ReadAll(const wxString& path)
{
    wxString text;
    wxFFile file(path, "r");
    if (file.IsOpened())
        file.ReadAll(&text);
    return text.Trim();
}
} // namespace

PrivateDisplay::PrivateDisplay()
{
    m_hadDisplay = wxGetEnv("DISPLAY", &m_savedDisplay);
    char errors[] = "/tmp/tarnwick-display-XXXXXX";
    const int fd = mkstemp(errors);
    if (fd < 0) {
        m_problem = "no file for the error output of the X server";
        return;
    }
    close(fd);
    m_errorsFile = errors;
    m_ready = StartServer() && StartWindowManager();
    if (!m_ready)
        m_problem << "; their error output: " << ReadAll(m_errorsFile);
}

bool PrivateDisplay::StartServer()
{
    int ready[2];
    if (pipe(ready) != 0) {
        m_problem = "no pipe for the X server's display number";
        return false;
    }
    const std::string fd = std::to_string(ready[1]);
    // -noreset: the server does not reset each time its last client leaves.
    m_server = Start({"Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0",
                      "1280x1024x24", "-nolisten", "tcp", nullptr},
                     m_errorsFile.ToStdString(), ready[1]);
    close(ready[1]);

    // The server writes its display number once it accepts connections.
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    std::string number;
    char c = 0;
    pollfd wait = {ready[0], POLLIN, 0};
    while (std::chrono::steady_clock::now() < deadline && poll(&wait, 1, 1000) >= 0) {
        if (!(wait.revents & (POLLIN | POLLHUP)))
            continue;
        if (read(ready[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(ready[0]);
    if (c != '\n' || number.empty()) {
        wxString how = "it still runs";
        if (m_server > 0 && Ended(m_server, &how))
            m_server = -1;
        m_problem = wxString("the X server (Xvfb) did not start ") + kStartLimitText + " (" + how + ")";
        return false;
    }
    m_name = ":" + wxString(number);
    wxSetEnv("DISPLAY", m_name);
    return true;
}

bool PrivateDisplay::StartWindowManager()
{
    Display* display = XOpenDisplay(m_name.utf8_str());
    if (!display) {
        m_problem = "cannot connect to the X server on " + m_name;
        return false;
    }
    m_windowManager = Start({"openbox", nullptr}, m_errorsFile.ToStdString());
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    wxString how = "it still runs";
    bool runs = false;
    while (!(runs = WindowManagerRuns(display)) && std::chrono::steady_clock::now() < deadline) {
        if (Ended(m_windowManager, &how)) {
            m_windowManager = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XCloseDisplay(display);
    if (!runs) {
        m_problem = "the window manager (openbox) did not take the screen of " + m_name +
                    (m_windowManager < 0 ? " (" + how + ")"
                                         : wxString(" ") + kStartLimitText + " (it still runs)");
    }
    return runs;
}

bool PrivateDisplay::StartTray()
{
    if (!m_ready)
        return false;
    if (m_tray <= 0)
        m_tray = Start({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                        "--width", "120", "--height", "24", nullptr},
                       m_errorsFile.ToStdString());
    return XWindows::WaitUntil([this] { return HasTray(m_name); }, 30);
}

void PrivateDisplay::KillTray() { KillAtOnce(m_tray); }

void PrivateDisplay::KillServer() { KillAtOnce(m_server); }

PrivateDisplay::~PrivateDisplay()
{
    Stop(m_tray, "the notification area (trayer)");
    Stop(m_windowManager, "the window manager (openbox)");
    Stop(m_server, "the X server (Xvfb)");
    if (!m_errorsFile.empty())
        wxRemoveFile(m_errorsFile);
    if (m_hadDisplay)
        wxSetEnv("DISPLAY", m_savedDisplay);
    else
        wxUnsetEnv("DISPLAY");
}
