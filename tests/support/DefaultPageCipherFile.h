// Encrypted files as the program wrote them before it chose its own cipher
// page size: an export under a key with SQLCipher's default page size, so
// that tests can check such files still open and convert.
#pragma once

#include <wx/string.h>
// The wrapper before SQLite's own header, which defines names the wrapper uses.
#include <wx/wxsqlite3.h>

#include <sqlcipher/sqlite3.h>

namespace DefaultPageCipherFile
{
/// Writes the plain database `plainSource` to `target`, encrypted with `key`
/// with the default cipher page size; false on any failure.
inline bool Export(const wxString& plainSource, const wxString& target, const wxString& key)
{
    sqlite3* db = nullptr;
    // The attached file is created through the main connection's flags.
    bool ok = sqlite3_open_v2(plainSource.utf8_str(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
              SQLITE_OK;
    sqlite3_stmt* attach = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS old_style KEY ?;", -1, &attach,
                                  nullptr) == SQLITE_OK;
    const wxScopedCharBuffer path = target.utf8_str();
    const wxScopedCharBuffer secret = key.utf8_str();
    ok = ok && sqlite3_bind_text(attach, 1, path.data(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
         sqlite3_bind_text(attach, 2, secret.data(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
         sqlite3_step(attach) == SQLITE_DONE;
    sqlite3_finalize(attach);
    ok = ok && sqlite3_exec(db, "SELECT sqlcipher_export('old_style');", nullptr, nullptr,
                            nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, "DETACH DATABASE old_style;", nullptr, nullptr, nullptr) ==
                   SQLITE_OK;
    sqlite3_close(db);
    return ok;
}
} // namespace DefaultPageCipherFile
