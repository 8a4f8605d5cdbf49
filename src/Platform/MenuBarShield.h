// Keeps a frame's menu bar out of GTK's first layout of the frame, which GTK
// makes at a size of a pixel or two while the window manager settles the
// decorations: a menu bar squeezed that small makes GTK print warnings.
#pragma once

class wxFrame;

namespace Platform
{
/// Hides the menu bar of `frame` until the frame is on screen with room for it.
void ShowMenuBarOnceLaidOut(wxFrame& frame);
} // namespace Platform
