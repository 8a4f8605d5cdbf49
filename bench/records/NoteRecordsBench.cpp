// Speed of the record operations that touch many rows: deleting a branch out
// of a large database, and writing back the order of a long tree level.
// Run by hand under an X server (the renumbering reads a real tree):
//   xvfb-run -a build/bench/tarnwick_records_bench [folder] [--reference]
// --reference also times the per-level delete (one child query per note) on
// the smaller sizes, as the figure the one-pass delete replaces.
#include "Core/MyDataProvider.h"
#include "Core/MyTWTreeCtrl.h"

#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
void RemoveIfThere(const wxString& path)
{
    if (wxFileExists(path))
        wxRemoveFile(path);
}

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Adds `count` notes as a tree with ten children per note under `top`;
// returns their ids (top excluded).
std::vector<int> AddBranch(MyDataProvider& store, int top, int count, const wxString& text)
{
    std::vector<int> ids;
    ids.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int parent = i < 10 ? top : ids[i / 10 - 1];
        ids.push_back(store.AddNote(parent, i % 10 + 1, "note", text, 1));
    }
    return ids;
}

struct Database {
    int branchA = 0; // deleted through DeleteNote
    int branchB = 0; // deleted through DeleteBranches alone
};

// `total` notes: two branches of `branch` notes each, the rest in other
// top-level trees, every text `textSize` characters long.
Database Generate(MyDataProvider& store, int total, int branch, size_t textSize)
{
    const wxString text('x', textSize);
    Database database;
    store.db->Begin();
    database.branchA = store.AddNote(0, 2, "branch A", text, 1);
    AddBranch(store, database.branchA, branch - 1, text);
    database.branchB = store.AddNote(0, 3, "branch B", text, 1);
    AddBranch(store, database.branchB, branch - 1, text);
    int left = total - 2 * branch - 1; // the first note of the file is there already
    for (int folderpos = 4; left > 0; ++folderpos) {
        const int top = store.AddNote(0, folderpos, "other", text, 1);
        const int size = std::min(left - 1, 9999);
        AddBranch(store, top, size, text);
        left -= size + 1;
    }
    store.db->Commit();
    return database;
}

// The delete as a query per note would do it: each query scans the table.
int PerLevelDelete(wxSQLite3Database& db, int id)
{
    std::vector<int> children;
    wxSQLite3ResultSet rs = db.ExecuteQuery(wxString::Format("SELECT id FROM notes3 WHERE pid=%i;", id));
    while (rs.NextRow())
        children.push_back(rs.GetInt(0));
    int rows = 1;
    for (int child : children)
        rows += PerLevelDelete(db, child);
    db.ExecuteUpdate(wxString::Format("DELETE FROM notes3 WHERE id=%i;", id));
    return rows;
}

void MeasureDelete(const wxString& folder, int total, int branch, size_t textSize, bool encrypted,
                   bool reference)
{
    const wxString path = folder + wxString::Format("/delete-%d-%zu-%s.db", total, textSize,
                                                    encrypted ? "enc" : "plain");
    RemoveIfThere(path);
    MyDataProvider store;
    store.Open(path, encrypted ? "bench password" : "");
    const Database database = Generate(store, total, branch, textSize);
    store.deletedCount = 0;

    int rowsB = 0;
    const double branchOnly = Seconds([&] {
        store.db->Begin();
        rowsB = store.DeleteBranches({database.branchB}, {});
        store.db->Commit();
    });
    const double withCompaction = Seconds([&] { store.DeleteNote(database.branchA); });
    printf("delete  %7d notes, text %4zu, %-5s  branch of %5d: DeleteBranches+commit %7.3f s, "
           "DeleteNote incl. vacuum %7.3f s, notes left %d",
           total, textSize, encrypted ? "enc" : "plain", rowsB, branchOnly, withCompaction,
           store.db->ExecuteScalar("SELECT count(*) FROM notes3;"));
    if (reference) {
        // A fresh branch of the same size, deleted the per-level way.
        store.db->Begin();
        const int top = store.AddNote(0, 2, "branch C", wxString('x', textSize), 1);
        AddBranch(store, top, branch - 1, wxString('x', textSize));
        store.db->Commit();
        const double perLevel = Seconds([&] {
            store.db->Begin();
            PerLevelDelete(*store.db, top);
            store.db->Commit();
        });
        printf(", per-level delete %7.3f s", perLevel);
    }
    printf("\n");
    fflush(stdout);
    store.Close();
    RemoveIfThere(path);
}

void MeasureRenumber(wxFrame* frame, const wxString& folder, int children)
{
    const wxString path = folder + wxString::Format("/renumber-%d.db", children);
    RemoveIfThere(path);
    MyDataProvider store;
    store.Open(path, "");
    auto* tree = new CMyTWTreeCtrl(frame, wxID_ANY);
    const wxTreeItemId root = tree->AddRootItem("Notes", 0);
    store.db->Begin();
    const int parentId = store.AddNote(0, 2, "level", "", 1);
    const wxTreeItemId parent =
        tree->AppendNoteItem("level", parentId, wxDateTime::Now(), wxDateTime::Now(), root);
    // Tree order is the reverse of the stored order, so every row changes.
    for (int i = 0; i < children; ++i) {
        const int id = store.AddNote(parentId, children - i, "child", "", 1);
        tree->AppendNoteItem("child", id, wxDateTime::Now(), wxDateTime::Now(), parent);
    }
    store.db->Commit();
    const double seconds =
        Seconds([&] { store.ResetFolderPosFromTreeToDataBase(tree, parent, false); });
    printf("renumber level of %6d children: %7.3f s\n", children, seconds);
    fflush(stdout);
    tree->Destroy();
    store.Close();
    RemoveIfThere(path);
}
} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        fprintf(stderr, "cannot start the toolkit (is DISPLAY set?)\n");
        return 2;
    }
    wxLog::SetActiveTarget(new wxLogStderr);
    const wxString folder = argc > 1 ? wxString(argv[1]) : wxString("/tmp/tarnwick-records-bench");
    wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    wxConfigBase::Set(new wxFileConfig("", "", folder + "/bench.cfg"));
    const bool reference = argc > 2 && wxString(argv[2]) == "--reference";

    for (size_t textSize : {200, 2000})
        for (bool encrypted : {false, true}) {
            MeasureDelete(folder, 10000, 1000, textSize, encrypted, reference);
            MeasureDelete(folder, 100000, 10000, textSize, encrypted, false);
        }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    for (int children : {1000, 10000, 100000})
        MeasureRenumber(frame, folder, children);
    frame->Destroy();
    delete wxConfigBase::Set(nullptr);
    wxEntryCleanup();
    return 0;
}
