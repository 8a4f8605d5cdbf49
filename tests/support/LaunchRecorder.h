// Puts a recording xdg-open first on PATH for the life of the object: each
// launch appends its argument count and arguments, one a line.
#pragma once

#include "support/TempDir.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include <sys/stat.h>

class LaunchRecorder
{
public:
    LaunchRecorder()
    {
        const wxString script = m_bin / "xdg-open";
        wxFFile file(script, "w");
        file.Write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" + m_record + "'\n");
        file.Close();
        chmod(script.fn_str(), 0755);
        wxGetEnv("PATH", &m_savedPath);
        wxSetEnv("PATH", m_bin.Path() + ":" + m_savedPath);
    }
    ~LaunchRecorder() { wxSetEnv("PATH", m_savedPath); }

    /// Everything recorded so far.
    wxString Recorded() const
    {
        wxString text;
        if (wxFileExists(m_record))
            wxFFile(m_record).ReadAll(&text, wxConvUTF8);
        return text;
    }

private:
    TempDir m_bin{"xdg-open"};
    wxString m_record = m_bin / "launched.txt";
    wxString m_savedPath;
};
