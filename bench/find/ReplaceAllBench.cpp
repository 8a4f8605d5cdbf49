// Replace All in the real main window over a note of "ab " repeated (a line
// break every 1,000), "a" replaced by "x": 8,000 matches (24 KB) and 100,000
// (300 KB) by default. Measured is what the user waits for: from the
// dialog's Replace All to the "Total Replacement" box ("command"), and on to
// the replaced text laid out and drawn on screen ("shown"). Beside it the
// floor: a plain std::string replace of the same text in UTF-8.
//
// Usage: tarnwick_replace_bench [folder] [matches]...
#include "../support/BenchSupport.h"
#include "Core/MyDataProvider.h"
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MainFrame.h"
#include "MyApp.h"

#include <wx/fdrepdlg.h>
#include <wx/filefn.h>
#include <wx/modalhook.h>
#include <wx/utils.h>

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const int kRounds = 5;

using BenchSupport::Seconds;

// Answers every message box at once, as a click would, and counts them.
class AnswerAtOnce : public wxModalDialogHook
{
public:
    AnswerAtOnce() { Register(); }
    ~AnswerAtOnce() override { Unregister(); }
    int shown = 0;

protected:
    int Enter(wxDialog* /*dialog*/) override
    {
        ++shown;
        return wxID_OK;
    }
    void Exit(wxDialog* /*dialog*/) override {}
};

wxString NoteText(int matches)
{
    wxString text;
    text.reserve(3 * matches);
    for (int i = 0; i < matches; ++i)
        text << (i % 1000 == 999 ? "ab\n" : "ab ");
    return text;
}

void ProcessEventsUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 20000 && !done(); ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        wxMilliSleep(1);
    }
}

// Runs the toolkit's loop until it has nothing left to do: the new text
// laid out for the view and drawn.
void RunUntilDrawn(MainFrame& frame)
{
    for (int quiet = 0, i = 0; quiet < 3 && i < 1000000; ++i) {
        const bool worked = g_main_context_iteration(nullptr, FALSE);
        quiet = worked || frame.textCtrl->IsScrollPending() ? 0 : quiet + 1;
        if (!worked)
            wxMilliSleep(1);
    }
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The floor: every "a" of the same text replaced by "x" in a std::string.
double FloorMs(const wxString& text)
{
    const std::string utf8 = text.utf8_string();
    std::vector<double> ms;
    size_t count = 0;
    for (int round = 0; round < kRounds; ++round) {
        ms.push_back(1000 * Seconds([&] {
                         std::string out;
                         out.reserve(utf8.size());
                         count = 0;
                         size_t copied = 0;
                         for (size_t at = utf8.find('a'); at != std::string::npos;
                              at = utf8.find('a', at + 1)) {
                             out.append(utf8, copied, at - copied);
                             out += 'x';
                             copied = at + 1;
                             ++count;
                         }
                         out.append(utf8, copied, std::string::npos);
                         if (out.size() != utf8.size())
                             std::abort();
                     }));
    }
    return Median(ms);
}

void Measure(MainFrame& frame, int matches)
{
    const wxString text = NoteText(matches);
    std::vector<double> commandMs, shownMs;
    AnswerAtOnce boxes;
    bool right = true;
    for (int round = 0; round < kRounds; ++round) {
        frame.textCtrl->ChangeValue(text);
        frame.textCtrl->SetSelection(0, 0);
        RunUntilDrawn(frame);
        wxFindDialogEvent event(wxEVT_FIND_REPLACE_ALL, wxID_ANY);
        event.SetFindString("a");
        event.SetReplaceString("x");
        event.SetFlags(wxFR_DOWN);
        const int boxesBefore = boxes.shown;
        double command = 0;
        const double shown = Seconds([&] {
            command = Seconds([&] { frame.ProcessWindowEvent(event); });
            RunUntilDrawn(frame);
        });
        commandMs.push_back(1000 * command);
        shownMs.push_back(1000 * shown);
        right = right && boxes.shown == boxesBefore + 1 && !frame.textCtrl->GetValue().Contains("a");
    }
    printf("%7d matches (%4zu KB)  command: median %8.2f ms | shown: median %8.2f ms | floor, "
           "std::string replace: median %6.2f ms%s\n",
           matches, text.length() / 1024, Median(commandMs), Median(shownMs), FloorMs(text),
           right ? "" : " | WRONG RESULT");
}
} // namespace

int main(int argc, char** argv)
{
    const wxString folder = argc > 1 ? wxString(argv[1]) : wxString("/tmp/tarnwick-replace-bench");
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {8000, 100000};
    wxSetAssertHandler(nullptr);
    if (!BenchSupport::Start(argv[0], folder, new MyApp))
        return 2;
    for (const char* name : {"/notes2.db", "/perspective.layout"})
        if (wxFileExists(folder + name))
            wxRemoveFile(folder + name);
    MyApp& app = wxGetApp();
    app.dataDir = folder + "/";
    app.dbPath = folder + "/notes2.db";
    wxConfigBase::Get()->Write("/Options/MinimizeOnRun", false);
    {
        MyDataProvider store;
        store.Open(app.dbPath, wxString()); // the first note
    }

    auto* frame = new MainFrame;
    theMainFrame = frame;
    frame->Create(nullptr, MainFrame::kFrameId, "Tarnwick", wxPoint(50, 50), wxSize(900, 700),
                  wxDEFAULT_FRAME_STYLE);
    ProcessEventsUntil([&] { return frame->IsShownOnScreen(); });
    for (const int matches : sizes)
        Measure(*frame, matches);

    frame->textCtrl->DiscardEdits();
    frame->Quit(true);
    ProcessEventsUntil([] { return theMainFrame == nullptr; });
    BenchSupport::Stop();
    return 0;
}
