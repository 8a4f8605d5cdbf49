// The program's dialogs when another program destroys their X window (a
// window closer such as xdotool's windowclose): the toolkit would tear their
// widgets down under the program. Instead each ends as with Cancel, and comes
// back whole the next time it is shown.
#pragma once

namespace Platform
{
/// From now on, for every dialog of the program; the main window has its
/// own handling (DisplayLoss.h).
void EndDialogsDestroyedFromOutside();
} // namespace Platform
