// Speed of the text export: all notes of a large database into one text file
// and into a folder tree, beside its floors: the bare read of the table (the
// one query the export makes) and the single file's bytes written with one
// fwrite loop.
//   xvfb-run -a build/bench/export/tarnwick_export_bench [folder] [notes]
#include "../support/BenchSupport.h"
#include "Core/MyDataProvider.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace
{
// A note text of about 2 KB in lines of 80 characters.
wxString NoteText(int id)
{
    wxString text;
    for (int line = 0; line < 25; ++line)
        text << wxString::Format("note %06d line %02d ", id, line) << wxString('x', 60) << "\n";
    return text;
}

// `total` notes: top-level notes with 99 children each, the children of
// every tenth one with 9 children of their own.
void Generate(MyDataProvider& store, int total)
{
    store.db->ExecuteUpdate("DELETE FROM notes3;");
    wxSQLite3Statement insert = store.db->PrepareStatement(
        "INSERT INTO notes3 (id, pid, folderpos, name, note) VALUES (?, ?, ?, ?, ?);");
    store.db->Begin();
    int id = 0;
    auto add = [&](int pid, int position) {
        ++id;
        insert.Bind(1, id);
        insert.Bind(2, pid);
        insert.Bind(3, position);
        insert.Bind(4, wxString::Format("Note %d", id));
        insert.Bind(5, NoteText(id));
        insert.ExecuteUpdate();
        insert.Reset();
        return id;
    };
    for (int top = 1; id < total; ++top) {
        const int parent = add(0, top);
        for (int child = 1; child <= 99 && id < total; ++child) {
            const int note = add(parent, child);
            for (int grandChild = 1; top % 10 == 0 && grandChild <= 9 && id < total; ++grandChild)
                add(note, grandChild);
        }
    }
    store.db->Commit();
}

// Reads every row of the export's query and every text's bytes; returns
// the texts' size.
size_t ReadTable(MyDataProvider& store, unsigned& checksum)
{
    size_t bytes = 0;
    wxSQLite3ResultSet rows =
        store.db->ExecuteQuery("SELECT id, pid, folderpos, name, note FROM notes3;");
    while (rows.NextRow()) {
        int length = 0;
        const unsigned char* note = rows.GetBlob(4, length);
        for (int i = 0; i < length; i += 64)
            checksum += note[i];
        bytes += static_cast<size_t>(length);
    }
    return bytes;
}

std::string ReadFile(const wxString& path)
{
    std::string bytes;
    FILE* in = fopen(path.fn_str(), "rb");
    char chunk[1 << 16];
    size_t got = 0;
    while (in && (got = fread(chunk, 1, sizeof chunk, in)) > 0)
        bytes.append(chunk, got);
    if (in)
        fclose(in);
    return bytes;
}

void RemoveTree(const wxString& path)
{
    const wxScopedCharBuffer utf8 = path.utf8_str();
    const char* const command[] = {"rm", "-rf", utf8.data(), nullptr};
    wxExecute(command, wxEXEC_SYNC);
}

// Writes the files of the exported tree `tree` again with plain fopen,
// fwrite and fclose (and its folders with mkdir): the file system's floor.
double FileSystemFloor(const wxString& tree)
{
    wxArrayString files;
    wxDir::GetAllFiles(tree, &files);
    std::vector<std::pair<std::string, std::string>> contents; // path, bytes
    std::vector<std::string> folders;
    for (const wxString& file : files) {
        contents.emplace_back(file.utf8_string(), ReadFile(file));
        const std::string folder = wxFileName(file).GetPath().utf8_string();
        if (folders.empty() || folders.back() != folder)
            folders.push_back(folder);
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    RemoveTree(tree);
    return BenchSupport::Seconds([&] {
        for (const std::string& folder : folders) // parents sort before children
            mkdir(folder.c_str(), 0777);
        for (const auto& file : contents) {
            FILE* out = fopen(file.first.c_str(), "wb");
            fwrite(file.second.data(), 1, file.second.size(), out);
            fclose(out);
        }
    });
}

// Writes `file`'s contents again with one fwrite per record (records cut at
// the separator lines), as the plain floor for writing those bytes.
double FwriteFloor(const wxString& file, const wxString& copy)
{
    const std::string contents = ReadFile(file);
    std::vector<std::pair<size_t, size_t>> records;
    const std::string separatorEnd = "--=\r\n";
    size_t start = 0;
    for (size_t at = contents.find(separatorEnd); at != std::string::npos;
         at = contents.find(separatorEnd, at + 1)) {
        records.emplace_back(start, at + separatorEnd.size() - start);
        start = at + separatorEnd.size();
    }
    return BenchSupport::Seconds([&] {
        FILE* out = fopen(copy.fn_str(), "wb");
        for (const auto& record : records)
            fwrite(contents.data() + record.first, 1, record.second, out);
        fclose(out);
    });
}

wxULongLong FileSize(const wxString& path) { return wxFileName::GetSize(path); }
} // namespace

int main(int argc, char** argv)
{
    const wxString folder = argc > 1 ? wxString(argv[1]) : wxString("/tmp/tarnwick-export-bench");
    long total = 100000;
    if (argc > 2)
        wxString(argv[2]).ToLong(&total);
    if (!BenchSupport::Start(argv[0], folder))
        return 2;
    {
        const wxString dbPath = folder + "/notes.db";
        if (wxFileExists(dbPath))
            wxRemoveFile(dbPath);
        MyDataProvider store;
        if (!store.Open(dbPath, wxString()))
            return 1;
        const double generate = BenchSupport::Seconds([&] { Generate(store, static_cast<int>(total)); });
        printf("%ld notes of about 2 KB generated in %.2f s\n", total, generate);

        size_t readBytes = 0;
        unsigned checksum = 0;
        ReadTable(store, checksum); // warm the page cache, as every later pass finds it
        const double read = BenchSupport::Seconds([&] { readBytes = ReadTable(store, checksum); });
        printf("bare SELECT of the table:        %6.2f s (%zu MB of text, checksum %u)\n", read,
               readBytes >> 20, checksum);

        const wxString single = folder + "/export.txt";
        int count = 0;
        const double singleFile =
            BenchSupport::Seconds([&] { count = store.ExportDBtoSingleTXTFile(single, 0); });
        printf("single-file export:              %6.2f s (%d notes, %llu MB)\n", singleFile, count,
               static_cast<unsigned long long>(FileSize(single).GetValue() >> 20));
        const double floor = FwriteFloor(single, folder + "/fwrite.txt");
        printf("same bytes, one fwrite loop:     %6.2f s (export / fwrite: %.1fx; beyond the "
               "bare read: %.1fx)\n",
               floor, singleFile / floor, (singleFile - read) / floor);
        wxRemoveFile(folder + "/fwrite.txt");
        wxRemoveFile(single);

        const wxString tree = folder + "/tree";
        RemoveTree(tree);
        const double folderExport =
            BenchSupport::Seconds([&] { count = store.ExportDBtoTXTFiles(tree, 0); });
        printf("folder export:                   %6.2f s (%d files)\n", folderExport, count);
        const double files = FileSystemFloor(tree);
        printf("same files, fopen/fwrite/fclose: %6.2f s (export / plain writes: %.1fx)\n", files,
               folderExport / files);
        RemoveTree(tree);
    }
    BenchSupport::Stop();
    return 0;
}
