/*
 * Records launches through a shell script named xdg-open, kept in a temporary folder that is put
 * first on PATH. Each run appends its arguments as one line to a record file, which Launched reads
 * back. The waits combine event processing with a scan of /proc for a shell still running the
 * script.
 */
#include "support/LaunchRecorder.h"

#include "support/EventWait.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

LaunchRecorder::LaunchRecorder()
{
    const wxString script = bin / "xdg-open";
    {
        wxFFile file(script, "w");
        // One line per launch: its arguments joined by "|".
        file.Write("#!/bin/sh\nIFS='|'\nprintf '%s\\n' \"$*\" >> '" + record + "'\n");
    }
    // Made executable so that a PATH lookup runs it. The record file only appears at the first
    // launch.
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
    // Every recorded line ends in a line feed, so the empty last part the split leaves is dropped.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

bool LaunchRecorder::WaitForLaunches(size_t count) const
{
    return WaitFor([&] { return Launched().size() >= count; }, 10000);
}

namespace
{
/// Some process runs `script` (a shell running it names it in its arguments).
bool Runs(const wxString& script)
{
    wxDir proc("/proc");
    wxString entry;
    const std::string wanted(script.utf8_str());
    for (bool more = proc.GetFirst(&entry, wxEmptyString, wxDIR_DIRS); more;
         more = proc.GetNext(&entry)) {
        long pid = 0;
        if (!entry.ToLong(&pid))
            continue;
        // A process that ends while it is read fails the read: it runs
        // nothing any more.
        try {
            std::ifstream cmdline(("/proc/" + entry + "/cmdline").ToStdString(), std::ios::binary);
            const std::string args((std::istreambuf_iterator<char>(cmdline)),
                                   std::istreambuf_iterator<char>());
            // The script's path is matched anywhere in the NUL-separated arguments, which finds
            // the shell running it.
            if (args.find(wanted) != std::string::npos)
                return true;
        } catch (const std::ios_base::failure&) {
        }
    }
    return false;
}
} // namespace

bool LaunchRecorder::WaitUntilFinished() const
{
    const wxString script = bin / "xdg-open";
    // Waits for idle first, so every launch the program queued has started. It then waits for each
    // shell running the script to end, by which time its line is complete.
    return WaitUntilIdle() && WaitFor([&] { return !Runs(script); }, 10000);
}
