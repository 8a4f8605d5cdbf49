#include "Core/NoteTextMatcher.h"

#include <glib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Decodes one UTF-8 sequence at `p` (at least one byte before `end`) as
// the toolkit's own reading of stored text does: leads C2..F4 and
// continuation bytes are checked, the value is not (so overlong 3- and
// 4-byte forms, surrogates and values above U+10FFFF pass). Returns the
// sequence's length, or 0 when the toolkit would reject the text.
size_t DecodeUtf8(const unsigned char* p, const unsigned char* end, gunichar& cp)
{
    const unsigned char lead = p[0];
    size_t length;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07;
    } else {
        return 0;
    }
    if (static_cast<size_t>(end - p) < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    return length;
}

// The lower case of each two-byte code point (U+0080..U+07FF) in UTF-8, made
// once with g_unichar_tolower. Most letters of the European scripts take
// two bytes, and looking one up is several times faster than decoding,
// converting and encoding it (bench/search).
struct LowerForm
{
    char bytes[4];
    unsigned char length;
};

const LowerForm* TwoByteLowerForms()
{
    static const std::vector<LowerForm> forms = [] {
        std::vector<LowerForm> table(0x800);
        for (gunichar cp = 0x80; cp < 0x800; ++cp)
            table[cp].length = static_cast<unsigned char>(
                g_unichar_to_utf8(g_unichar_tolower(cp), table[cp].bytes));
        return table;
    }();
    return forms.data();
}

// How many of eight bytes, in memory order, come before the first whose high
// bit `high` (the word's bits 0x80 of each byte) has set.
size_t LeadingAsciiBytes(uint64_t high)
{
    if (high == 0)
        return 8;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return static_cast<size_t>(__builtin_ctzll(high)) / 8;
#else
    return static_cast<size_t>(__builtin_clzll(high)) / 8;
#endif
}

bool IsTwoByteForm(const unsigned char* p, const unsigned char* end)
{
    return end - p >= 2 && p[0] >= 0xC2 && p[0] <= 0xDF && (p[1] & 0xC0) == 0x80;
}

bool IsValidUtf8(const char* text, size_t length)
{
    return g_utf8_validate(text, static_cast<gssize>(length), nullptr);
}

bool Contains(const char* haystack, size_t haystackLength, const std::string& needle)
{
    if (needle.empty())
        return true;
    // An empty text may come without a buffer at all, which memmem must not get.
    if (haystackLength < needle.size())
        return false;
    return memmem(haystack, haystackLength, needle.data(), needle.size()) != nullptr;
}
} // namespace

NoteTextMatcher::NoteTextMatcher(const wxString& term, bool matchCase)
    : m_term(term.utf8_string()), m_matchCase(matchCase)
{
}

bool NoteTextMatcher::LowerUtf8(const char* text, size_t length, std::string& out)
{
    return Recode(text, length, out, true);
}

bool NoteTextMatcher::Recode(const char* text, size_t length, std::string& out, bool lower)
{
    // No lower case takes more than twice the bytes of its letter.
    out.resize(2 * length + 8);
    char* to = &out[0];
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + length;
    const uint64_t ones = 0x0101010101010101ULL;
    const LowerForm* const twoByteForms = lower ? TwoByteLowerForms() : nullptr;
    while (p < end) {
        // Eight bytes at a time up to the first non-ASCII one: 0x20 is added
        // to each of 'A'..'Z'. All eight are written; the output has room.
        if (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            const uint64_t high = word & (ones * 0x80);
            if (lower) {
                const uint64_t ascii = word & (ones * 0x7F); // no carry between bytes
                const uint64_t atLeastA = ascii + ones * (0x80 - 'A');
                const uint64_t aboveZ = ascii + ones * (0x80 - 'Z' - 1);
                word |= ((atLeastA & ~aboveZ & ~high) & (ones * 0x80)) >> 2;
            }
            std::memcpy(to, &word, 8);
            const size_t ascii = LeadingAsciiBytes(high);
            if (ascii > 0) {
                to += ascii, p += ascii;
                continue;
            }
        }
        if (*p < 0x80) {
            const unsigned char c = *p++;
            *to++ = static_cast<char>(lower && c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
            continue;
        }
        if (lower && IsTwoByteForm(p, end)) {
            // A run of them, as a word of such letters is. The whole form is
            // copied, only its length counts; the output has room.
            do {
                const LowerForm& form = twoByteForms[((p[0] & 0x1F) << 6) | (p[1] & 0x3F)];
                std::memcpy(to, form.bytes, sizeof form.bytes);
                to += form.length, p += 2;
            } while (IsTwoByteForm(p, end));
            continue;
        }
        gunichar cp;
        const size_t used = DecodeUtf8(p, end, cp);
        if (used == 0)
            return false;
        to += g_unichar_to_utf8(lower ? g_unichar_tolower(cp) : cp, to);
        p += used;
    }
    out.resize(static_cast<size_t>(to - out.data()));
    return true;
}

bool NoteTextMatcher::Matches(const char* text, size_t length)
{
    if (!text)
        length = 0;
    else
        length = strnlen(text, length);
    if (m_term.empty())
        return true;
    if (m_matchCase) {
        // In well-formed UTF-8 a byte match is a match of whole characters;
        // other text is first rewritten in the form the term has.
        if (IsValidUtf8(text, length))
            return Contains(text, length, m_term);
        return Recode(text, length, m_lowered, false) &&
               Contains(m_lowered.data(), m_lowered.size(), m_term);
    }
    if (!LowerUtf8(text, length, m_lowered))
        return false;
    return Contains(m_lowered.data(), m_lowered.size(), m_term);
}
