// The program's modal dialogs, menus and drags, each of which runs an event
// loop of its own inside the main one: whether one is running, and ending them
// all when the program has to quit at once (the end of the session).
#pragma once

namespace Platform
{
/// Watches drags from now on, so that EndModalLoops can cancel one. Called
/// once, before the first drag can start.
void TrackDrags();
/// True while a modal dialog or message box of the program is open.
bool IsModalDialogOpen();
/// True when called from inside a loop nested in the main one (a modal
/// dialog, a pop-up menu, a drag), or before the main loop runs: code further
/// up the stack is still at work then.
bool IsInNestedLoop();
/// Ends every modal dialog and message box as Cancel would, closes pop-up
/// menus and cancels a drag under way. Their loops return later, as the
/// toolkit unwinds them.
void EndModalLoops();
/// Handles the keyboard and pointer input that the X server has already sent
/// (keys typed just before a quit), without running timers or idle work.
void HandlePendingInput();
} // namespace Platform
