// The main window: setting the database password.
#include "MainFrame.h"

// Not built yet: the issue of this concern fills these in.
void MainFrame::OnSetPasswordClick(wxCommandEvent& /*event*/) {}
