// Keeps a test's editor out of the X primary selection. The tests on the
// shared X server run side by side, and GTK gives up a text's selection as
// soon as another program takes the primary selection: a test that selects
// text would undo the selections of the tests beside it, and theirs its own.
#pragma once

class wxTextCtrl;

/// `control`'s selections no longer take the primary selection, so that
/// no other program's selection ends them (and they end no other's).
void KeepOutOfPrimarySelection(wxTextCtrl& control);
