// Drives the popup menu of a button that drops one down when clicked: the
// test looks at the open menu, may activate an item, and the menu closes.
#pragma once

#include <wx/string.h>

#include <functional>

class CAddApplicationButton;
class wxMenu;
class wxMenuItem;

/// Clicks `button`; while its menu is open runs `inMenu`, then closes the
/// menu. False when no menu opened.
[[nodiscard]] bool ClickAndChoose(CAddApplicationButton& button, const std::function<void(wxMenu&)>& inMenu);
/// Activates a menu item as a click on it does.
void Activate(wxMenuItem* item);
/// The item whose help text is `help`; null when there is none.
wxMenuItem* ItemWithHelp(wxMenu& menu, const wxString& help);
