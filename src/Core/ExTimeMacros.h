// Date macros: "%ExTime(" + format + ")%" in a text is replaced by the current
// local time written in that format ("#" stands for the C library's "%"),
// under a chosen locale. New-note names, export names and snippets use them.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>

/// What an unusable format gives (blanks included).
extern const char* const kInvalidExTimeText;

/// The name for a new note: /Macros/NewNoteName with its macros expanded
/// under /Macros/LocateForExTime.
wxString GetNewNoteName();
/// Replaces every macro in `text`, in place, formatting under `locale`
/// ("" = the user's default). An unclosed macro and all after it stay.
void ExpandExTimeMacros(wxString& text, const wxString& locale);
/// Finds the first macro: `start` at the prefix, `end` just after ")%",
/// `param` between them. False when there is none or it is not closed.
bool FindExTimeMacro(const wxString& text, const wxString& prefix, size_t& start, size_t& end,
                     wxString& param);
/// The current local time written by the macro parameter `param`.
wxString FormatExTime(const wxString& param, const wxString& locale);

/// Where the macros take "now" from; an empty function restores the clock.
void SetExTimeClock(std::function<wxDateTime()> clock);
