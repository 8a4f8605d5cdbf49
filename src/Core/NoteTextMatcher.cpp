#include "Core/NoteTextMatcher.h"

#include <glib.h>

#include <cstdint>
#include <cstring>

namespace
{
// Decodes one UTF-8 sequence at `p` (at least one byte before `end`).
// Returns its length, or 0 for an invalid sequence (overlong forms,
// surrogates and code points above U+10FFFF are invalid).
size_t DecodeUtf8(const unsigned char* p, const unsigned char* end, gunichar& cp)
{
    const unsigned char lead = p[0];
    size_t length;
    gunichar min;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, min = 0x10000;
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
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

bool IsValidUtf8(const char* text, size_t length)
{
    return g_utf8_validate(text, static_cast<gssize>(length), nullptr);
}

bool Contains(const char* haystack, size_t haystackLength, const std::string& needle)
{
    if (needle.empty())
        return true;
    return memmem(haystack, haystackLength, needle.data(), needle.size()) != nullptr;
}
} // namespace

NoteTextMatcher::NoteTextMatcher(const wxString& term, bool matchCase)
    : m_term(term.utf8_string()), m_matchCase(matchCase)
{
}

bool NoteTextMatcher::LowerUtf8(const char* text, size_t length, std::string& out)
{
    // No lower case takes more than twice the bytes of its letter.
    out.resize(2 * length + 8);
    char* to = &out[0];
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + length;
    const uint64_t ones = 0x0101010101010101ULL;
    while (p < end) {
        // Eight ASCII bytes at a time: 0x20 is added to each of 'A'..'Z'.
        if (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & (ones * 0x80)) == 0) {
                const uint64_t atLeastA = word + ones * (0x80 - 'A');
                const uint64_t aboveZ = word + ones * (0x80 - 'Z' - 1);
                word |= ((atLeastA & ~aboveZ) & (ones * 0x80)) >> 2;
                std::memcpy(to, &word, 8);
                to += 8, p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            const unsigned char c = *p++;
            *to++ = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
            continue;
        }
        gunichar cp;
        const size_t used = DecodeUtf8(p, end, cp);
        if (used == 0)
            return false;
        to += g_unichar_to_utf8(g_unichar_tolower(cp), to);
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
        // Both sides are UTF-8: a byte match is a match of whole characters.
        return Contains(text, length, m_term) && IsValidUtf8(text, length);
    }
    if (!LowerUtf8(text, length, m_lowered))
        return false;
    return Contains(m_lowered.data(), m_lowered.size(), m_term);
}
