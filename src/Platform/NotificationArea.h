// Whether the desktop has a notification area (system tray) that can show the
// program's icon: an X client owns the screen's _NET_SYSTEM_TRAY_S selection.
#pragma once

namespace Platform
{
/// True while a system tray runs on the program's screen.
bool HasNotificationArea();
} // namespace Platform
