// Splitting, file names, lower-casing and text files of the shared helpers.
#include "Utility/begutils.h"
#include "support/FileModes.h"
#include "support/Leftovers.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/file.h>

#include <clocale>
#include <string>
#include <vector>

namespace
{
// Turns the array into a std::vector so EXPECT_EQ can compare it with the expected pieces and
// print both sides when they differ.
std::vector<wxString> ToVector(const wxArrayString& a)
{
    return std::vector<wxString>(a.begin(), a.end());
}

// Creates or truncates `path` and writes the bytes exactly as given, with no encoding or line-end
// conversion; the ASSERTs return only from this helper, so the calling test goes on after a
// failure.
void WriteBytes(const wxString& path, const std::string& bytes)
{
    wxFile file(path, wxFile::write);
    ASSERT_TRUE(file.IsOpened());
    ASSERT_EQ(file.Write(bytes.data(), bytes.size()), bytes.size());
}

// Reads the whole file back raw by sizing the buffer to the file's length, so tests can compare
// exact bytes, line ends included.
std::string ReadBytes(const wxString& path)
{
    wxFile file(path);
    std::string bytes(static_cast<size_t>(file.Length()), '\0');
    file.Read(bytes.data(), bytes.size());
    return bytes;
}
} // namespace

// A trailing delimiter yields no empty last piece even with keepEmpty, while a leading one does;
// empty text gives no pieces at all, and an empty delimiter leaves the text whole.
TEST(BegUtilsSplit, PiecesBetweenDelimiters)
{
    struct Case
    {
        const char* text;
        const char* delimiter;
        bool keepEmpty;
        std::vector<wxString> pieces;
    };
    const Case cases[] = {
        {"a;;b;", ";", true, {"a", "", "b"}},
        {"a;;b;c", ";", true, {"a", "", "b", "c"}},
        {"a;;b;c", ";", false, {"a", "b", "c"}},
        {";a", ";", true, {"", "a"}},
        {";a", ";", false, {"a"}},
        {"", ";", true, {}},
        {"abc", ";", true, {"abc"}},
        {"x<>y<><>z", "<>", true, {"x", "y", "", "z"}},
        {"abc", "", true, {"abc"}}, // no delimiter to find: one piece
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToVector(BegUtils::SplitString(c.text, c.delimiter, c.keepEmpty)), c.pieces)
            << "text '" << c.text << "' keepEmpty " << c.keepEmpty;
}

// Each of the nine characters in the fourth case becomes the replacement, which may be empty (the
// character is dropped) or longer than one character; trimming removes only trailing dots, so
// inner ". " survives and "..." becomes empty.
TEST(BegUtilsFileName, ForbiddenCharactersReplacedAndDotsTrimmed)
{
    struct Case
    {
        wxString name;
        const char* replacement;
        bool trim;
        wxString expected;
    };
    // Built by concatenation because a NUL inside a C string literal would end the literal there.
    const wxString withNul = wxString("a") + wxUniChar(0) + "b";
    const Case cases[] = {
        {"a:b?c...", "_", true, "a_b_c"},
        {"a:b?c...", "_", false, "a_b_c..."},
        {"...", "_", true, ""},
        {"*?\\/:\"<>|", "-", false, "---------"},
        {"a/b", "", false, "ab"},
        {"a:b", "--", false, "a--b"},
        {withNul, "_", false, "a_b"},
        {"Note. v2.", "_", true, "Note. v2"},
        {wxString::FromUTF8("Ключ: ёж"), "_", false, wxString::FromUTF8("Ключ_ ёж")},
    };
    for (const Case& c : cases) {
        // A copy, because MakeValidFileName changes its argument in place as well as returning the
        // result.
        wxString name = c.name;
        EXPECT_EQ(BegUtils::MakeValidFileName(name, c.replacement, c.trim), c.expected);
        EXPECT_EQ(name, c.expected) << "changed in place";
    }
}

// Lower-casing must not depend on the C locale: every case is run under both "C" and "C.UTF-8",
// and must give the same code-point count.
TEST(BegUtilsLowerCase, PerCodePointInAnyLocale)
{
    struct Case
    {
        const char* text;
        const char* lower;
    };
    const Case cases[] = {
        {"Hello WORLD 42", "hello world 42"},
        {"ÀÉÎÕÜ Ç Ñ", "àéîõü ç ñ"},
        {"ПРИВЕТ Ёж", "привет ёж"},
        {"ΑΒΓ ΣΩ Ά", "αβγ σω ά"},
        {"\xF0\x90\x90\x80x", "\xF0\x90\x90\xA8x"}, // DESERET CAPITAL LONG I, outside the BMP
    };
    // setlocale with nullptr only queries the current locale; the result is copied because a later
    // setlocale call may overwrite the returned buffer.
    const std::string oldLocale = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "C.UTF-8"}) {
        std::setlocale(LC_ALL, locale);
        for (const Case& c : cases) {
            const wxString text = wxString::FromUTF8(c.text);
            const wxString lower = BegUtils::ToLowerCase(text);
            EXPECT_EQ(lower, wxString::FromUTF8(c.lower)) << c.text << " in " << locale;
            // Equal lengths show that each character maps to exactly one lower-case character,
            // including the one outside the BMP.
            EXPECT_EQ(lower.length(), text.length());
        }
    }
    std::setlocale(LC_ALL, oldLocale.c_str());
}

// The third argument false lets errors be logged; each case overwrites the same file, and `text`
// starts as "unchanged" so a success that left it untouched fails the comparison.
TEST(BegUtilsTextFile, ReadsEveryEncodingAndLineEnd)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* text; // UTF-8
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"UTF-8 without mark", "h\xC3\xA9llo", "héllo"},
        {"UTF-8 with mark", "\xEF\xBB\xBFh\xC3\xA9", "hé"},
        {"UTF-16 LE with mark", "\xFF\xFEh\0\xE9\0\x16\x04"s, "héЖ"},
        {"UTF-16 BE with mark", "\xFE\xFF\0h\0\xE9\x04\x16"s, "héЖ"},
        {"UTF-32 LE with mark", "\xFF\xFE\0\0h\0\0\0"s, "h"},
        {"Windows-1252", "caf\xE9 \x80 \x93q\x94", "café € “q”"},
        {"UTF-8 mark, then Windows-1252", "\xEF\xBB\xBF" "caf\xE9", "café"},
        {"UTF-8 mark only", "\xEF\xBB\xBF", ""},
        {"UTF-16 mark only", "\xFF\xFE", ""},
        {"empty file", "", ""},
        {"CR LF", "a\r\nb\r\n\r\nc", "a\nb\n\nc"},
        {"lone CR kept", "a\rb", "a\rb"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const wxString path = dir / "t.txt";
        WriteBytes(path, c.bytes);
        wxString text = "unchanged";
        EXPECT_TRUE(BegUtils::ReadTextFile(path, text, false)) << c.what;
        EXPECT_EQ(text, wxString::FromUTF8(c.text)) << c.what;
    }
}

// Both an undecodable file and a missing one return false without touching `text`; `quiet` decides
// only whether an error is logged.
TEST(BegUtilsTextFile, UndecodableOrMissingFileFailsAndKeepsText)
{
    TempDir dir;
    // 0x81 has no character in Windows-1252 and cannot start UTF-8.
    WriteBytes(dir / "bad.txt", "\x81\x81");
    for (const bool quiet : {false, true}) {
        LogCapture log;
        wxString text = "kept";
        EXPECT_FALSE(BegUtils::ReadTextFile(dir / "bad.txt", text, quiet));
        EXPECT_FALSE(BegUtils::ReadTextFile(dir / "missing.txt", text, quiet));
        EXPECT_EQ(text, "kept");
        // Errors are empty exactly when quiet, so the non-quiet run must log at least one error.
        EXPECT_EQ(log.Errors().empty(), quiet) << log.AllErrors();
    }
}

// A NUL or a code point that is no character would blank the editor: such a
// file holds no text. Bytes that are no UTF-8 are still Windows-1252.
TEST(BegUtilsTextFile, TextTheEditorCannotShowIsNoText)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* text; // UTF-8; nullptr: refused
    };
    using namespace std::string_literals;
    // The last case shows that bytes which are not valid UTF-8 are decoded as Windows-1252 rather
    // than refused; only a NUL or an invalid code point makes the file unreadable.
    const Case cases[] = {
        {"UTF-16 LE without mark", "h\0i\0"s, nullptr},
        {"UTF-8 with a NUL", "a\0b"s, nullptr},
        {"UTF-16 LE with mark and a NUL", "\xFF\xFEh\0\0\0"s, nullptr},
        {"UTF-32 LE with mark and a surrogate", "\xFF\xFE\0\0\0\xD8\0\0"s, nullptr},
        {"UTF-32 LE with mark, past U+10FFFF", "\xFF\xFE\0\0\0\0\x11\0"s, nullptr},
        {"an encoded surrogate is Windows-1252", "x\xED\xA0\x80y", "xí\u00A0€y"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const wxString path = dir / "t.txt";
        WriteBytes(path, c.bytes);
        LogCapture log;
        wxString text = "kept";
        EXPECT_EQ(BegUtils::ReadTextFile(path, text, false), c.text != nullptr) << c.what;
        EXPECT_EQ(text, c.text ? wxString::FromUTF8(c.text) : wxString("kept")) << c.what;
        // A refused file logs exactly this one message, with the path in quotes and a trailing
        // newline; an accepted file logs nothing.
        EXPECT_EQ(log.AllErrors(),
                  c.text ? wxString() : "The file '" + path + "' does not hold readable text.\n")
            << c.what;
    }
}

// Every LF is written as CR LF without a byte-order mark; with stripCR false an existing CR LF
// becomes CR CR LF, while stripCR true keeps it as one CR LF.
TEST(BegUtilsTextFile, WritesUtf8WithCrLfAndNoMark)
{
    struct Case
    {
        const char* text;
        bool stripCR;
        std::string bytes;
    };
    const Case cases[] = {
        {"a\nb\xC3\xA9\n", false, "a\r\nb\xC3\xA9\r\n"},
        {"a\r\nb", true, "a\r\nb"},
        {"a\r\nb", false, "a\r\r\nb"},
        {"\xD0\x96", false, "\xD0\x96"},
        {"", false, ""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const wxString path = dir / "out.txt";
        EXPECT_TRUE(BegUtils::WriteTextFile(path, wxString::FromUTF8(c.text), c.stripCR));
        EXPECT_EQ(ReadBytes(path), c.bytes) << c.text;
    }
}

// The write turns LF into CR LF and the read turns CR LF back into LF, so the text, including its
// blank line and a character outside the BMP, comes back unchanged.
TEST(BegUtilsTextFile, WriteThenReadGivesTheText)
{
    TempDir dir;
    const wxString text = wxString::FromUTF8("Заметка\n\nline 2 é €\n\xF0\x9F\x99\x82");
    ASSERT_TRUE(BegUtils::WriteTextFile(dir / "n.txt", text, false));
    wxString back;
    ASSERT_TRUE(BegUtils::ReadTextFile(dir / "n.txt", back, true));
    EXPECT_EQ(back, text);
}

TEST(BegUtilsTextFile, FailedWriteIsReported)
{
    TempDir dir;
    LogCapture log;
    // Fails because the parent folder does not exist.
    EXPECT_FALSE(BegUtils::WriteTextFile(dir / "no/such/folder.txt", "x", false));
    // A device is no file that a whole new text could take the place of.
    EXPECT_FALSE(BegUtils::WriteTextFile("/dev/full", "some text", false));
}

// Written whole under its name: a replaced file keeps its mode, a new one
// follows the umask, and what killed writers left in the folder the user
// chose goes, while the file of a writer that still runs stays and so does
// every file of the user's there, whatever its name.
TEST(BegUtilsTextFile, AWriteReplacesTheFileWholeAndClearsOnlyWhatKilledWritersLeft)
{
    // With umask 022, a new file gets 0666 & ~022 = 0644, which is what the first write is checked
    // against.
    const ScopedUmask usual(022);
    TempDir dir;
    // The leftovers are planted in the folder before any write, and are checked only after both
    // writes have run.
    const PlantedLeftovers planted(dir.Path() + "/", "note.txt");
    ASSERT_TRUE(BegUtils::WriteTextFile(dir / "note.txt", "new", false));
    EXPECT_EQ(PermissionsOf(dir / "note.txt"), 0644);
    // After the mode is changed to 0640, the second write must keep 0640 rather than fall back to
    // the umask's 0644.
    ASSERT_EQ(chmod((dir / "note.txt").fn_str(), 0640), 0);
    ASSERT_TRUE(BegUtils::WriteTextFile(dir / "note.txt", "again", false));
    EXPECT_EQ(PermissionsOf(dir / "note.txt"), 0640);
    planted.ExpectSwept("chosen folder");
}
