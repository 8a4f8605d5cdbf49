/*
 * Expands "%ExTime(...)%" macros into the current time, written by a format where "#" stands for
 * "%", under a chosen locale. ExpandExTimeMacros asks FindExTimeMacro for the first closed macro
 * and splices in FormatExTime's text. FormatExTime converts the parameter with ToTimeFormat and
 * formats the clock's time under a scoped thread locale. SetExTimeClock replaces the shared clock;
 * while it is empty, the system time is used.
 */
#include "Core/ExTimeMacros.h"

#include "Platform/ThreadLocale.h"
#include "Platform/TimeFormat.h"

#include <wx/config.h>
#include <wx/intl.h>

const char* const kInvalidExTimeText = " <Invalid ExTime(...) parameter> ";

namespace
{
const char* const kMacroPrefix = "%ExTime(";
const char* const kMacroEnd = ")%";
// Stands in for an escaped "#" while the others become "%".
const char* const kMarker = "QF_DIES_REPLACE";
// Every pass may produce a new macro; this many passes means a loop.
const int kMaxPasses = 1000;
// Longer results did not fit the formatting buffer and count as unusable.
const size_t kMaxResultLength = 4095;

std::function<wxDateTime()>& Clock()
{
    static std::function<wxDateTime()> clock;
    return clock;
}

wxDateTime Now() { return Clock() ? Clock()() : wxDateTime::Now(); }

// "#x" -> "%x", "###x" -> "%#x", "##" -> "%%", "\#" -> "#", "\)" -> ")".
wxString ToTimeFormat(const wxString& param)
{
    wxString format = param;
    format.Replace("\\#", kMarker);
    format.Replace("\\)", ")");
    // Escaped hashes are parked first, and "###" before single "#". Example: "###a" becomes "%" +
    // marker + "a", is left alone by the next step, then becomes "%#a". Reversed, it would give
    // "%%%a".
    format.Replace("###", wxString("%") + kMarker);
    format.Replace("#", "%");
    format.Replace(kMarker, "#");
    return format;
}
} // namespace

void SetExTimeClock(std::function<wxDateTime()> clock) { Clock() = std::move(clock); }

wxString GetNewNoteName()
{
    wxString name = _("New Note %ExTime(#c)%");
    wxString locale;
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        name = config->Read("/Macros/NewNoteName", name);
        locale = config->Read("/Macros/LocateForExTime", wxString());
    }
    ExpandExTimeMacros(name, locale);
    return name;
}

bool FindExTimeMacro(const wxString& text, const wxString& prefix, size_t& start, size_t& end,
                     wxString& param)
{
    start = text.find(prefix);
    if (start == wxString::npos)
        return false;
    const size_t from = start + prefix.length();
    size_t close = text.find(kMacroEnd, from);
    // A ")%" preceded by a backslash is skipped, and the search goes on one character later.
    while (close != wxString::npos && close > from && text[close - 1] == '\\')
        close = text.find(kMacroEnd, close + 1);
    if (close == wxString::npos)
        return false;
    // Another macro opening first: this one has no end of its own.
    const size_t next = text.find(prefix, from);
    // In "%ExTime(#a %ExTime(#b)%", the first ")%" follows the second prefix, so the whole
    // expansion stops here.
    if (next != wxString::npos && next < close)
        return false;
    param = text.substr(from, close - from);
    end = close + wxStrlen(kMacroEnd);
    return true;
}

wxString FormatExTime(const wxString& param, const wxString& locale)
{
    const wxDateTime now = Now();
    const wxString format = ToTimeFormat(param);
    Platform::ScopedThreadLocale inLocale(locale);
    wxString result;
    if (!Platform::FormatLocalTime(format, now, result) || result.empty() ||
        result.length() > kMaxResultLength)
        return kInvalidExTimeText;
    return result;
}

void ExpandExTimeMacros(wxString& text, const wxString& locale)
{
    size_t start = 0, end = 0;
    wxString param;
    // Each pass rescans from the start, so a result that itself holds a macro is expanded in a
    // later pass.
    for (int pass = 0; pass < kMaxPasses && FindExTimeMacro(text, kMacroPrefix, start, end, param);
         ++pass)
        text.replace(start, end - start, FormatExTime(param, locale));
}
