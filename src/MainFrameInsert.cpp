// The main window: the Insert menu.
#include "MainFrame.h"

// Not built yet: the issue of this concern fills these in.
void MainFrame::OnEditInsertMenuClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnRecreateInsertMenuClick(wxCommandEvent& /*event*/) {}
void MainFrame::FillInsertMenu(wxMenu* /*menu*/) {}
