// Key presses handed to the toolkit of this process as the X server's would
// arrive, but only for one window: on the X server that tests share, a key
// pressed for real may reach another test's window that has just taken the
// focus, and run its commands there.
#pragma once

#include <wx/string.h>

class wxTopLevelWindow;

/// Presses and releases `keys` ("ctrl+shift+n", "F2", "alt+x": modifiers and
/// a GDK key name joined by "+") in `window`, which hands them to its focused
/// control first, as GTK does with typed keys. Waits for a new window to be
/// on the screen first.
void PressKeysIn(wxTopLevelWindow& window, const wxString& keys);
