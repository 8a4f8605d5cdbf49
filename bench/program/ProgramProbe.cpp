/*
 * Runs the program's executable as a child process inside a folder of its own and measures it from
 * outside. The constructor copies the executable, its resource files and the database into that
 * folder, and writes settings that turn off minimizing on start, backups, the vacuum and update
 * checks, and GTK's caret blinking. Start forks and execs the copy with a rebuilt environment that
 * points HOME and the XDG folders there. After Start, Settle waits for the main thread's CPU time
 * to stop changing, Window finds its X window, and WatchDrawing with NoteDrawing record when that
 * window was last drawn. PressKeys sends keys through XTest, and LoopWatch times ping round trips
 * on a thread of its own.
 */
#include "ProgramProbe.h"

#include "support/ProgramRun.h"

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/ffile.h>
#include <wx/tokenzr.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <X11/Xatom.h>
#include <poll.h>

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
// A failed copy is only reported on stderr; the flush is tried anyway.
void Copy(const wxString& from, const wxString& to)
{
    if (!wxCopyFile(from, to))
        fprintf(stderr, "cannot copy %s\n", static_cast<const char*>(from.utf8_str()));
    ProgramProbe::Flush(to);
}
} // namespace

// A file that cannot be opened is skipped without notice.
void ProgramProbe::Flush(const wxString& path)
{
    // Otherwise the program's first commit waits for the copy's write-back.
    const int fd = open(path.fn_str(), O_RDONLY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

ProgramProbe::ProgramProbe(const wxString& exe, const wxString& folder, const wxString& database)
    : m_folder(folder), m_exe(folder + "/tarnwick")
{
    const wxString from = wxFileName(exe).GetPath();
    // Parents come before their children in this list, so each mkdir finds its parent; a folder
    // that already exists just makes mkdir fail, which is ignored.
    for (const char* sub : {"", "/home", "/home/.config", "/home/.config/gtk-3.0", "/home/.local",
                            "/home/.local/share", "/runtime"})
        mkdir((folder + sub).fn_str(), 0700);
    Copy(exe, m_exe);
    // The mode is set explicitly so that execve in Start can run the copy.
    chmod(m_exe.fn_str(), 0755);
    Copy(from + "/resource.bin", folder + "/resource.bin");
    Copy(from + "/insert.cfg", folder + "/insert.cfg");
    Copy(database, folder + "/notes2.db");
    {
        // The block ends this wxFileConfig's lifetime, and its destructor writes the file before
        // the program can read it.
        wxFileConfig settings(wxEmptyString, wxEmptyString, folder + "/tarnwick3.cfg",
                              wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        settings.Write("/Options/MinimizeOnRun", false);
        settings.Write("/Stat/Runs", 5);
        settings.Write("/Options/ConfigOK", 1);
        // The periodic jobs stay out of the measurements.
        const long now = static_cast<long>(time(nullptr));
        settings.Write("/Options/Backup/EnableBackup", false);
        settings.Write("/Options/Vacuum", now);
        settings.Write("/Options/Backup/LastCheckSize", now);
        settings.Write("/updates/CCheckForUpdates", false);
    }
    // A blinking caret would keep the program busy forever.
    wxFFile gtk(folder + "/home/.config/gtk-3.0/settings.ini", "w");
    gtk.Write("[Settings]\ngtk-cursor-blink=false\ngtk-enable-animations=false\n");
    // One connection shared by WatchDrawing, NoteDrawing and PressKeys; it is null when no X
    // display is reachable.
    m_display = XOpenDisplay(nullptr);
}

ProgramProbe::~ProgramProbe()
{
    // Running reaps a child that has already exited, so only a live one is killed and then waited
    // for.
    if (Running()) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_display)
        XCloseDisplay(static_cast<Display*>(m_display));
}

void ProgramProbe::Start()
{
    const std::string exe(m_exe.utf8_str());
    const std::string home(wxString(m_folder + "/home").utf8_str());
    const std::string runtime(wxString(m_folder + "/runtime").utf8_str());
    const std::string log(wxString(m_folder + "/output.txt").utf8_str());
    // Only these variables and the kept ones below reach the child, so no settings from the
    // caller's home leak in.
    std::vector<std::string> env = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                                    "XDG_DATA_HOME=" + home + "/.local/share",
                                    "XDG_RUNTIME_DIR=" + runtime, "NO_AT_BRIDGE=1"};
    for (const char* keep : {"DISPLAY", "XAUTHORITY", "PATH", "LANG", "LC_ALL", "TZ"})
        if (const char* value = getenv(keep))
            env.push_back(std::string(keep) + "=" + value);
    // envp points into env's strings, which stay alive and unmoved until execve.
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string portable = "-p";
    char* argv[] = {const_cast<char*>(exe.c_str()), portable.data(), nullptr};
    // The time is taken before fork, so the start-up measured from m_started includes the fork and
    // exec.
    m_started = Clock::now();
    m_pid = fork();
    if (m_pid == 0) {
        // Both stdout and stderr go to output.txt; if execve fails, the child exits with 127, and
        // Running then turns false.
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
}

bool ProgramProbe::Running()
{
    if (m_pid <= 0)
        return false;
    // WNOHANG never blocks; once the child has exited, m_pid becomes -1, and later calls and the
    // destructor leave it alone.
    if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
        m_pid = -1;
    return m_pid > 0;
}

unsigned long long ProgramProbe::CpuNanoseconds() const
{
    // The main thread: the toolkit's loop runs there.
    std::ifstream stat(wxString::Format("/proc/%d/schedstat", static_cast<int>(m_pid)).ToStdString());
    unsigned long long onCpu = 0;
    // The first field of /proc/<pid>/schedstat is the time spent on a CPU in nanoseconds; if the
    // process is gone, the read fails and 0 is returned.
    stat >> onCpu;
    return onCpu;
}

// Polls every 0.5 ms, and any change in CPU time counts as work. Once there has been none for
// quietMs, ready is asked. Returns the seconds from `since` to the last work, or -1 at the limit
// or when the child exits. Example: with the last change 120 ms after `since` and quietMs 200, it
// returns 0.12 at about 320 ms.
double ProgramProbe::Settle(Clock::time_point since, int quietMs, double limitSeconds,
                            const std::function<bool()>& ready)
{
    Clock::time_point lastWork = since;
    unsigned long long cpu = CpuNanoseconds();
    const auto limit = since + std::chrono::milliseconds(static_cast<long>(limitSeconds * 1000));
    while (Clock::now() < limit && Running()) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        // Drains the damage events on each pass so they do not pile up during the wait.
        NoteDrawing();
        const unsigned long long now = CpuNanoseconds();
        if (now != cpu) {
            cpu = now;
            lastWork = Clock::now();
            continue;
        }
        if (Clock::now() - lastWork >= std::chrono::milliseconds(quietMs)) {
            if (!ready || ready())
                return std::chrono::duration<double>(lastWork - since).count();
            // When not ready, the next check comes after another half quiet period rather than a
            // full one.
            lastWork = Clock::now() - std::chrono::milliseconds(quietMs / 2);
        }
    }
    return -1;
}

long ProgramProbe::StatusKiB(const char* field) const
{
    std::ifstream status(wxString::Format("/proc/%d/status", static_cast<int>(m_pid)).ToStdString());
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return 0;
}

double ProgramProbe::ResidentMiB() const { return StatusKiB("VmRSS") / 1024.0; }
double ProgramProbe::PeakResidentMiB() const { return StatusKiB("VmHWM") / 1024.0; }

unsigned long ProgramProbe::Window(const wxString& title) const
{
    // The title goes into single quotes as given; visible windows of the child's pid are listed,
    // and the first nonzero id wins, or 0 if there is none.
    wxStringTokenizer lines(
        RunCommand(wxString::Format("xdotool search --all --onlyvisible --pid %d %s 2>/dev/null",
                             static_cast<int>(m_pid),
                             title.empty() ? wxString() : "--name '" + title + "'")),
        "\n");
    unsigned long id = 0;
    while (lines.HasMoreTokens())
        if (lines.GetNextToken().ToULong(&id) && id)
            return id;
    return 0;
}

bool ProgramProbe::WatchDrawing(unsigned long window)
{
    Display* display = static_cast<Display*>(m_display);
    int error = 0;
    // The event base is stored in m_damageEvent, where NoteDrawing compares against it.
    if (!display || !XDamageQueryExtension(display, &m_damageEvent, &error))
        return false;
    // Every drawing request is reported, each with its rectangle.
    XDamageCreate(display, window, XDamageReportRawRectangles);
    // XSync makes sure the server has created the damage object before any drawing that follows.
    XSync(display, False);
    return true;
}

void ProgramProbe::NoteDrawing()
{
    Display* display = static_cast<Display*>(m_display);
    if (!display || m_damageEvent < 0)
        return;
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == m_damageEvent + XDamageNotify)
            m_lastDrawn = Clock::now();
    }
}

void ProgramProbe::Activate(unsigned long window) const
{
    RunCommand(wxString::Format("xdotool windowactivate --sync %lu 2>/dev/null", window));
}

ProgramProbe::Clock::time_point ProgramProbe::PressKeys(const std::vector<const char*>& keys) const
{
    Display* display = static_cast<Display*>(m_display);
    std::vector<KeyCode> codes;
    for (const char* key : keys)
        codes.push_back(XKeysymToKeycode(display, XStringToKeysym(key)));
    // Example: {"Control_L", "s"} gives Control down, s down, s up, Control up, like a chord; the
    // time is taken before the first press.
    const Clock::time_point sent = Clock::now();
    for (KeyCode code : codes)
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(display, *code, False, CurrentTime);
    XSync(display, False);
    return sent;
}

void ProgramProbe::LoopWatch::Start(unsigned long window)
{
    // Any earlier thread is joined first, so at most one watcher runs and m_longestMs starts from
    // zero.
    Stop();
    m_longestMs = 0;
    m_running = true;
    m_thread = std::thread([this, window] {
        // A connection of its own: the toolkit answers a ping from its loop,
        // sending it back to the root window.
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return;
        const ::Window root = DefaultRootWindow(display);
        // The reply is sent to the root window, and selecting this mask on root is what lets this
        // connection receive it.
        XSelectInput(display, root, SubstructureNotifyMask);
        const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
        long serial = 1;
        while (m_running) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(ping);
            event.xclient.data.l[1] = ++serial;
            event.xclient.data.l[2] = static_cast<long>(window);
            XSendEvent(display, window, False, NoEventMask, &event);
            XFlush(display);
            const Clock::time_point sent = Clock::now();
            bool answered = false;
            // A reply is matched by its serial, so a late answer to an earlier ping is not taken
            // for this one; between checks it waits up to 5 ms for the socket.
            while (m_running && !answered) {
                while (XPending(display)) {
                    XNextEvent(display, &event);
                    answered = answered || (event.type == ClientMessage &&
                                            event.xclient.message_type == protocols &&
                                            event.xclient.data.l[1] == serial);
                }
                if (!answered) {
                    pollfd fd{ConnectionNumber(display), POLLIN, 0};
                    poll(&fd, 1, 5);
                }
            }
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
            // A ping cut off by Stop is left out of the longest time.
            if (answered && ms > m_longestMs)
                m_longestMs = ms;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        XCloseDisplay(display);
    });
}

double ProgramProbe::LoopWatch::Stop()
{
    // After the join, the thread has stopped writing m_longestMs; with no thread running, the last
    // value is returned.
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
    return m_longestMs;
}
