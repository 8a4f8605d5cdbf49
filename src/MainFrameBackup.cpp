// The main window: backup and restore.
#include "MainFrame.h"

// Not built yet: the issue of this concern fills these in.
void MainFrame::OnBackupNowClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnRestoreClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnOpenBackupFolderClick(wxCommandEvent& /*event*/) {}
