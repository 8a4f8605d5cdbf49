// Where a label's text lies as GTK lays it out: a label narrower than its
// lines wraps them again, and a line that does not fit is drawn past the
// label's edge, where it cannot be seen.
#pragma once

#include <wx/gdicmn.h>

class wxStaticText;

/// The rectangle of the last character of `label`'s text, in the label's
/// own coordinates (its client area is where the text can be seen).
wxRect LastCharacterRect(const wxStaticText& label);
/// True when the last character of `label` is inside the label.
bool LastCharacterShown(const wxStaticText& label);
