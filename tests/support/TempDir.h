// A temporary folder that is removed with everything in it when it goes.
#pragma once

#include <wx/string.h>

class TempDir
{
public:
    explicit TempDir(const char* tag = "t");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The folder, without trailing separator.
    const wxString& Path() const { return m_path; }
    /// Path() + "/" + name.
    wxString operator/(const wxString& name) const { return m_path + "/" + name; }

private:
    wxString m_path;
};
