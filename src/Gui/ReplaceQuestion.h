// The question asked before a write takes the place of a file that is there
// already: one test of what would be replaced, and the same words wherever
// the program asks.
#pragma once

#include <wx/string.h>

class wxWindow;

namespace ReplaceQuestion
{
/// What the user said about replacing a file.
enum class Answer
{
    Replace,     ///< Yes
    ChooseAgain, ///< No: the file stays, another name may be chosen
    Cancel,      ///< the box ended without an answer (a forced quit)
};

/// True when a write by rename to `path` would replace something: a file,
/// or a link, wherever it leads (also nowhere). A folder, a pipe or a device
/// is never replaced, so it is no reason to ask.
bool SomethingToReplace(const wxString& path);

/// Asks whether the file at `path` may be replaced.
Answer Ask(wxWindow* parent, const wxString& path);
} // namespace ReplaceQuestion
