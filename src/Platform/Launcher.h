// Hands a web address, a file or a folder to the desktop's default program.
// Every launch of the program goes through here: no shell is ever involved.
#pragma once

#include <wx/string.h>

namespace Platform
{
/// Starts `xdg-open target` (found on PATH) with an argument vector and does
/// not wait for it; false when it could not be started.
bool OpenWithDefaultProgram(const wxString& target);
} // namespace Platform
