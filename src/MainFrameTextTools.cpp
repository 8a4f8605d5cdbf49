// The main window: text tools.
#include "MainFrame.h"

// Not built yet: the issue of this concern fills these in.
void MainFrame::OnOpenInBrowserClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnSelectionLengthClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnMakeLowerClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnMakeUpperClick(wxCommandEvent& /*event*/) {}
