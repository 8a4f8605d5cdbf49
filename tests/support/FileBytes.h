// The bytes of a file as they are on disk, for tests that check what was
// written byte for byte.
#pragma once

#include <wx/ffile.h>
#include <wx/string.h>

#include <string>

/// The file's whole content; "<missing>" when it cannot be opened.
inline std::string FileBytes(const wxString& path)
{
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return "<missing>";
    std::string bytes;
    char chunk[65536];
    size_t got = 0;
    while ((got = file.Read(chunk, sizeof chunk)) > 0)
        bytes.append(chunk, got);
    return bytes;
}
