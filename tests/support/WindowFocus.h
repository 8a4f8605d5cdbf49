// Which control a window hands the keyboard to. On the X server that tests
// share, another test's window may be the active one at any moment, so a
// test asks the window itself rather than the toolkit's current focus.
#pragma once

class wxWindow;

/// `control` is the focus widget of its top-level window, active or not.
bool IsFocusOfItsWindow(wxWindow& control);

/// Activates the top-level window of `control` and gives `control` the
/// keyboard focus, so that keys typed on the X server reach it; false when
/// that did not happen within a few seconds.
[[nodiscard]] bool FocusForTyping(wxWindow& control);
