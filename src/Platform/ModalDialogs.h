// Ends every modal dialog and message box of the program, the toolkit's own
// and the native ones it shows through GTK, as if the user had closed them.
// A forced quit (the end of the session, a quit signal) uses it so that no
// dialog keeps the program alive and no window is destroyed under one.
#pragma once

namespace Platform
{
/// Closes all open modal dialogs; their ShowModal returns wxID_CANCEL (or the
/// native dialog's "closed" answer). Returns how many were asked to close.
int EndModalDialogs();
/// True while a modal dialog or message box of the program is open.
bool IsModalDialogOpen();
} // namespace Platform
