// Letting the toolkit and the window manager work while a test waits.
#pragma once

#include <functional>

/// Processes events (and idle time) until `done` holds; false after `ms`.
[[nodiscard]] bool WaitFor(const std::function<bool()>& done, int ms = 5000);
/// Processes events for `ms` milliseconds.
void Settle(int ms);
/// Processes events until the toolkit has no work waiting (a long text laid
/// out, say) and every event queued for a handler (QueueEvent, CallAfter)
/// has been handled; false after `ms`. Whatever a command started without
/// waiting has then been done: what has not happened by now will not.
[[nodiscard]] bool WaitUntilIdle(int ms = 5000);
