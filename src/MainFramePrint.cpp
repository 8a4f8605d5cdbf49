// The main window: printing.
#include "MainFrame.h"

// Not built yet: the issue of this concern fills these in.
void MainFrame::OnPrintClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnPrintPreviewClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnPageSetupClick(wxCommandEvent& /*event*/) {}
