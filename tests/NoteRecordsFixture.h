// A note store on a fresh temporary database file, with the store's error
// log captured, and readers of the raw rows for the record tests.
#pragma once

#include "Core/MyDataProvider.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <string>
#include <vector>

// Collects error messages instead of showing them.
class ErrorLogCapture : public wxLog
{
public:
    // Installs itself as wx's active log target and keeps the previous target to put back on
    // destruction; nested captures therefore restore in reverse order.
    ErrorLogCapture() { m_previous = wxLog::SetActiveTarget(this); }
    ~ErrorLogCapture() override { wxLog::SetActiveTarget(m_previous); }

    std::vector<wxString> errors;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        // Keeps wxLOG_Error and the lower, more severe levels; warnings and informational messages
        // are dropped.
        if (level <= wxLOG_Error)
            errors.push_back(text);
    }

private:
    wxLog* m_previous = nullptr;
};

// The -1 defaults are what a test sees for a row that does not exist.
struct NoteRow {
    int pid = -1;
    int folderpos = -1;
    wxString name, note;
    int pos = -1;
    wxString created, modified;
    int trash = -1, type = -1;
};

class NoteStore : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.Open(dir / "notes.db", wxString()));
        // The store opens with one note of its own; the tests treat its id as 1.
        firstNote = 1;
        // Starting from zero makes the compaction tests' counts exact.
        store.deletedCount = 0;
    }

    int Add(int pid, int folderpos, const wxString& name = "n", const wxString& note = "")
    {
        const int id = store.AddNote(pid, folderpos, name, note, 1);
        // A failed insert yields a non-positive id; it is reported here but still returned.
        EXPECT_GT(id, 0);
        return id;
    }

    bool Exists(int id)
    {
        return store.db->ExecuteScalar(
                   wxString::Format("SELECT count(*) FROM notes3 WHERE id=%d;", id)) == 1;
    }

    int Count() { return store.db->ExecuteScalar("SELECT count(*) FROM notes3;"); }

    NoteRow Row(int id)
    {
        NoteRow row;
        wxSQLite3ResultSet rs = store.db->ExecuteQuery(wxString::Format(
            "SELECT pid, folderpos, name, note, pos, created, modified, trash, type FROM notes3 "
            "WHERE id=%d;",
            id));
        // With no matching row, the NoteRow keeps its defaults.
        if (rs.NextRow()) {
            row.pid = rs.GetInt(0);
            row.folderpos = rs.GetInt(1);
            row.name = rs.GetString(2);
            row.note = rs.GetString(3);
            row.pos = rs.GetInt(4);
            row.created = rs.GetString(5);
            row.modified = rs.GetString(6);
            row.trash = rs.GetInt(7);
            row.type = rs.GetInt(8);
        }
        return row;
    }

    std::vector<int> Positions(const std::vector<int>& ids)
    {
        std::vector<int> positions;
        for (int id : ids)
            positions.push_back(Row(id).folderpos);
        return positions;
    }

    // A readable form for failure output.
    static std::string U8(const wxString& text) { return text.utf8_string(); }

    // dir is declared before store, so it is built earlier and destroyed later, and the database
    // file's directory outlives the store.
    TempDir dir{"records"};
    // log is also built before store, so errors logged while the store opens or closes are
    // captured.
    ErrorLogCapture log;
    MyDataProvider store;
    int firstNote = 0;
};
