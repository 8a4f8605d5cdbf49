// What every benchmark program needs: the toolkit started without a main
// loop (tree controls are windows), a settings store of its own, and a timer.
#pragma once

#include <wx/app.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

namespace BenchSupport
{
/// Starts the toolkit and installs a settings file in `folder` (created).
/// False (with a message) when there is no display. `app` is the
/// application object to run (default: a plain one).
inline bool Start(const char* argv0, const wxString& folder, wxAppConsole* app = nullptr)
{
    wxApp::SetInstance(app ? app : new wxApp);
    int argc = 1;
    char* argv[] = {const_cast<char*>(argv0), nullptr};
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot start the toolkit (is DISPLAY set?)\n");
        return false;
    }
    wxLog::SetActiveTarget(new wxLogStderr);
    wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    wxConfigBase::Set(new wxFileConfig("", "", folder + "/bench.cfg"));
    return true;
}

/// Deletes the settings store and ends the toolkit.
inline void Stop()
{
    delete wxConfigBase::Set(nullptr);
    wxEntryCleanup();
}

/// About 2,000 characters of words in several scripts, some lines long.
/// The words are UTF-8: a plain C string would go through the C library's
/// locale and lose every letter outside ASCII.
inline wxString SampleNoteText(std::mt19937& random)
{
    static const char* const words[] = {"note", "Tarnwick", "meeting", "list", "Äpfel",
                                        "встреча", "idea", "Garden", "draft", "télé",
                                        "budget", "tree", "Wochenende", "plan", "call"};
    wxString text;
    while (text.length() < 2000) {
        text += wxString::FromUTF8(words[random() % (sizeof words / sizeof *words)]);
        text += (random() % 12 == 0) ? "\n" : " ";
    }
    return text;
}

/// Wall-clock seconds that `work` takes.
inline double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace BenchSupport
