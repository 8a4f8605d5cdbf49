// Runs a copy of the real program in a folder of its own (portable mode, a
// home of its own) and watches it from outside: how long until it stops
// working after a start or a key, its memory, its windows; sends real keys.
#pragma once

#include <wx/string.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <functional>
#include <sys/types.h>
#include <vector>

class ProgramProbe
{
public:
    using Clock = std::chrono::steady_clock;

    /// Lays out the program `exe` (with the files beside it) in `folder`,
    /// which must not exist, with `database` as its notes2.db.
    ProgramProbe(const wxString& exe, const wxString& folder, const wxString& database);
    ~ProgramProbe(); ///< ends the program

    /// Starts the program; the start is the time that Settle measures from.
    void Start();
    /// Waits until the program has used no processor time for `quietMs` and
    /// `ready` (checked only then) holds; returns the seconds from `since` to
    /// the last moment it worked, or -1 when `limitSeconds` passed first.
    double Settle(Clock::time_point since, int quietMs = 300, double limitSeconds = 120,
                  const std::function<bool()>& ready = nullptr);
    Clock::time_point Started() const { return m_started; }

    /// Resident memory now and at its peak, in MiB.
    double ResidentMiB() const;
    double PeakResidentMiB() const;

    /// The program's first visible window whose title matches `title`
    /// (any when empty); 0 when none.
    unsigned long Window(const wxString& title = wxString()) const;
    /// From now on notes when the X server draws into `window` (false when
    /// it cannot tell): the moment of the last drawing is LastDrawn.
    bool WatchDrawing(unsigned long window);
    /// When the server last drew into the watched window, as seen by the
    /// latest Settle (which looks every half millisecond).
    Clock::time_point LastDrawn() const { return m_lastDrawn; }
    /// Activates `window` and waits until it has the focus.
    void Activate(unsigned long window) const;
    /// Presses the keys (X key symbol names, e.g. {"Alt_L", "Down"}) down in
    /// order and releases them in reverse; returns when the server has them.
    Clock::time_point PressKeys(const std::vector<const char*>& keys) const;

    /// Watches how long the program's event loop goes without running:
    /// from Start until Stop, `window` is pinged (_NET_WM_PING) again as soon
    /// as it has answered; Stop gives the longest wait for an answer in ms.
    class LoopWatch
    {
    public:
        void Start(unsigned long window);
        double Stop();
        ~LoopWatch() { Stop(); }

    private:
        std::thread m_thread;
        std::atomic<bool> m_running{false};
        std::atomic<double> m_longestMs{0};
    };

    bool Running();
    /// Writes a copied file through to the disk.
    static void Flush(const wxString& path);
    wxString Folder() const { return m_folder; }

private:
    unsigned long long CpuNanoseconds() const;
    void NoteDrawing();
    long StatusKiB(const char* field) const;

    wxString m_folder;
    wxString m_exe;
    pid_t m_pid = -1;
    Clock::time_point m_started;
    void* m_display = nullptr;
    int m_damageEvent = -1; // the server's first damage event code
    Clock::time_point m_lastDrawn{};
};
