// What the program does when its display goes away under it: the X server
// ends (a desktop that ends the session without a signal), or another program
// destroys the main window. The toolkit's own answers end the process with
// nothing saved, or tear the window's widgets down under the program.
#pragma once

#include <functional>

class wxTopLevelWindow;

namespace Platform
{
/// From now on, when the program loses its display, runs `lastWords` and
/// ends the process with the exit code it returns. It may run inside the X
/// library: no event comes any more and the display may no longer be
/// usable (requests to a broken connection fail quietly), so it may save,
/// but must not wait for the event loop. Nothing is shown from then on:
/// the messages that waited for a box, and those logged since, go to the
/// standard error output, and every dialog answers Cancel at once.
void EndOnDisplayLoss(std::function<int()> lastWords);
/// Another program destroying `window`'s X window is a loss of the display
/// too: the window's widgets cannot be shown again, and the toolkit would
/// tear them down under the program.
void EndWhenDestroyedFromOutside(wxTopLevelWindow& window);
/// The session ends (a quit signal): nobody may be there to answer a box any
/// more. As after a loss of the display, what waits to be shown and what is
/// logged from now on goes to the standard error output, and every dialog
/// answers Cancel at once.
void ShowNothingMore();
} // namespace Platform
