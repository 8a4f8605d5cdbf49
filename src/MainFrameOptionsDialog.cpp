// The main window: the options dialog.
#include "MainFrame.h"

// Not built yet: the issue of this concern fills these in.
void MainFrame::OnOptionsClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnBackupOptionsClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnSyncOptionsClick(wxCommandEvent& /*event*/) {}
