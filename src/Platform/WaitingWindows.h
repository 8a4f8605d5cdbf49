// The program's windows while its one thread is held up (it waits for another
// program's lock) and no event may be handled: they keep answering the window
// manager, which would otherwise offer to kill a program that seems hung, and
// take no input, so that nothing the user does then starts inside the wait.
#pragma once

class wxWindow;

namespace Platform
{
/// The connection to the display can be read and written: it has not broken.
bool DisplayAnswers();

/// Reads what the display sent the program, without the toolkit: answers the
/// window manager's pings; drops key and button presses, pointer motion,
/// touches, the close button's request and dragged data offered to the
/// windows; leaves everything else (key and button releases among it) to the
/// toolkit, in order. Nothing of the program runs.
void AnswerWindowManagerOnly();

/// Lays out and paints the top-level window of `window` at once, when it is
/// shown: its paint handlers run, nothing else of the program does besides
/// the handlers of the sizes that the layout changes.
void PaintNow(wxWindow& window);
} // namespace Platform
