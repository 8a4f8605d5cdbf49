// The loops that run inside the program's main loop (a modal dialog, a pop-up
// menu, a drag): whether code is running inside one, and ending them all when
// the program has to quit at once (the end of the session).
#pragma once

namespace Platform
{
/// Watches drags from now on, so that EndModalLoops can cancel one. Called
/// once, before the first drag can start.
void TrackDrags();
/// True when called from inside a loop nested in the main one (a modal
/// dialog, a pop-up menu, a drag): code further up the stack is still at work.
bool IsInNestedLoop();
/// True while a menu of the program is open (dropped from the menu bar, a
/// context menu, the tray icon's menu): the keyboard is the menu's.
bool IsMenuOpen();
/// Ends every modal dialog and message box as Cancel would, closes pop-up
/// menus and cancels a drag under way. Their loops return later, as the
/// toolkit unwinds them.
void EndModalLoops();
} // namespace Platform
