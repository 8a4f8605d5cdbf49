// Speed of the copies of the open database (a backup, a push, a clone: the
// file's bytes read inside one read transaction through SQLite's own handle
// of it) and of the proof a restored or pulled file must pass (it opens and
// passes SQLite's integrity check), beside the floor: the same bytes copied
// with a plain read/write loop.
//   xvfb-run -a build/bench/copy/tarnwick_copy_bench [folder] [notes]
#include "../support/BenchSupport.h"
#include "Core/DatabaseFile.h"
#include "Core/MyDataProvider.h"
#include "Platform/Descriptor.h"
#include "Platform/WholeFile.h"

#include <wx/filefn.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <memory>
#include <random>
#include <vector>

namespace
{
void Generate(MyDataProvider& store, int total)
{
    std::mt19937 random(2026);
    wxSQLite3Statement insert = store.db->PrepareStatement(
        "INSERT INTO notes3 (pid, folderpos, name, note) VALUES (0, ?, ?, ?);");
    store.db->Begin();
    for (int i = 1; i <= total; ++i) {
        insert.Bind(1, i + 1);
        insert.Bind(2, wxString::Format("note %d", i));
        insert.Bind(3, BenchSupport::SampleNoteText(random));
        insert.ExecuteUpdate();
        insert.Reset();
    }
    store.db->Commit();
}

// The floor: the file's bytes with one read/write loop and a flush to the
// disk (as every copy of the program is flushed), without any lock.
void PlainCopy(const wxString& from, const wxString& to)
{
    const Platform::Descriptor in(Platform::OpenRegularFile(from));
    const Platform::Descriptor out(open(to.fn_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    std::vector<char> chunk(1 << 20);
    for (;;) {
        const ssize_t got = Platform::ReadFull(in.Get(), chunk.data(), chunk.size());
        if (got <= 0 || !Platform::WriteAll(out.Get(), chunk.data(), static_cast<size_t>(got)))
            break;
    }
    fsync(out.Get());
}
} // namespace

int main(int argc, char** argv)
{
    const wxString folder = argc > 1 ? wxString(argv[1]) : wxString("/tmp/tarnwick-copy-bench");
    const long total = argc > 2 ? atol(argv[2]) : 100000;
    if (!BenchSupport::Start(argv[0], folder))
        return 1;
    printf("%-10s %10s %10s %10s %10s\n", "storage", "MB", "floor s", "copy s", "proof s");
    for (const wxString& key : {wxString(), wxString("bench key")}) {
        const wxString db = folder + (key.empty() ? "/plain.db" : "/encrypted.db");
        if (wxFileExists(db))
            wxRemoveFile(db);
        MyDataProvider store;
        if (!store.Open(db, key))
            return 1;
        Generate(store, static_cast<int>(total));
        const double mb = wxFileName::GetSize(db).ToDouble() / 1e6;
        sync(); // what the generation left to write does not count against either
        const wxString floorCopy = folder + "/floor.db";
        const double floor = BenchSupport::Seconds([&] { PlainCopy(db, floorCopy); });
        // Each measured with the disk as quiet as for the other.
        wxRemoveFile(floorCopy);
        wxString error;
        bool locked = false;
        std::unique_ptr<Platform::StagedFile> staged;
        sync();
        const double copy = BenchSupport::Seconds([&] {
            staged = DatabaseFile::StageOpenDatabase(*store.db, folder + "/copy.db", 0600, error,
                                                     locked);
        });
        wxString why;
        DatabaseFile::Proof proof = DatabaseFile::Proof::Damaged;
        const double check = BenchSupport::Seconds([&] {
            if (staged)
                proof = DatabaseFile::CheckWithKeyOf(staged->Path(), *store.db, why);
        });
        printf("%-10s %10.1f %10.3f %10.3f %10.3f%s\n", key.empty() ? "plain" : "encrypted", mb,
               floor, copy, check, proof == DatabaseFile::Proof::Whole ? "" : "  (not whole!)");
    }
    BenchSupport::Stop();
    return 0;
}
