// Settings written into a portable copy's tarnwick3.cfg before it starts.
#pragma once

#include <wx/fileconf.h>
#include <wx/string.h>

// Each call opens tarnwick3.cfg in `dir` on its own; wxFileConfig writes the change back when it
// is destroyed at the end of the call.
inline void WriteProgramSetting(const wxString& dir, const wxString& key, long value)
{
    wxFileConfig settings("", "", dir + "/tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
    settings.Write(key, value);
}

// Same as above for a text value.
inline void WriteProgramSetting(const wxString& dir, const wxString& key, const wxString& value)
{
    wxFileConfig settings("", "", dir + "/tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
    settings.Write(key, value);
}
