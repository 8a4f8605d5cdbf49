// Hands a web address, a file or a folder to the desktop's default program,
// and starts programs. Every launch of the program goes through here: no
// shell is ever involved.
#pragma once

#include <wx/string.h>

#include <vector>

namespace Platform
{
/// Starts `xdg-open target` (found on PATH) with an argument vector and does
/// not wait for it; false when it could not be started.
bool OpenWithDefaultProgram(const wxString& target);
/// Starts the program `argv[0]` (a path, or a name found on PATH) with the
/// arguments `argv` and does not wait for it; false when it could not be started.
bool StartProgram(const std::vector<wxString>& argv);
} // namespace Platform
