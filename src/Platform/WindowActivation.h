// Brings one of the program's windows to the front when another process asked
// for it (a second start), where no user event of ours carries a time stamp.
#pragma once

class wxTopLevelWindow;

namespace Platform
{
/// Shows, de-iconifies and activates `window` with the X server's current
/// time, so that the window manager does not take it for a focus thief.
void ActivateWindow(wxTopLevelWindow& window);
} // namespace Platform
