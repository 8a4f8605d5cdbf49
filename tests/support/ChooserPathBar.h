// What the row of folder buttons above a shown file or folder chooser (the
// toolkit's path bar) is doing, for tests that answer choosers at once.
#pragma once

#include <wx/string.h>

class wxDialog;

/// Whether the chooser's path bar has finished showing the chooser's folder,
/// icons included (true when it shows no folder yet: nothing to finish).
bool PathBarSettled(wxDialog& chooser);
/// Whether the chooser's path bar has a home or desktop button, the buttons
/// whose icon is looked up in the background.
bool PathBarHasIconButton(wxDialog& chooser);
/// The folder the chooser shows, or empty while it has none.
wxString ShownFolder(wxDialog& chooser);
