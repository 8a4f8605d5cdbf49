// The main window: note files.
#include "MainFrame.h"

// Not built yet: the issue of this concern fills these in.
void MainFrame::OnLoadFromFileClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnSaveToFileClick(wxCommandEvent& /*event*/) {}
