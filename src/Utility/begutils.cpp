#include "Utility/begutils.h"

#include <wx/filefn.h>

#include <glib.h>

namespace BegUtils
{
bool BackupOrRestoreFile(const wxString& path, bool backup)
{
    const wxString bak = path + ".bak";
    return backup ? wxCopyFile(path, bak, true) : wxCopyFile(bak, path, true);
}

bool HasRussianKeyboardLayout() { return false; }

wxString ToLowerCase(const wxString& text)
{
    // One code point in, one out: positions found in the lower-cased copy are
    // valid in the original text.
    wxString lower(text);
    for (wxString::iterator it = lower.begin(); it != lower.end(); ++it)
        *it = wxUniChar(static_cast<wxUint32>(g_unichar_tolower(static_cast<gunichar>((*it).GetValue()))));
    return lower;
}
} // namespace BegUtils
