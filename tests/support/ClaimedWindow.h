// A window of the test's own that names another process as its owner
// (_NET_WM_PID), as that process's own window would: window-less test
// programs (copies of `sleep`) then count as programs with a window.
#pragma once

#include <string>

class ClaimedWindow
{
public:
    /// Shows a small window owned, by its property, by process `pid`.
    explicit ClaimedWindow(long pid);
    ~ClaimedWindow(); ///< destroys the window
    /// What the X server says of the window (mapped, its parent, its owner),
    /// for a failure message.
    std::string Describe() const;
    ClaimedWindow(const ClaimedWindow&) = delete;
    ClaimedWindow& operator=(const ClaimedWindow&) = delete;

private:
    unsigned long m_window = 0;
};
