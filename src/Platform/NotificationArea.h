// Whether the desktop has a notification area (system tray) that can show the
// program's icon: an X client owns the screen's _NET_SYSTEM_TRAY_S selection;
// and whether one holds the toolkit's tray icon now, told as it changes.
#pragma once

#include <functional>
#include <vector>

namespace Platform
{
/// True while a system tray runs on the program's screen.
bool HasNotificationArea();

/// Follows the window in which the toolkit shows one tray icon: a
/// notification area takes it in when one starts, and lets it go when it
/// ends (a panel that crashes or is removed).
class TrayIconWatch
{
public:
    /// Notes the tray icon windows that exist already: make it just before
    /// the toolkit's tray icon is first set.
    TrayIconWatch();
    ~TrayIconWatch();
    TrayIconWatch(const TrayIconWatch&) = delete;
    TrayIconWatch& operator=(const TrayIconWatch&) = delete;

    /// Follows the window made for the icon since construction: `changed`
    /// is called, from the toolkit's event handling, with true each time a
    /// notification area takes the icon in and with false each time it is
    /// let go. False when the toolkit made no such window.
    bool Start(std::function<void(bool inArea)> changed);

private:
    struct Callbacks; ///< the toolkit's calls, in its own types

    std::vector<void*> existing;
    void* plug = nullptr; ///< the icon's window (a GtkPlug), not owned
    unsigned long handler = 0;
    std::function<void(bool)> changed;
};
} // namespace Platform
