// Finds the controls of a window that a user does not see whole: pushed
// past the edge of the window they sit in, or squeezed below the size they
// need to draw themselves.
#pragma once

#include <wx/string.h>

#include <vector>

class wxWindow;

/// The shown windows below `top` that are cut or squeezed, each named with
/// its class, label and sizes; empty when all of them are whole.
std::vector<wxString> CutControls(const wxWindow& top);
