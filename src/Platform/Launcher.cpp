#include "Platform/Launcher.h"

#include <wx/utils.h>

namespace Platform
{
bool OpenWithDefaultProgram(const wxString& target)
{
    // The target is one argument of its own: whatever it contains, it is
    // never read as a command. (xdg-open refuses arguments that begin with
    // "-" and knows no "--".)
    const wxScopedCharBuffer utf8 = target.utf8_str();
    const char* const argv[] = {"xdg-open", utf8.data(), nullptr};
    return wxExecute(argv, wxEXEC_ASYNC) > 0;
}
} // namespace Platform
