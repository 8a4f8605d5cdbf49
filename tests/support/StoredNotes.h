// A test's look into a note database file from outside the program: what a
// note holds, and a database that refuses every later save as a full disk
// would.
#pragma once

#include "Core/MyDataProvider.h"

#include <gtest/gtest.h>
#include <wx/string.h>

/// The stored text of note `id` in the database at `path`.
inline wxString StoredNoteText(const wxString& path, int id)
{
    MyDataProvider store;
    wxString text;
    int pos = 0;
    store.Open(path, wxString());
    store.LoadNote(id, text, pos);
    return text;
}

/// From now on (`refuse`) or no longer, every change of a stored note fails
/// with SQLite's "database or disk is full".
inline void RefuseSaves(const wxString& path, bool refuse)
{
    MyDataProvider store;
    ASSERT_TRUE(store.Open(path, wxString()));
    store.db->ExecuteUpdate(refuse ? "CREATE TRIGGER refuse BEFORE UPDATE ON notes3 BEGIN "
                                     "SELECT RAISE(ABORT, 'database or disk is full'); END;"
                                   : "DROP TRIGGER refuse;");
}
