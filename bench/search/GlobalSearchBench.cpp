// Next of the global search in the real main window over 100,000 notes
// (flat, and ~10 children per note) whose only hit is the last note in tree
// order, plain and encrypted: the step the user waits for, from the button
// to the hit selected in the editor, beside the floor of any one-pass search
// (a bare SELECT of every text) and the store's pass that the step runs.
// Also a step whose hit is the very next note, and the first step with
// "Filter tree" ticked, which fills the filtered tree.
#include "../support/BenchNotes.h"
#include "../support/BenchSupport.h"
#include "Core/MyDataProvider.h"
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "Utility/begutils.h"

#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/srchctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <unordered_set>
#include <vector>

namespace
{
const wxString kFarWord = "Quetzalcoatlus";
const wxString kNearWord = "Archaeopteryx";
const wxString kPassword = "bench-password";
const int kRounds = 3;

using BenchSupport::Seconds;

enum class Shape { Flat, Wide };
const char* ShapeName(Shape shape) { return shape == Shape::Flat ? "flat" : "10-children"; }

int ParentOf(Shape shape, int n)
{
    return shape == Shape::Flat || n <= 10 ? 0 : (n - 1) / 10;
}

// The last note in pre-order: the last child, again and again, from the
// last top-level note.
int LastInTreeOrder(Shape shape, int count)
{
    if (shape == Shape::Flat)
        return count;
    int last = std::min(10, count);
    while (10 * last + 1 <= count)
        last = std::min(10 * last + 10, count);
    return last;
}

// The note after note 1 in tree order: its first child, if it has one.
int SecondInTreeOrder(Shape shape, int count)
{
    return shape == Shape::Wide && count >= 11 ? 11 : 2;
}

// The second note in tree order holds the near word, the last one the far word.
void Generate(const wxString& path, int count, Shape shape, bool encrypted)
{
    std::mt19937 random(count);
    const int last = LastInTreeOrder(shape, count);
    const int second = SecondInTreeOrder(shape, count);
    BenchSupport::WriteNotes(
        path, encrypted ? kPassword : wxString(), count, [shape](int n) { return ParentOf(shape, n); },
        [&](int n) {
            wxString text = BenchSupport::SampleNoteText(random);
            if (n == last)
                text += " " + kFarWord.Upper();
            if (n == second)
                text += " " + kNearWord;
            return text;
        });
}

long BareTextSelect(wxSQLite3Database& db)
{
    wxSQLite3ResultSet rows = db.ExecuteQuery("SELECT id, note FROM notes3;");
    long bytes = 0;
    while (rows.NextRow()) {
        int length = 0;
        rows.GetBlob(1, length);
        bytes += rows.GetInt(0) + length;
    }
    return bytes;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void ProcessEventsUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 20000 && !done(); ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        wxMilliSleep(1);
    }
}

// One Next from the top of note 1; the seconds it took, or -1 when it did
// not stop at `expected`.
double StepFromFirstNote(MainFrame& frame, const wxString& term, bool filter, int expected)
{
    CMyTWTreeCtrl& tree = *frame.treeCtrl;
    tree.SelectItem(tree.FindItemById(1));
    frame.textCtrl->SetSelection(0, 0);
    frame.searchCtrl->ChangeValue(term);
    frame.filterTreeCheckBox->SetValue(filter);
    frame.searchTermChanged = true;
    wxCommandEvent next(wxEVT_BUTTON, ID_SEARCH_NEXT);
    const double seconds = Seconds([&] { frame.ProcessWindowEvent(next); });
    const bool hit = tree.GetItemDataID() == expected &&
                     frame.textCtrl->GetStringSelection().Lower() == term.Lower();
    if (filter) { // the whole tree back for the next round
        frame.filterTreeCheckBox->SetValue(false);
        frame.FilterTree(wxString(), false);
    }
    ProcessEventsUntil([&] { return !frame.textCtrl->IsScrollPending(); });
    return hit ? seconds : -1;
}

double MedianStep(MainFrame& frame, const wxString& term, bool filter, int expected)
{
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round)
        times.push_back(StepFromFirstNote(frame, term, filter, expected));
    return *std::min_element(times.begin(), times.end()) < 0 ? -1 : Median(times);
}

void Measure(MainFrame& frame, const wxString& folder, int count, Shape shape, bool encrypted)
{
    const wxString path = wxString::Format("%s/search-%d-%s-%s.db", folder, count,
                                           ShapeName(shape), encrypted ? "enc" : "plain");
    if (!wxFileName::FileExists(path))
        Generate(path, count, shape, encrypted);
    wxGetApp().dbPath = path;
    frame.OpenDatabase(encrypted ? kPassword : wxString());

    const wxString far = BegUtils::ToLowerCase(kFarWord);
    std::vector<double> bare, pass;
    for (int round = 0; round < kRounds; ++round) {
        bare.push_back(Seconds([&] { BareTextSelect(*frame.dataProvider->db); }));
        std::unordered_set<int> ids;
        pass.push_back(Seconds([&] { frame.dataProvider->FindNotesWithText(far, false, ids); }));
    }
    const int last = LastInTreeOrder(shape, count);
    const double step = MedianStep(frame, far, false, last);
    const double near = MedianStep(frame, BegUtils::ToLowerCase(kNearWord), false,
                                   SecondInTreeOrder(shape, count));
    const double filtered = MedianStep(frame, far, true, last);
    printf("%7d %-11s %-5s  Next to the last note %6.3f s (goal < 1 s) | floor: bare SELECT "
           "%6.3f s, store's pass %6.3f s | next note %6.3f s | filtered, first step %6.3f s\n",
           count, ShapeName(shape), encrypted ? "enc" : "plain", step, Median(bare),
           Median(pass), near, filtered);
    fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    // Arguments: [folder] [--count=N]
    wxString folder = "/tmp/tarnwick-search-bench", value;
    long onlyCount = 0;
    for (int i = 1; i < argc; ++i) {
        const wxString arg(argv[i]);
        if (arg.StartsWith("--count=", &value))
            value.ToLong(&onlyCount);
        else
            folder = arg;
    }
    wxSetAssertHandler(nullptr);
    if (!BenchSupport::Start(argv[0], folder, new MyApp))
        return 2;
    wxImage::AddHandler(new wxPNGHandler);
    MyApp& app = wxGetApp();
    app.dataDir = folder + "/";
    app.dbPath = folder + "/start.db";
    wxRemoveFile(app.dbPath);
    wxRemoveFile(folder + "/perspective.layout");
    wxConfigBase::Get()->Write("/Options/MinimizeOnRun", false);

    auto* frame = new MainFrame;
    theMainFrame = frame;
    frame->Create(nullptr, MainFrame::kFrameId, "Tarnwick", wxPoint(50, 50), wxSize(900, 700),
                  wxDEFAULT_FRAME_STYLE);
    ProcessEventsUntil([&] { return frame->IsShownOnScreen(); });

    printf("Each figure is the median of %d rounds; -1 means the step missed its hit.\n", kRounds);
    for (int count : {10000, 100000})
        for (Shape shape : {Shape::Flat, Shape::Wide})
            for (bool encrypted : {false, true})
                if (!onlyCount || onlyCount == count)
                    Measure(*frame, folder, count, shape, encrypted);

    frame->Quit(true);
    ProcessEventsUntil([] { return theMainFrame == nullptr; });
    BenchSupport::Stop();
    return 0;
}
