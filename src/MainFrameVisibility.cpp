// Showing the main window on request.
#include "MainFrame.h"

#include "Platform/WindowActivation.h"

void MainFrame::ShowMainWindow()
{
    Show(true);
    if (IsIconized())
        Iconize(false);
    Platform::ActivateWindow(*this);
}
