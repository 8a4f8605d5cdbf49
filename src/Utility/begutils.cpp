#include "Utility/begutils.h"

#include <wx/filefn.h>

namespace BegUtils
{
bool BackupOrRestoreFile(const wxString& path, bool backup)
{
    const wxString bak = path + ".bak";
    return backup ? wxCopyFile(path, bak, true) : wxCopyFile(bak, path, true);
}

bool HasRussianKeyboardLayout() { return false; }
} // namespace BegUtils
