// A window of the test's own that names another process as its owner
// (_NET_WM_PID), as that process's own window would: window-less test
// programs (copies of `sleep`) then count as programs with a window. It may
// say that it comes from another machine (WM_CLIENT_MACHINE), as the window
// of a program run over ssh does.
#pragma once

#include <string>

class ClaimedWindow
{
public:
    /// Shows a small window owned, by its property, by process `pid` (none
    /// named when 0), on machine `machine` (none named when empty).
    explicit ClaimedWindow(long pid, const std::string& machine = std::string());
    unsigned long Id() const { return m_window; }
    ~ClaimedWindow(); ///< destroys the window
    /// What the X server says of the window (mapped, its parent, its owner),
    /// for a failure message.
    std::string Describe() const;
    ClaimedWindow(const ClaimedWindow&) = delete;
    ClaimedWindow& operator=(const ClaimedWindow&) = delete;

private:
    unsigned long m_window = 0;
};
