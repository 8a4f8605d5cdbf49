// Generated note databases for the benchmarks: a given number of notes in a
// given shape, each with a text of its own.
#pragma once

#include "Core/MyDataProvider.h"

#include <wx/string.h>

#include <functional>
#include <vector>

namespace BenchSupport
{
/// Replaces the notes of the database at `path` (opened with `password`,
/// empty: none) by notes 1..count in one transaction: note n is named
/// "Note n", lies under parentOf(n) (0: top level) after the notes of that
/// parent made before it, and holds textOf(n).
inline void WriteNotes(const wxString& path, const wxString& password, int count,
                       const std::function<int(int)>& parentOf,
                       const std::function<wxString(int)>& textOf)
{
    MyDataProvider store;
    store.Open(path, password);
    store.db->ExecuteUpdate("DELETE FROM notes3;");
    std::vector<int> childCount(count + 1, 0);
    store.db->Begin();
    wxSQLite3Statement insert = store.db->PrepareStatement(
        "INSERT INTO notes3 (id, pid, folderpos, name, note, created, modified, type) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, 1);");
    for (int n = 1; n <= count; ++n) {
        const int parent = parentOf(n);
        insert.Bind(1, n);
        insert.Bind(2, parent);
        insert.Bind(3, ++childCount[parent]);
        insert.Bind(4, wxString::Format("Note %d", n));
        insert.Bind(5, textOf(n));
        insert.Bind(6, "2021-03-04 05:06:07");
        insert.Bind(7, wxString::Format("2024-%02d-%02d 10:%02d:00", 1 + n % 12, 1 + n % 28,
                                        n % 60));
        insert.ExecuteUpdate();
        insert.Reset();
    }
    store.db->Commit();
}
} // namespace BenchSupport
