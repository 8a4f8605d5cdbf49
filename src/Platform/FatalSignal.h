// What a process can still do once a fatal signal hit it, when the state it
// was in is unknown (a lock may be held, the heap may be damaged): end itself
// after a deadline, leave its stack and memory map in a private folder, and
// start a fresh program of ours that does the rest.
#pragma once

#include <wx/string.h>

#include <vector>

namespace Platform
{
/// Ends the process after `seconds`, whatever it is doing then (SIGALRM with
/// its default action), so that a handler that blocks cannot hang it.
void EndProcessAfter(unsigned seconds);
/// Starts `argv` (argv[0]: the program's path) with an argument vector and
/// does not wait for it. The new process has every signal unblocked and
/// inherits no descriptor but standard input, output and error (no lock or
/// socket of this one stays open in it). False when it could not be started.
bool StartFromFatalSignal(const std::vector<wxString>& argv);

/// Made while the process is sound, since a crash may come while the heap is
/// locked: what HandOverCrash writes and starts. The working folder is
/// `folderPrefix` followed by the local time of the crash (YYYYMMDDTHHMMSS);
/// the program started is `program` with `folderOption` + the folder, then
/// `moreArgs`.
void PrepareCrashHandOver(const wxString& program, const wxString& folderOption,
                          const std::vector<wxString>& moreArgs, const wxString& folderPrefix);
/// From a fatal signal's handler, with async-signal-safe calls only: makes the
/// private (0700) working folder, writes the stack of the calling thread
/// (CrashStackFile) and the memory map (CrashMapsFile) into it, and starts the
/// prepared program. False when nothing was prepared or nothing could be started.
bool HandOverCrash();
/// The names of the files HandOverCrash writes into the working folder.
extern const char* const kCrashStackFile;
extern const char* const kCrashMapsFile;

/// Waits until the process `parent`, which started this one, has ended (this
/// one is then adopted by another), at most `seconds`; true when it ended.
bool WaitForParentEnd(long parent, double seconds);
} // namespace Platform
