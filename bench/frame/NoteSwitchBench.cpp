// Switching between two notes in the real main window: the typed note is
// stored, the other one loaded and put back at its scroll position. Measured
// for two notes of 5 MB in lines left at line 30,000 (the caret there too),
// two of 5 MB on one line each and two of 1 KB, beside the floor: the bare
// read and write of a 5 MB note in the store and the bare set of its text
// into a GTK text buffer of a shown view.
//
// "switch": the selection change itself (store, load, caret, scroll request).
// "shown": the same until the view has carried out the scroll on its layout
// and the position has held for a few frames. For the second after that the
// first visible line is watched: it must stay where the note was left.
//
// Usage: tarnwick_switch_bench [folder] [far|small|line]... (default: all)
#include "Core/MyDataProvider.h"
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "../support/BenchSupport.h"

#include <wx/filefn.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>

#include <glib.h>
#include <gtk/gtk.h>
#include <vector>

namespace
{
// Lines of about 80 characters up to `bytes`.
wxString TextOf(size_t bytes, char tag)
{
    wxString text;
    text.reserve(bytes);
    for (long line = 0; text.length() < bytes; ++line)
        text << tag << " " << line << " the quick brown fox jumps over the lazy dog, "
             << "and then it jumps back again.\n";
    return text.Left(bytes);
}

// One line of words up to `bytes`.
wxString LineOf(size_t bytes, char tag)
{
    wxString text = TextOf(bytes, tag);
    text.Replace("\n", " ");
    return text;
}

long ResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    return 0;
}

void ProcessEventsUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 20000 && !done(); ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        wxMilliSleep(1);
    }
}

// Runs the toolkit's loop one event source at a time until `done` holds and
// then for `afterSeconds` more, calling `after` at every step then; returns
// the longest single step in ms: how long a key press could have waited.
double LongestStepUntil(const std::function<bool()>& done, double afterSeconds,
                        const std::function<void()>& after = {})
{
    using Clock = std::chrono::steady_clock;
    double longest = 0;
    Clock::time_point doneAt{};
    for (int i = 0; i < 1000000; ++i) {
        if (doneAt == Clock::time_point{} && done())
            doneAt = Clock::now();
        if (doneAt != Clock::time_point{} &&
            std::chrono::duration<double>(Clock::now() - doneAt).count() > afterSeconds)
            break;
        if (doneAt != Clock::time_point{} && after)
            after();
        const Clock::time_point start = Clock::now();
        const bool worked = g_main_context_iteration(nullptr, FALSE);
        longest = std::max(longest,
                           std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!worked)
            wxMilliSleep(1);
    }
    return longest;
}

struct Figures
{
    std::vector<double> switchMs, shownMs, blockMs;
    int moved = 0; // switches after which the view left the remembered line
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Worst(const std::vector<double>& values)
{
    return *std::max_element(values.begin(), values.end());
}

// Alternates between notes `a` and `b`, typing one character into the note
// being left and coming back to each at the line it was left at, where the
// caret is too.
Figures Measure(MainFrame& frame, int a, int b, int rounds, int line)
{
    CMyTWTreeCtrl& tree = *frame.treeCtrl;
    Figures figures;
    for (int id : {a, b}) { // each note once, scrolled to `line`
        tree.SelectItem(tree.FindItemById(id));
        const long caret = frame.textCtrl->XYToPosition(0, line);
        frame.textCtrl->SetSelection(caret, caret); // without the toolkit's own scroll
        frame.textCtrl->LineScroll(line, 0);
        ProcessEventsUntil([&] { return !frame.textCtrl->IsScrollPending(); });
    }
    for (int i = 0; i < rounds; ++i) {
        const int target = i % 2 == 0 ? a : b;
        frame.textCtrl->WriteText("x");
        frame.textCtrl->MarkDirty();
        const wxTreeItemId item = tree.FindItemById(target);
        double switchSeconds = 0;
        // One event source at a time: a whole Yield would also run the
        // view's layout of the rest of the text, which waits for no one.
        const double shownSeconds = BenchSupport::Seconds([&] {
            switchSeconds = BenchSupport::Seconds([&] { tree.SelectItem(item); });
            LongestStepUntil([&] { return !frame.textCtrl->IsScrollPending(); }, 0);
        });
        int seen = line;
        figures.blockMs.push_back(LongestStepUntil(
            [&] { return !frame.textCtrl->IsScrollPending(); }, 1.0, [&] {
                if (seen == line)
                    seen = frame.textCtrl->GetFirstVisibleLine();
            }));
        if (seen != line || frame.textCtrl->GetFirstVisibleLine() != line) {
            ++figures.moved;
            fprintf(stderr, "note %d came back at line %d (now %d), not %d\n", target, seen,
                    frame.textCtrl->GetFirstVisibleLine(), line);
        }
        figures.switchMs.push_back(switchSeconds * 1000);
        figures.shownMs.push_back(shownSeconds * 1000);
    }
    return figures;
}

void Report(const char* what, const Figures& f, double goalMs)
{
    printf("%-23s switch: median %7.2f ms, worst %7.2f ms | shown: median %7.2f ms, worst %7.2f "
           "ms | longest block up to 1 s after: median %7.2f ms, worst %7.2f ms | moved %d of %zu "
           "| goal %.0f ms shown\n",
           what, Median(f.switchMs), Worst(f.switchMs), Median(f.shownMs), Worst(f.shownMs),
           Median(f.blockMs), Worst(f.blockMs), f.moved, f.shownMs.size(), goalMs);
}

// The floor of a 5 MB switch: what the store and GTK take at the least.
void ReportFloor(const wxString& dbPath, int id, int rounds)
{
    std::vector<double> readMs, writeMs, setMs;
    MyDataProvider store;
    store.Open(dbPath, wxString());
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 700, 600);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    GtkWidget* view = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD_CHAR);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    gtk_container_add(GTK_CONTAINER(window), scrolled);
    gtk_widget_show_all(window);
    ProcessEventsUntil([&] { return gtk_widget_get_mapped(view) != FALSE; });
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    for (int i = 0; i < rounds; ++i) {
        wxString text;
        int pos = 0;
        readMs.push_back(1000 * BenchSupport::Seconds([&] { store.LoadNote(id, text, pos); }));
        writeMs.push_back(1000 * BenchSupport::Seconds(
                                     [&] { store.SaveNote(id, text, pos, wxDateTime::Now()); }));
        // Replacing a text of the same size, as a switch does.
        const wxString shown = i % 2 ? text.Upper() : text;
        const wxScopedCharBuffer utf8 = shown.utf8_str();
        setMs.push_back(1000 * BenchSupport::Seconds([&] {
            gtk_text_buffer_set_text(buffer, utf8.data(), static_cast<gint>(utf8.length()));
        }));
    }
    gtk_widget_destroy(window);
    printf("floor, 5 MB of lines      read: median %7.2f ms | write: median %7.2f ms | GTK buffer "
           "set: median %7.2f ms\n",
           Median(readMs), Median(writeMs), Median(setMs));
}

bool Wanted(int argc, char** argv, const char* name)
{
    if (argc <= 2)
        return true;
    for (int i = 2; i < argc; ++i)
        if (strcmp(argv[i], name) == 0)
            return true;
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    const wxString folder = argc > 1 ? wxString(argv[1]) : wxString("/tmp/tarnwick-switch-bench");
    wxSetAssertHandler(nullptr);
    if (!BenchSupport::Start(argv[0], folder, new MyApp))
        return 2;
    wxRemoveFile(folder + "/notes2.db");
    wxRemoveFile(folder + "/perspective.layout");
    MyApp& app = wxGetApp();
    app.dataDir = folder + "/";
    app.dbPath = folder + "/notes2.db";
    wxConfigBase::Get()->Write("/Options/MinimizeOnRun", false);

    int big1 = 0, big2 = 0, small1 = 0, small2 = 0, line1 = 0, line2 = 0;
    {
        MyDataProvider store;
        store.Open(app.dbPath, wxString());
        big1 = store.AddNote(0, 2, "big one", TextOf(5 << 20, 'a'), 1);
        big2 = store.AddNote(0, 3, "big two", TextOf(5 << 20, 'b'), 1);
        small1 = store.AddNote(0, 4, "small one", TextOf(1 << 10, 'c'), 1);
        small2 = store.AddNote(0, 5, "small two", TextOf(1 << 10, 'd'), 1);
        line1 = store.AddNote(0, 6, "line one", LineOf(5000000, 'e'), 1);
        line2 = store.AddNote(0, 7, "line two", LineOf(5000000, 'f'), 1);
    }

    auto* frame = new MainFrame;
    theMainFrame = frame;
    frame->Create(nullptr, MainFrame::kFrameId, "Tarnwick", wxPoint(50, 50), wxSize(900, 700),
                  wxDEFAULT_FRAME_STYLE);
    ProcessEventsUntil([&] { return frame->IsShownOnScreen(); });

    if (Wanted(argc, argv, "far")) {
        ReportFloor(app.dbPath, big1, 5);
        Report("5 MB at line 30,000", Measure(*frame, big1, big2, 10, 30000), 500);
    }
    if (Wanted(argc, argv, "small"))
        Report("two notes of 1 KB", Measure(*frame, small1, small2, 200, 0), 20); // fit the view
    if (Wanted(argc, argv, "line"))
        Report("two 5 MB one-line notes", Measure(*frame, line1, line2, 6, 0), 500);
    printf("resident memory after all: %ld MiB\n", ResidentMiB());

    frame->Quit(true);
    ProcessEventsUntil([] { return theMainFrame == nullptr; });
    BenchSupport::Stop();
    return 0;
}
