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

// Text in any encoding the program reads: a byte-order mark, or no control
// characters but the white space ones. A few kilobytes of encrypted or random
// data practically always hold some.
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
    if (StartsWith(bytes, size, {0xEF, 0xBB, 0xBF}) || StartsWith(bytes, size, {0xFF, 0xFE}) ||
        StartsWith(bytes, size, {0xFE, 0xFF}))
        return true;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = bytes[i];
        const bool whiteSpace = c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
        if ((c < 0x20 && !whiteSpace) || c == 0x7F)
            return false;
    }
    return true;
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
