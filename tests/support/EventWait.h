// Letting the toolkit and the window manager work while a test waits.
#pragma once

#include <functional>

/// Processes events (and idle time) until `done` holds; false after `ms`.
bool WaitFor(const std::function<bool()>& done, int ms = 5000);
/// Processes events for `ms` milliseconds.
void Settle(int ms);
/// Processes events until the toolkit has no work waiting (a long text laid
/// out, say); false after `ms`.
bool WaitUntilIdle(int ms = 5000);
