// Measures filling the notes tree and the search fill on generated databases
// (10,000 and 100,000 notes; flat, ~10 children per note, chains 50 deep;
// texts of ~2 KB; plain and encrypted), against a bare SELECT of the same
// columns and against the walk that queries one level at a time.
#include "../support/BenchNotes.h"
#include "../support/BenchSupport.h"
#include "Core/MyDataProvider.h"
#include "Core/MyTWTreeCtrl.h"
#include "Utility/begutils.h"

#include <wx/filename.h>
#include <wx/frame.h>

#include <cstdio>
#include <random>
#include <string>

namespace
{
const wxString kRareWord = "Quetzalcoatlus";
const wxString kPassword = "bench-password";

enum class Shape { Flat, Wide, Chains };
const char* ShapeName(Shape shape)
{
    return shape == Shape::Flat ? "flat" : shape == Shape::Wide ? "10-children" : "chains-50";
}

using BenchSupport::Seconds;

wxString MakeText(std::mt19937& random, bool rare)
{
    wxString text = BenchSupport::SampleNoteText(random);
    if (rare)
        text += " " + kRareWord.Upper();
    return text;
}

// Parent of note n (1-based, in insertion order) for each shape.
int ParentOf(Shape shape, int n)
{
    switch (shape) {
    case Shape::Flat: return 0;
    case Shape::Wide: return n <= 10 ? 0 : (n - 1) / 10; // ~10 children each
    case Shape::Chains: return n % 50 == 1 ? 0 : n - 1;  // chains of 50
    }
    return 0;
}

void Generate(const wxString& path, int count, Shape shape, bool encrypted)
{
    std::mt19937 random(count);
    BenchSupport::WriteNotes(
        path, encrypted ? kPassword : wxString(), count, [shape](int n) { return ParentOf(shape, n); },
        [&](int n) { return MakeText(random, n % (count / 3) == 7); });
}

// The walk that runs one query per visited note (the reference).
void PerLevelWalk(wxSQLite3Database& db, CMyTWTreeCtrl& tree, int pid, wxTreeItemId parent)
{
    wxSQLite3ResultSet rows = db.ExecuteQuery(
        wxString::Format("SELECT id, name, created, modified FROM notes3 WHERE pid=%i ORDER BY "
                         "folderpos ASC;", pid));
    if (!parent.IsOk())
        parent = tree.AddRootItem("Notes", 0);
    while (rows.NextRow()) {
        wxDateTime created, modified;
        created.ParseISOCombined(rows.GetString("created"), ' ');
        modified.ParseISOCombined(rows.GetString("modified"), ' ');
        const int id = rows.GetInt("id");
        const wxTreeItemId item =
            tree.AppendNoteItem(rows.GetString("name"), id, created, modified, parent);
        PerLevelWalk(db, tree, id, item);
    }
}

long BareSelect(wxSQLite3Database& db, bool withText)
{
    wxSQLite3ResultSet rows = db.ExecuteQuery(
        withText ? "SELECT id, pid, name, created, modified, note FROM notes3;"
                 : "SELECT id, pid, name, created, modified FROM notes3;");
    long bytes = 0;
    while (rows.NextRow()) {
        int length = 0;
        bytes += rows.GetInt(0) + rows.GetInt(1);
        for (int column = 2; column < (withText ? 6 : 5); ++column) {
            rows.GetBlob(column, length);
            bytes += length;
        }
    }
    return bytes;
}

void Measure(wxFrame* frame, const wxString& folder, int count, Shape shape, bool encrypted,
             bool reference)
{
    const wxString path = wxString::Format("%s/bench-%d-%s-%s.db", folder, count, ShapeName(shape),
                                           encrypted ? "enc" : "plain");
    if (!wxFileName::FileExists(path))
        Generate(path, count, shape, encrypted);
    const wxString password = encrypted ? kPassword : wxString();

    auto* tree = new CMyTWTreeCtrl(frame, wxID_ANY);
    MyDataProvider store;
    const double open = Seconds([&] { store.Open(path, password); });
    const double fill = Seconds([&] { store.FillTree(tree, 0, wxTreeItemId()); });
    const size_t items = tree->GetCount();
    tree->DeleteAllItems();
    const wxString term = BegUtils::ToLowerCase(kRareWord);
    const double search =
        Seconds([&] { store.FillTreeForSearch(tree, term, false, 0, wxTreeItemId()); });
    const size_t found = tree->GetCount();
    tree->DeleteAllItems();
    const double bare = Seconds([&] { BareSelect(*store.db, false); });
    const double bareText = Seconds([&] { BareSelect(*store.db, true); });
    double walk = -1;
    if (reference) {
        walk = Seconds([&] { PerLevelWalk(*store.db, *tree, 0, wxTreeItemId()); });
        tree->DeleteAllItems();
    }
    printf("%7d %-11s %-5s open %6.3f  fill %6.3f (bare %6.3f, x%4.1f)  search %6.3f (bare %6.3f, "
           "x%4.1f)  items %zu hits+ancestors %zu",
           count, ShapeName(shape), encrypted ? "enc" : "plain", open, fill, bare, fill / bare,
           search, bareText, search / bareText, items, found);
    if (walk >= 0)
        printf("  per-level walk %.3f", walk);
    printf("\n");
    fflush(stdout);
    tree->Destroy();
}
} // namespace

int main(int argc, char** argv)
{
    // Arguments: [folder] [--reference] [--count=N] [--shape=flat|10-children|chains-50]
    wxString folder = "/tmp/tarnwick-bench", onlyShape, value;
    bool reference = false;
    long onlyCount = 0;
    for (int i = 1; i < argc; ++i) {
        const wxString arg(argv[i]);
        if (arg == "--reference")
            reference = true;
        else if (arg.StartsWith("--count=", &value))
            value.ToLong(&onlyCount);
        else if (arg.StartsWith("--shape=", &value))
            onlyShape = value;
        else
            folder = arg;
    }
    if (!BenchSupport::Start(argv[0], folder))
        return 2;

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    for (int count : {10000, 100000})
        for (Shape shape : {Shape::Flat, Shape::Wide, Shape::Chains})
            for (bool encrypted : {false, true})
                if ((!onlyCount || onlyCount == count) &&
                    (onlyShape.empty() || onlyShape == ShapeName(shape)))
                    Measure(frame, folder, count, shape, encrypted, reference && count == 10000);
    frame->Destroy();
    BenchSupport::Stop();
    return 0;
}
