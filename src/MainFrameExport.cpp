// The main window: text export.
#include "MainFrame.h"

// Not built yet: the issue of this concern fills these in.
void MainFrame::OnExportClick(wxCommandEvent& /*event*/) {}
