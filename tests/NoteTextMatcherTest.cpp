/*
 * Checks NoteTextMatcher, which searches raw UTF-8 note bytes for a term, against a reference
 * built the way the program reads text: decode with wxString::FromUTF8, lower-case the text with
 * BegUtils::ToLowerCase unless case matters, then wxString::Find. The first test crosses every
 * text with every term in both case modes. The others pin the edge cases: a null buffer of length
 * zero, bytes the decoder rejects, and a NUL that ends the text early.
 */
#include "Core/NoteTextMatcher.h"
#include "Utility/begutils.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// What the search must answer: the term in the lower-cased text as the
// program reads it (wxString::FromUTF8 gives an empty text for bad bytes).
bool Expected(const std::string& utf8, const wxString& term, bool matchCase)
{
    // c_str() stops at the first NUL, so the reference never sees bytes after one; the matcher
    // must stop there too.
    const wxString text = wxString::FromUTF8(utf8.c_str());
    return (matchCase ? text : BegUtils::ToLowerCase(text)).Find(term) != wxNOT_FOUND;
}
} // namespace

TEST(NoteTextMatcher, AgreesWithTheProgramsLowerCasing)
{
    const std::string texts[] = {
        "",
        "plain ascii text that is longer than eight bytes, MIXED Case AT the END",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{ 0123456789",
        "Встреча в ПЯТНИЦУ, Ёлка",
        "ΣΊΣΥΦΟΣ and ÉTÉ, Straße STRASSE",
        "Temperature 300 \xE2\x84\xAA and \xC4\xB0stanbul", // Kelvin sign, dotted capital I
        "emoji \xF0\x9F\x98\x80 and \xF0\x90\x90\x80 Deseret",  // U+1F600, U+10400
        "\xC8\xBA grows when lower-cased",                     // U+023A -> U+2C65
        "ABCDEFG\xC3\x89HIJ",                                   // non-ASCII inside a block
        // Forms the toolkit reads although they are not well-formed UTF-8:
        "\xE0\x81\x81" "BC overlong A", "\xED\xA0\x80 surrogate \xF4\x90\x80\x80 too high",
    };
    // Only the text is lower-cased, never the term, so a term with capitals such as "Abc" is
    // expected to miss whenever case is ignored.
    const char* const terms[] = {"", "mixed case", "z@[", "пятницу", "ёлка", "σίσυφος",
                                 "été", "300 k", "i̇stanbul", "istanbul", "\xF0\x90\x90\xA8",
                                 "\xE2\xB1\xA5", "gé", "ghij", "end", "x", "abc", "Abc"};
    for (const std::string& text : texts) {
        for (const char* termText : terms) {
            const wxString term = wxString::FromUTF8(termText);
            for (bool matchCase : {false, true}) {
                NoteTextMatcher matcher(term, matchCase);
                // The full size is passed, including any NUL inside, so agreement depends on the
                // matcher ending the text at the first NUL itself.
                EXPECT_EQ(matcher.Matches(text.data(), text.size()),
                          Expected(text, term, matchCase))
                    << text << " / " << termText << (matchCase ? " (case)" : "");
            }
        }
    }
}

// The wrapper gives an empty column as no buffer at all.
TEST(NoteTextMatcher, AnEmptyTextWithoutABufferHoldsOnlyTheEmptyTerm)
{
    for (bool matchCase : {false, true}) {
        EXPECT_FALSE(NoteTextMatcher("ab", matchCase).Matches(nullptr, 0));
        // The empty term is found even in a text that has no buffer.
        EXPECT_TRUE(NoteTextMatcher("", matchCase).Matches(nullptr, 0));
    }
}

TEST(NoteTextMatcher, BadBytesReadAsAnEmptyText)
{
    const std::string texts[] = {"ab\xFF" "cd", "ab\xC3", "ab\x80", "ab\xC0\xAF overlong",
                                 "ab\xF5\x80\x80\x80"};
    for (const std::string& text : texts) {
        // A precondition: each text must really be rejected by the decoder, or the expectations
        // below would not follow from Expected.
        ASSERT_TRUE(wxString::FromUTF8(text.c_str()).empty()) << text;
        for (bool matchCase : {false, true}) {
            EXPECT_FALSE(NoteTextMatcher("ab", matchCase).Matches(text.data(), text.size()));
            EXPECT_TRUE(NoteTextMatcher("", matchCase).Matches(text.data(), text.size()));
        }
    }
}

TEST(NoteTextMatcher, TextEndsAtItsFirstNul)
{
    // The explicit length 14 keeps the NUL and "hidden" in the string, which a C-string
    // constructor would cut off.
    const std::string text("visible\0hidden", 14);
    EXPECT_TRUE(NoteTextMatcher("visible", true).Matches(text.data(), text.size()));
    EXPECT_FALSE(NoteTextMatcher("hidden", true).Matches(text.data(), text.size()));
    EXPECT_FALSE(NoteTextMatcher("hidden", false).Matches(text.data(), text.size()));
}
