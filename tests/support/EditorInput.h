// Texts and key presses for tests of the note editor and the main window.
#pragma once

#include <wx/event.h>
#include <wx/string.h>
#include <wx/window.h>

/// `count` lines "<words> N", each ending in a line feed.
inline wxString NumberedLines(int count, const wxString& words)
{
    wxString text;
    for (int i = 0; i < count; ++i)
        text << words << " " << i << "\n";
    return text;
}

/// A key press as the toolkit delivers it to `window` (wxMOD_* modifiers).
inline void PressKey(wxWindow* window, int key, int modifiers = wxMOD_NONE)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key;
    event.SetControlDown(modifiers & wxMOD_CONTROL);
    event.SetAltDown(modifiers & wxMOD_ALT);
    event.SetShiftDown(modifiers & wxMOD_SHIFT);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
}
