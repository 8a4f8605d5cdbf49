// The keyboard layouts of the X display, as XKB names ("us", "ru", ...).
#pragma once

#include <wx/arrstr.h>

#include <string>

namespace Platform
{
/// The layout names of the display's XKB rules, in their order; empty when
/// the display does not tell.
wxArrayString KeyboardLayoutNames();
/// The layout names out of a raw _XKB_RULES_NAMES value: NUL-separated rules,
/// model, layouts (comma-separated), variants and options.
wxArrayString ParseXkbRulesNames(const std::string& raw);
} // namespace Platform
