// The note store: the one object through which the program reads and writes
// its notes in the table notes3 of one SQLite file. Every operation reports a
// database failure the same way (ReportFailure) and returns its failure value.
#pragma once

#include "Core/CipherDatabase.h"

#include <wx/string.h>

#include <cstdint>

class MyDataProvider
{
public:
    MyDataProvider();
    ~MyDataProvider();
    MyDataProvider(const MyDataProvider&) = delete;
    MyDataProvider& operator=(const MyDataProvider&) = delete;

    /// Opens (creating if needed) the database; false means "needs another
    /// password" or an open failure that has already been reported.
    bool Open(const wxString& path, const wxString& password);
    /// Releases the file; `db` is null afterwards.
    void Close();
    /// Creates notes3 and its first note in one transaction.
    bool CreateTables();

    /// Inserts a note; returns its id, 0 when not open, -1 on failure.
    int AddNote(int pid, int folderpos, const wxString& name, const wxString& note, int type);

    /// True when a connection exists and is open.
    bool IsOpen() const;

    /// The connection; used directly for encryption state, re-keying,
    /// compaction and branch-copy transactions.
    CipherDatabase* db = nullptr;
    /// Note rows deleted since the last compaction (one value for the program).
    uint32_t deletedCount = 0;

    /// Formats a store failure (template, low 8 bits of the code, message),
    /// and sends it to the error log. `translated` templates go through _().
    static void ReportFailure(const char* messageTemplate, const wxSQLite3Exception& e,
                              bool translate = true);
};
