// X errors about a window that another program destroyed come unasked for,
// after the program drew into it in the instant before it heard the news,
// and the toolkit's handler of X errors would end the process for them. The
// X library's per-display hook is asked before any handler, whichever the
// toolkit has in place (also inside its error traps): errors said to be of
// no account are dropped there.
#pragma once

#include <functional>

namespace Platform
{
/// From now on a BadWindow or BadDrawable error about an X window for which
/// `ofNoAccount(window)` holds is dropped, and with it the errors of the
/// requests that closely follow it (what was being drawn with into the gone
/// window fails in turn). It is asked with the display locked: it may look
/// at what the program knows, never ask the X server.
void DropWindowErrors(std::function<bool(unsigned long window)> ofNoAccount);
} // namespace Platform
