// Hiding to the tray, the tray icon and the system-wide hot key.
#include "MainFrame.h"

// Hooks, filled in with the tray icon and the hot key. Until then the window
// is never hidden (nothing could bring it back), and there is no tray icon and
// no hot key.
void MainFrame::HideToTray() {}
bool MainFrame::CanHideToTray() const { return false; }
void MainFrame::ShowTrayIcon(bool /*show*/, bool /*checkConfig*/) {}
void MainFrame::LoadAppFilter() {}
void MainFrame::RegisterMainHotKey(long /*modifiers*/, long /*virtualKey*/) {}
void MainFrame::UnregisterMainHotKey() {}

// Not built yet: the issue of this concern fills these in.
void MainFrame::OnQuitRequest(wxCommandEvent& /*event*/) {}
void MainFrame::OnIconize(wxIconizeEvent& /*event*/) {}
void MainFrame::OnMinimizeToTrayClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnExitClick(wxCommandEvent& /*event*/) {}
