// Telling what a file holds before the store opens it for writing, so that a
// file of another program is never changed without the user's say.
#include "Core/MyDataProvider.h"
#include "Platform/Descriptor.h"
#include "Platform/WholeFile.h"

#include <sqlcipher/sqlite3.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cerrno>
#include <unistd.h>

namespace
{
// Enough of a file to tell text from binary data.
const size_t kTextProbeSize = 4096;

bool StartsWith(const unsigned char* bytes, size_t size, std::initializer_list<unsigned char> mark)
{
    if (size < mark.size())
        return false;
    size_t i = 0;
    for (unsigned char byte : mark)
        if (bytes[i++] != byte)
            return false;
    return true;
}

bool IsPlainCharacter(unsigned long c)
{
    const bool whiteSpace = c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    return (c >= 0x20 || whiteSpace) && c != 0x7F;
}

bool IsSurrogate(unsigned long c) { return c >= 0xD800 && c <= 0xDFFF; }

bool PlainBytes(const unsigned char* bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        if (!IsPlainCharacter(bytes[i]))
            return false;
    return true;
}

// UTF-16 after its mark: plain characters, every surrogate in its pair (the
// probe's end may cut the last pair in two), no noncharacter.
bool PlainUtf16(const unsigned char* bytes, size_t size, bool bigEndian)
{
    const size_t units = size / 2;
    const auto unit = [&](size_t i) -> unsigned long {
        return bigEndian ? (bytes[2 * i] << 8) | bytes[2 * i + 1]
                         : (bytes[2 * i + 1] << 8) | bytes[2 * i];
    };
    for (size_t i = 0; i < units; ++i) {
        const unsigned long c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == units)
                return true;
            if (unit(i + 1) < 0xDC00 || unit(i + 1) > 0xDFFF)
                return false;
            ++i;
        } else if (IsSurrogate(c) || c == 0xFFFE || c == 0xFFFF || !IsPlainCharacter(c)) {
            return false;
        }
    }
    return true;
}

// UTF-32 (little-endian) after its mark: plain characters of Unicode's range.
bool PlainUtf32(const unsigned char* bytes, size_t size)
{
    for (size_t i = 0; i + 4 <= size; i += 4) {
        const unsigned long c = bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) |
                                (static_cast<unsigned long>(bytes[i + 3]) << 24);
        if (c > 0x10FFFF || IsSurrogate(c) || !IsPlainCharacter(c))
            return false;
    }
    return true;
}

// Text in any encoding the program reads: plain characters (no control
// characters but the white space ones), after a byte-order mark if there is
// one. A mark alone proves nothing: the first bytes of an encrypted database
// are random, and one in some thirty thousand begins like one. A few
// kilobytes of encrypted or random data practically always hold a control
// character, an unpaired surrogate or a code point out of range.
bool LooksLikeText(const wxString& path)
{
    const Platform::Descriptor file(Platform::OpenRegularFile(path));
    if (!file.Ok())
        return false;
    unsigned char bytes[kTextProbeSize];
    const ssize_t read =
        Platform::ReadFull(file.Get(), reinterpret_cast<char*>(bytes), sizeof bytes);
    if (read <= 0)
        return false;
    const size_t size = static_cast<size_t>(read);
    if (StartsWith(bytes, size, {0xEF, 0xBB, 0xBF}))
        return PlainBytes(bytes + 3, size - 3);
    if (StartsWith(bytes, size, {0xFF, 0xFE, 0x00, 0x00}))
        return PlainUtf32(bytes + 4, size - 4);
    if (StartsWith(bytes, size, {0xFF, 0xFE}))
        return PlainUtf16(bytes + 2, size - 2, false);
    if (StartsWith(bytes, size, {0xFE, 0xFF}))
        return PlainUtf16(bytes + 2, size - 2, true);
    return PlainBytes(bytes, size);
}
} // namespace

MyDataProvider::FileContent MyDataProvider::Inspect(const wxString& path, const wxString& password)
{
    if (wxDirExists(path) || !Platform::IsRegularOrAbsent(path))
        return FileContent::OpenFailed;
    if (!wxFileExists(path) || wxFileName::GetSize(path) == 0)
        return FileContent::Empty;
    CipherDatabase db;
    try {
        db.Open(path, password, WXSQLITE_OPEN_READONLY);
        const int tables = db.ExecuteScalar("SELECT count(*) FROM sqlite_master;");
        if (db.TableExists("notes3"))
            return FileContent::Notes;
        return tables == 0 ? FileContent::Empty : FileContent::OtherTables;
    } catch (const wxSQLite3Exception& e) {
        if (e.GetErrorCode() != SQLITE_NOTADB)
            return FileContent::OpenFailed;
        return LooksLikeText(path) ? FileContent::Text : FileContent::Unreadable;
    }
}
