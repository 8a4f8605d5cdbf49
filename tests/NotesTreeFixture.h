// A notes tree in a frame over a note store on a fresh temporary database,
// with raw row access, a readable dump of the tree, and the level-by-level
// fill (one query per note) that the one-pass fill must reproduce.
#pragma once

#include "Core/MyDataProvider.h"
#include "Core/MyTWTreeCtrl.h"
#include "Utility/begutils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <string>
#include <vector>

class NotesTree : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.Open(dir / "notes.db", wxString()));
        store.db->ExecuteUpdate("DELETE FROM notes3;");
        frame = new wxFrame(nullptr, wxID_ANY, "notes tree");
        tree = new CMyTWTreeCtrl(frame, wxID_ANY);
    }
    void TearDown() override { frame->Destroy(); }

    /// A raw row; `created`/`modified` as stored text.
    void Insert(int id, int pid, int folderpos, const wxString& name, const wxString& note = "",
                const wxString& modified = "2024-05-06 07:08:09",
                const wxString& created = "2020-01-02 03:04:05")
    {
        wxSQLite3Statement st = store.db->PrepareStatement(
            "INSERT INTO notes3 (id, pid, folderpos, name, note, created, modified) "
            "VALUES (?, ?, ?, ?, ?, ?, ?);");
        st.Bind(1, id);
        st.Bind(2, pid);
        st.Bind(3, folderpos);
        st.Bind(4, name);
        st.Bind(5, note);
        st.Bind(6, created);
        st.Bind(7, modified);
        st.ExecuteUpdate();
    }

    int Position(int id)
    {
        return store.db->ExecuteScalar(
            wxString::Format("SELECT folderpos FROM notes3 WHERE id=%d;", id));
    }

    /// One line per item in pre-order: indentation, id, label, and "*" for a
    /// search hit when `withFound`.
    std::vector<std::string> Dump(bool withFound = false) const
    {
        std::vector<std::string> lines;
        if (tree->GetRootItem().IsOk())
            DumpLevel(tree->GetRootItem(), 0, withFound, lines);
        return lines;
    }

    /// The fill as one query per visited note would make it; the search
    /// variant keeps hits and their ancestors (term as passed to the fill).
    std::vector<std::string> LevelByLevel(int pid = 0, int depth = 0,
                                          const wxString* term = nullptr,
                                          bool matchCase = false)
    {
        std::vector<std::string> lines;
        wxSQLite3ResultSet rows = store.db->ExecuteQuery(wxString::Format(
            "SELECT id, name, note FROM notes3 WHERE pid=%i ORDER BY folderpos ASC;", pid));
        while (rows.NextRow()) {
            const int id = rows.GetInt("id");
            if (id == 0 || id == pid)
                continue; // rows that would recurse without end
            const wxString name = rows.GetString("name"), note = rows.GetString("note");
            const std::vector<std::string> below = LevelByLevel(id, depth + 1, term, matchCase);
            bool hit = true;
            if (term) {
                const wxString n = matchCase ? name : BegUtils::ToLowerCase(name);
                const wxString t = matchCase ? note : BegUtils::ToLowerCase(note);
                hit = t.Find(*term) != wxNOT_FOUND || n.Find(*term) != wxNOT_FOUND;
                if (!hit && below.empty())
                    continue;
            }
            lines.push_back(Line(depth, id, name, term && hit));
            lines.insert(lines.end(), below.begin(), below.end());
        }
        return lines;
    }

    static std::string Line(int depth, int id, const wxString& label, bool found)
    {
        return std::string(2 * depth, ' ') + std::to_string(id) + " " + label.utf8_string() +
               (found ? " *" : "");
    }

    TempDir dir{"tree"};
    LogCapture log;
    MyDataProvider store;
    wxFrame* frame = nullptr;
    CMyTWTreeCtrl* tree = nullptr;

private:
    void DumpLevel(const wxTreeItemId& parent, int depth, bool withFound,
                   std::vector<std::string>& lines) const
    {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
             child = tree->GetNextChild(parent, cookie)) {
            const CMyTWTreeCtrl::MyItemData* data = tree->GetNoteData(child);
            lines.push_back(Line(depth, data ? data->noteId : -1, tree->GetItemText(child),
                                 withFound && data && data->found));
            DumpLevel(child, depth + 1, withFound, lines);
        }
    }
};
