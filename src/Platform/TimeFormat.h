// Writes a local time by a strftime-like format in the language of the date
// macros: a fixed set of directives, where "%#" removes leading zeros from
// numbers and gives the long forms of %c and %x; plain %c is the short date
// and time side by side (%x %X). The C library's own meaning
// of "#" is never used, and it never sees a directive outside the set.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

namespace Platform
{
/// Writes `when` (as local time) by `format` under the calling thread's
/// locale. False when the format holds a directive outside the set (a lone
/// "%" at the end included); `out` is then unspecified.
bool FormatLocalTime(const wxString& format, const wxDateTime& when, wxString& out);
} // namespace Platform
