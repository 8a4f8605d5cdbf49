// Helpers shared across the program: stateless free functions.
#pragma once

#include <wx/string.h>

namespace BegUtils
{
/// backup: copies path to path + ".bak"; restore: the other way. Overwrites.
bool BackupOrRestoreFile(const wxString& path, bool backup);
/// True when one of the user's keyboard layouts selects the Russian web pages.
bool HasRussianKeyboardLayout();
/// Lower-cases per code point, independent of the locale; the length is kept.
wxString ToLowerCase(const wxString& text);
} // namespace BegUtils
