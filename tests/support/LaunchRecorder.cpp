#include "support/LaunchRecorder.h"

#include "support/EventWait.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include <sys/stat.h>

LaunchRecorder::LaunchRecorder()
{
    const wxString script = bin / "xdg-open";
    {
        wxFFile file(script, "w");
        // One line per launch: its arguments joined by "|".
        file.Write("#!/bin/sh\nIFS='|'\nprintf '%s\\n' \"$*\" >> '" + record + "'\n");
    }
    chmod(script.fn_str(), 0755);
    wxGetEnv("PATH", &savedPath);
    wxSetEnv("PATH", bin.Path() + ":" + savedPath);
}

LaunchRecorder::~LaunchRecorder() { wxSetEnv("PATH", savedPath); }

wxArrayString LaunchRecorder::Launched() const
{
    wxString text;
    if (wxFileExists(record))
        wxFFile(record).ReadAll(&text);
    wxArrayString lines = wxSplit(text, '\n', '\0');
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

bool LaunchRecorder::WaitForLaunches(size_t count) const
{
    return WaitFor([&] { return Launched().size() >= count; }, 10000);
}
