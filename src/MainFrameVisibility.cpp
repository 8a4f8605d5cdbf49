// Showing the main window on request.
#include "MainFrame.h"

#include "Platform/WindowActivation.h"

void MainFrame::ShowMainWindow()
{
    // A locked window stays hidden: its password prompt comes instead.
    if (ShowPendingPasswordPrompt())
        return;
    Show(true);
    if (IsIconized())
        Iconize(false);
    Platform::ActivateWindow(*this);
}
