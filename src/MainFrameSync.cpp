// The main window: synchronization push and pull.
#include "MainFrame.h"

// Not built yet: the issue of this concern fills these in.
void MainFrame::OnSyncPushClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnSyncPullClick(wxCommandEvent& /*event*/) {}
