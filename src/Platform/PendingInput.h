// Delivers the input that has reached the X server but not yet the program
// (keys typed just before a quit signal), so that a final save includes it.
#pragma once

namespace Platform
{
/// Makes the X server hand over every event it has for us, then handles all
/// pending events. Returns how many main-loop iterations ran.
int HandlePendingInput();
} // namespace Platform
