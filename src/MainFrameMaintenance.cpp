// The main window: the maintenance timer and the update check.
#include "MainFrame.h"

// Not built yet: the issue of this concern fills these in.
void MainFrame::OnTimer(wxTimerEvent& /*event*/) {}
void MainFrame::OnCheckForUpdatesClick(wxCommandEvent& /*event*/) {}
