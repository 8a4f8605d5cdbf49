// System-wide hot keys: a key combination grabbed on the X root window, so that
// it reaches the program whichever window has the focus. A press arrives at the
// window that registered it as one wxEVT_GLOBAL_HOTKEY event.
#pragma once

#include <wx/event.h>

class wxWindow;

/// A registered hot key was pressed: the event's id is the registration's id,
/// its extra long the X server time of the press.
wxDECLARE_EVENT(wxEVT_GLOBAL_HOTKEY, wxCommandEvent);

namespace Platform
{
/// Modifier flags of a registration, with the values of Windows' RegisterHotKey.
enum HotKeyFlag : unsigned
{
    kHotKeyAlt = 1,
    kHotKeyControl = 2,
    kHotKeyShift = 4,
    kHotKeyWin = 8,
};

/// Grabs the key with Windows virtual-key code `keyCode` and the `flags` for
/// `window` under `id`, replacing that window's earlier registration with the
/// same id. Presses with Num Lock or Caps Lock on count too. False when the key
/// has no X counterpart, there is no X display, or another program holds the
/// combination; nothing stays grabbed then.
bool RegisterGlobalHotKey(wxWindow* window, int id, unsigned flags, int keyCode);
/// Releases registration `id` of `window`; false when there was none.
bool UnregisterGlobalHotKey(wxWindow* window, int id);
} // namespace Platform
