// What the user waits for, measured on the real program from outside: the
// program is started on generated databases of 1,000 to 100,000 notes (flat,
// bushy, chains of 50; 2 KB notes) and driven with real keys.
//
//   load     start until the window is drawn and the program is idle
//   switch   Alt+Down in the editor until the next note is shown and the
//            program is idle again (200 switches by default)
//   drawn    the same switches until the last drawing the X server did
//            into the window before the program was idle (the new note on
//            screen; a program that wakes up later without drawing, e.g.
//            for a toolkit timer, is idle only after that)
//   edit     the same after typing one character (the note is stored)
//   delete   the confirmed Delete note command until idle (12 deletions,
//            so the compaction rule runs once), and every other one the
//            longest time the window's event loop did not run meanwhile
//
// The floors beside them, in the same run: the start on a one-note database,
// a bare SELECT of the tree's columns, the store's read of the notes the
// switches show, the store's delete without compaction.
// Several --exe arguments run several builds of the program side by side.
#include "NoteDatabases.h"
#include "ProgramProbe.h"
#include "../support/BenchSupport.h"

#include "Core/MyDataProvider.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <thread>
#include <vector>

using NoteDatabases::Shape;

namespace
{
struct Options
{
    wxString folder = "/tmp/tarnwick-program-bench";
    std::vector<wxString> exes;
    std::vector<long> counts{1000, 10000, 100000};
    std::vector<Shape> shapes{Shape::Flat, Shape::Bushy, Shape::Chains};
    int switches = 200;
    int deletes = 12;
    bool longNotes = true;
};

struct Series
{
    std::vector<double> ms;
    wxString Text() const
    {
        if (ms.empty())
            return "     n/a       ";
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return wxString::Format("%6.1f /%7.1f", sorted[sorted.size() / 2], sorted.back());
    }
};

// The note selected at start: a leaf, so that deletions delete single notes.
int LeafToStartAt(long count, Shape shape)
{
    switch (shape) {
    case Shape::Flat: return static_cast<int>(count / 2);
    case Shape::Bushy: return static_cast<int>(count - 20);
    case Shape::Chains: return static_cast<int>(count - 50);
    }
    return 1;
}

void SelectAtStart(const wxString& folder, int noteId)
{
    wxFileConfig settings(wxEmptyString, wxEmptyString, folder + "/tarnwick3.cfg", wxEmptyString,
                          wxCONFIG_USE_LOCAL_FILE);
    settings.Write("/Options/LastSelectedNote", noteId);
}

double Load(ProgramProbe& program)
{
    program.Start();
    return program.Settle(program.Started(), 300, 180, [&] { return program.Window() != 0; });
}

// Alt+Down (and Up on the way back) in the editor moves the tree's selection.
Series Switches(ProgramProbe& program, int count, bool typeFirst, Series* drawn = nullptr)
{
    Series series;
    for (int i = 0; i < count; ++i) {
        if (typeFirst) {
            program.Settle(program.PressKeys({"x"}), 100, 10);
        }
        const bool down = (i / 8) % 2 == 0;
        const auto sent = program.PressKeys({"Alt_L", down ? "Down" : "Up"});
        const double seconds = program.Settle(sent, 150, 60);
        if (seconds >= 0)
            series.ms.push_back(seconds * 1000);
        if (drawn && seconds >= 0 && program.LastDrawn() > sent)
            drawn->ms.push_back(
                std::chrono::duration<double, std::milli>(program.LastDrawn() - sent).count());
    }
    return series;
}

// Waits (without asking the program for anything) until a window titled
// `title` is there or gone.
bool WaitForWindow(ProgramProbe& program, const char* title, bool shown, double limitSeconds)
{
    const auto limit = ProgramProbe::Clock::now() +
                       std::chrono::milliseconds(static_cast<long>(limitSeconds * 1000));
    while (ProgramProbe::Clock::now() < limit) {
        if ((program.Window(title) != 0) == shown)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Every other delete is timed until the program is idle again (what it does
// after the delete returned included); the others are watched for the
// longest time the window's event loop did not run, from the key that asks
// until well after that idle time. The watch's pings keep the program busy,
// so one delete cannot give both.
void Deletes(ProgramProbe& program, int count, Series& untilIdle, Series& longestBlock)
{
    program.Settle(program.PressKeys({"Shift_L", "Tab"}), 100, 10); // to the tree
    const unsigned long window = program.Window();
    double tailMs = 1000;
    for (int i = 0; i < count; ++i) {
        const bool watch = i % 2 == 1;
        ProgramProbe::LoopWatch loop;
        if (watch)
            loop.Start(window);
        program.PressKeys({"Control_L", "Delete"});
        if (!WaitForWindow(program, "Confirm", true, 10))
            break; // the program has no delete command (or asked nothing)
        const auto sent = program.PressKeys({"Alt_L", "o"});
        if (watch) {
            WaitForWindow(program, "Confirm", false, 120);
            std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(tailMs)));
            longestBlock.ms.push_back(loop.Stop());
            program.Settle(ProgramProbe::Clock::now(), 200, 120);
            continue;
        }
        const double seconds = program.Settle(sent, 200, 120,
                                              [&] { return program.Window("Confirm") == 0; });
        if (seconds >= 0) {
            untilIdle.ms.push_back(seconds * 1000);
            tailMs = std::max(1000.0, 1.5 * seconds * 1000);
        }
    }
}

// The store alone on a copy: the delete's SQL and the compaction it runs.
Series StoreDeletes(const wxString& database, const wxString& scratch, long count, Shape shape,
                    int deletes)
{
    wxCopyFile(database, scratch);
    ProgramProbe::Flush(scratch);
    Series series;
    MyDataProvider store;
    store.deletedCount = 0;
    store.Open(scratch, wxString());
    int id = LeafToStartAt(count, shape);
    for (int i = 0; i < deletes; ++i, id += shape == Shape::Chains ? -1 : 1)
        series.ms.push_back(BenchSupport::Seconds([&] { store.DeleteNote(id); }) * 1000);
    store.Close();
    wxRemoveFile(scratch);
    return series;
}

// The store's part of a switch: reading the notes the switches show.
Series StoreReads(const wxString& database, long count, Shape shape, int reads)
{
    MyDataProvider store;
    store.Open(database, wxString());
    Series series;
    const int start = LeafToStartAt(count, shape);
    for (int i = 0; i < reads; ++i) {
        wxString text;
        int pos = 0;
        bool unchanged = true;
        const int id = std::max(1, start + (i % 16) - 8);
        series.ms.push_back(
            BenchSupport::Seconds([&] { store.LoadNote(id, text, pos, &unchanged); }) * 1000);
    }
    store.Close();
    return series;
}

double BareSelect(const wxString& database)
{
    MyDataProvider store;
    store.Open(database, wxString());
    return BenchSupport::Seconds([&] {
        wxSQLite3ResultSet rows =
            store.db->ExecuteQuery("SELECT id, pid, folderpos, name, created, modified FROM notes3;");
        long sum = 0;
        while (rows.NextRow())
            sum += rows.GetInt(0) + rows.GetString(3).length();
    });
}

void MeasureDatabase(const Options& options, long count, Shape shape, double startFloor)
{
    const wxString name = wxString::Format("%ld-%s", count, NoteDatabases::ShapeName(shape));
    const wxString database = options.folder + "/db-" + name + ".db";
    NoteDatabases::Make(database, static_cast<int>(count), shape);
    for (size_t e = 0; e < options.exes.size(); ++e) {
        const wxString run = wxString::Format("%s/run-%zu-%s", options.folder, e, name);
        wxFileName::Rmdir(run, wxPATH_RMDIR_RECURSIVE);
        ProgramProbe program(options.exes[e], run, database);
        SelectAtStart(run, LeafToStartAt(count, shape));
        const double load = Load(program);
        const double rss = program.ResidentMiB();
        if (const unsigned long window = program.Window()) {
            program.Activate(window);
            program.WatchDrawing(window);
        }
        program.Settle(ProgramProbe::Clock::now(), 300, 30);
        Series drawn;
        const Series browse = Switches(program, options.switches, false, &drawn);
        const Series edit = Switches(program, std::max(options.switches / 4, 10), true);
        Series deletes, blocks;
        Deletes(program, options.deletes, deletes, blocks);
        printf("%-3zu %7ld %-6s | %7.3f %7.1f | %s | %s | %s | %s | %s\n", e, count,
               NoteDatabases::ShapeName(shape), load, rss, static_cast<const char*>(browse.Text().utf8_str()),
               static_cast<const char*>(drawn.Text().utf8_str()),
               static_cast<const char*>(edit.Text().utf8_str()),
               static_cast<const char*>(deletes.Text().utf8_str()),
               static_cast<const char*>(blocks.Text().utf8_str()));
        fflush(stdout);
    }
    const Series store = StoreDeletes(database, options.folder + "/scratch.db", count, shape,
                                      options.deletes);
    const Series reads = StoreReads(database, count, shape, std::max(options.switches, 1));
    printf("    floor          | %7.3f         | %s | %s |                | store %s"
           "  (start on one note %.3f s + bare select %.3f s; the store's read of the notes switched to)\n",
           startFloor + BareSelect(database), static_cast<const char*>(reads.Text().utf8_str()),
           static_cast<const char*>(reads.Text().utf8_str()), static_cast<const char*>(store.Text().utf8_str()),
           startFloor, BareSelect(database));
    fflush(stdout);
}

// The program started on a database of one note: what no fill can go below.
double StartFloor(const Options& options)
{
    const wxString database = options.folder + "/db-one.db";
    NoteDatabases::Make(database, 1, Shape::Flat);
    const wxString run = options.folder + "/run-one";
    wxFileName::Rmdir(run, wxPATH_RMDIR_RECURSIVE);
    ProgramProbe program(options.exes.back(), run, database);
    return Load(program);
}

// Switching to a 5 MB note of ordinary lines and to one of a single line.
void MeasureLongNotes(const Options& options)
{
    const wxString database = options.folder + "/db-long.db";
    NoteDatabases::MakeLongNotes(database);
    for (size_t e = 0; e < options.exes.size(); ++e) {
        const wxString run = wxString::Format("%s/run-%zu-long", options.folder, e);
        wxFileName::Rmdir(run, wxPATH_RMDIR_RECURSIVE);
        ProgramProbe program(options.exes[e], run, database);
        SelectAtStart(run, 1);
        Load(program);
        if (const unsigned long window = program.Window())
            program.Activate(window);
        program.Settle(ProgramProbe::Clock::now(), 300, 30);
        printf("%-3zu long notes:", e);
        for (const char* what : {"5 MB of lines", "5 MB one line"}) {
            const double before = program.ResidentMiB();
            const double shown = program.Settle(program.PressKeys({"Alt_L", "Down"}), 500, 180);
            printf("  %s %.3f s, +%.0f MiB (peak %.0f MiB);", what, shown,
                   program.ResidentMiB() - before, program.PeakResidentMiB());
        }
        const double back = program.Settle(program.PressKeys({"Alt_L", "Up"}), 500, 180);
        printf("  back to the lines %.3f s\n", back);
        fflush(stdout);
    }
}

Options Parse(int argc, char** argv)
{
    Options options;
    wxString value;
    for (int i = 1; i < argc; ++i) {
        const wxString arg(argv[i]);
        if (arg.StartsWith("--exe=", &value))
            options.exes.push_back(wxFileName(value).GetAbsolutePath());
        else if (arg.StartsWith("--counts=", &value)) {
            options.counts.clear();
            for (const wxString& part : wxSplit(value, ','))
                if (wxAtol(part) > 0)
                    options.counts.push_back(wxAtol(part));
        } else if (arg.StartsWith("--shapes=", &value)) {
            options.shapes.clear();
            for (Shape shape : {Shape::Flat, Shape::Bushy, Shape::Chains})
                if (wxSplit(value, ',').Index(NoteDatabases::ShapeName(shape)) != wxNOT_FOUND)
                    options.shapes.push_back(shape);
        } else if (arg.StartsWith("--switches=", &value))
            options.switches = wxAtoi(value);
        else if (arg.StartsWith("--deletes=", &value))
            options.deletes = wxAtoi(value);
        else if (arg == "--no-long-notes")
            options.longNotes = false;
        else
            options.folder = arg;
    }
    if (options.exes.empty())
        options.exes.push_back(TARNWICK_BUILD_DIR "/tarnwick");
    return options;
}
} // namespace

int main(int argc, char** argv)
{
    const Options options = Parse(argc, argv);
    if (!BenchSupport::Start(argv[0], options.folder))
        return 2;
    for (size_t e = 0; e < options.exes.size(); ++e)
        printf("program %zu: %s\n", e, static_cast<const char*>(options.exes[e].utf8_str()));
    const double startFloor = StartFloor(options);
    printf("\nprg   notes shape  |  load s  RSS MiB | switch ms      | drawn ms       | edit+switch ms "
           "| delete until idle | delete: longest block\n"
           "                   |                  | median / worst | median / worst | median / worst "
           "| median / worst    | of the loop, med / worst\n");
    for (long count : options.counts)
        for (Shape shape : options.shapes)
            MeasureDatabase(options, count, shape, startFloor);
    if (options.longNotes)
        MeasureLongNotes(options);
    BenchSupport::Stop();
    return 0;
}
