// Date macros: "%ExTime(" + format + ")%" in a text is replaced by the current
// local time written in that format ("#" stands for the C library's "%").
#pragma once

#include <wx/string.h>

/// The name for a new note: /Macros/NewNoteName with its macros expanded.
wxString GetNewNoteName();
/// Replaces every macro in `text`, in place, formatting under `locale`.
void ExpandExTimeMacros(wxString& text, const wxString& locale);
/// Finds the first macro: `start` at the prefix, `end` just after ")%".
bool FindExTimeMacro(const wxString& text, const wxString& prefix, size_t& start, size_t& end,
                     wxString& param);
/// The current local time written by the macro parameter `param`.
wxString FormatExTime(const wxString& param, const wxString& locale);
