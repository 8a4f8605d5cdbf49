// An xdg-open of the test's own, first on PATH while it lives (for the test
// process and every program it starts): it records each launch instead of
// opening anything.
#pragma once

#include "support/TempDir.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include <sys/stat.h>

class RecordingOpener
{
public:
    RecordingOpener()
    {
        const wxString script = m_bin / "xdg-open";
        wxFFile file(script, "w");
        file.Write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" + m_record + "'\n");
        file.Close();
        chmod(script.fn_str(), 0755);
        wxGetEnv("PATH", &m_savedPath);
        wxSetEnv("PATH", Path());
    }
    ~RecordingOpener() { wxSetEnv("PATH", m_savedPath); }
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    /// Every launch so far: its argument count, then its arguments, one a line.
    wxString Launches() const
    {
        wxString text;
        if (wxFileExists(m_record))
            wxFFile(m_record).ReadAll(&text);
        return text;
    }
    /// The launches of one argument each (what the program starts), in order.
    static wxString One(const wxString& target) { return "1\n" + target + "\n"; }
    /// PATH with the recorder first.
    wxString Path() const { return m_bin.Path() + ":" + m_savedPath; }

private:
    TempDir m_bin{"xdg-open"};
    wxString m_record = m_bin / "launched.txt";
    wxString m_savedPath;
};
