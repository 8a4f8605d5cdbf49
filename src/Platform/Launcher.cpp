#include "Platform/Launcher.h"

#include <wx/utils.h>

namespace Platform
{
bool OpenWithDefaultProgram(const wxString& target)
{
    // The target is one argument of its own: whatever it contains, it is
    // never read as a command. (xdg-open refuses arguments that begin with
    // "-" and knows no "--".)
    return StartProgram({"xdg-open", target});
}

bool StartProgram(const std::vector<wxString>& argv)
{
    if (argv.empty())
        return false;
    std::vector<wxScopedCharBuffer> utf8;
    for (const wxString& arg : argv)
        utf8.push_back(arg.utf8_str());
    std::vector<const char*> args;
    for (const wxScopedCharBuffer& arg : utf8)
        args.push_back(arg.data());
    args.push_back(nullptr);
    return wxExecute(args.data(), wxEXEC_ASYNC) > 0;
}
} // namespace Platform
