// Measures filling the notes tree and the search fill on generated databases
// (10,000 and 100,000 notes; flat, ~10 children per note, chains 50 deep;
// texts of ~2 KB; plain, encrypted as the program encrypts, and encrypted
// with the cipher's default 1 KB pages as older files are), against a bare
// SELECT of the same columns and against the walk that queries one level at
// a time.
#include "../../tests/support/DefaultPageCipherFile.h"
#include "../support/BenchNotes.h"
#include "../support/BenchSupport.h"
#include "Core/MyDataProvider.h"
#include "Core/MyTWTreeCtrl.h"
#include "Utility/begutils.h"

#include <wx/filename.h>
#include <wx/frame.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

namespace
{
const wxString kRareWord = "Quetzalcoatlus";
const wxString kPassword = "bench-password";

enum class Storage { Plain, Encrypted, EncryptedDefaultPages };
const char* StorageName(Storage storage)
{
    return storage == Storage::Plain ? "plain" : storage == Storage::Encrypted ? "enc" : "enc-1k";
}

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

void Generate(const wxString& path, int count, Shape shape, Storage storage)
{
    std::mt19937 random(count);
    const wxString written = storage == Storage::EncryptedDefaultPages ? path + ".plain" : path;
    BenchSupport::WriteNotes(
        written, storage == Storage::Encrypted ? kPassword : wxString(), count,
        [shape](int n) { return ParentOf(shape, n); },
        [&](int n) { return MakeText(random, n % (count / 3) == 7); });
    if (written != path) {
        if (!DefaultPageCipherFile::Export(written, path, kPassword))
            fprintf(stderr, "cannot write %s\n", static_cast<const char*>(path.utf8_str()));
        wxRemoveFile(written);
    }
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

// Opening with `key` up to the answer of the first read: what the password
// prompt waits for, right or wrong.
double KeyCheck(const wxString& path, const wxString& key)
{
    return Seconds([&] {
        CipherDatabase db;
        db.Open(path, key, WXSQLITE_OPEN_READWRITE);
        try {
            db.ExecuteScalar("SELECT count(*) FROM sqlite_master;");
        } catch (const wxSQLite3Exception&) {
        }
    });
}

// The same with a single try at the default page size (how files were opened
// before the page size was detected): the floor of a key check.
double SingleTryKeyCheck(const wxString& path, const wxString& key)
{
    return Seconds([&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.utf8_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        const wxScopedCharBuffer secret = key.utf8_str();
        sqlite3_key(db, secret.data(), static_cast<int>(secret.length()));
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
}

// Medians of a few key checks, in milliseconds.
double MedianMs(const std::function<double()>& check)
{
    std::vector<double> times;
    for (int i = 0; i < 7; ++i)
        times.push_back(check() * 1000);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Measure(wxFrame* frame, const wxString& folder, int count, Shape shape, Storage storage,
             bool reference)
{
    const wxString path = wxString::Format("%s/bench-%d-%s-%s.db", folder, count, ShapeName(shape),
                                           StorageName(storage));
    if (!wxFileName::FileExists(path))
        Generate(path, count, shape, storage);
    const wxString password = storage == Storage::Plain ? wxString() : kPassword;

    auto* tree = new CMyTWTreeCtrl(frame, wxID_ANY);
    MyDataProvider store;
    const double open = Seconds([&] { store.Open(path, password); });
    // One untimed read first, so that the fill and the bare SELECT after it
    // find the file in the same state of the system's cache.
    BareSelect(*store.db, false);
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
    printf("%7d %-11s %-6s open %6.3f  fill %6.3f (bare %6.3f, x%4.1f)  search %6.3f (bare %6.3f, "
           "x%4.1f)  items %zu hits+ancestors %zu",
           count, ShapeName(shape), StorageName(storage), open, fill, bare, fill / bare,
           search, bareText, search / bareText, items, found);
    if (walk >= 0)
        printf("  per-level walk %.3f", walk);
    if (storage != Storage::Plain)
        printf("  key check ms: right %.1f wrong %.1f (one try: wrong %.1f)",
               MedianMs([&] { return KeyCheck(path, password); }),
               MedianMs([&] { return KeyCheck(path, "wrong " + password); }),
               MedianMs([&] { return SingleTryKeyCheck(path, "wrong " + password); }));
    printf("\n");
    fflush(stdout);
    tree->Destroy();
}
} // namespace

int main(int argc, char** argv)
{
    // Arguments: [folder] [--reference] [--count=N] [--shape=flat|10-children|chains-50]
    //            [--storage=plain|enc|enc-1k]
    wxString folder = "/tmp/tarnwick-bench", onlyShape, onlyStorage, value;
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
        else if (arg.StartsWith("--storage=", &value))
            onlyStorage = value;
        else
            folder = arg;
    }
    if (!BenchSupport::Start(argv[0], folder))
        return 2;

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    for (int count : {10000, 100000})
        for (Shape shape : {Shape::Flat, Shape::Wide, Shape::Chains})
            for (Storage storage :
                 {Storage::Plain, Storage::Encrypted, Storage::EncryptedDefaultPages})
                if ((!onlyCount || onlyCount == count) &&
                    (onlyShape.empty() || onlyShape == ShapeName(shape)) &&
                    (onlyStorage.empty() || onlyStorage == StorageName(storage)))
                    Measure(frame, folder, count, shape, storage, reference && count == 10000);
    frame->Destroy();
    BenchSupport::Stop();
    return 0;
}
