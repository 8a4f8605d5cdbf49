// Finds a search term in note names and texts as the database stores them
// (UTF-8), without first turning every text into a wxString. When case is
// ignored, the stored text is lower-cased code point by code point by the
// same rule as BegUtils::ToLowerCase, so the result is the same as searching
// BegUtils::ToLowerCase(text) for the (already lower-cased) term.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>

class NoteTextMatcher
{
public:
    /// `term` is compared unchanged; with matchCase false the caller passes
    /// it already lower-cased.
    NoteTextMatcher(const wxString& term, bool matchCase);

    /// Whether the term occurs in `text` (`length` bytes of UTF-8). The text
    /// ends at its first NUL; text that the program cannot read as UTF-8
    /// reads as empty, as it does everywhere else in the program.
    bool Matches(const char* text, size_t length);

    /// Lower-cases UTF-8 code point by code point into `out`; false (and
    /// `out` undefined) when the program would not read `text` as UTF-8.
    static bool LowerUtf8(const char* text, size_t length, std::string& out);

private:
    /// Decodes and re-encodes `text` in shortest form, lower-cased or not.
    static bool Recode(const char* text, size_t length, std::string& out, bool lower);

    std::string m_term;
    bool m_matchCase;
    std::string m_lowered; // reused between calls
};
