// A command of the user that waits for another program's lock shows it: the
// cursor is busy and the status bar says so, painted while the wait lasts;
// both go whichever way the wait ends. The paints are watched from inside the
// wait, as the window makes them.
#include "Core/LockWait.h"
#include "DatabaseFixture.h"
#include "Utility/LockWaitNotice.h"
#include "support/DialogScript.h"
#include "support/ExclusiveLockHolder.h"
#include "support/LogCapture.h"
#include "support/ShortBusyTime.h"

#include <wx/eventfilter.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <functional>
#include <ostream>
#include <vector>

namespace
{
// The status bar's paints while it lives: the text painted and whether the
// cursor was busy then. `onPaint` runs at each (inside a wait: as the other
// program, which may let go of its lock then).
class StatusPaints : public wxEventFilter
{
public:
    StatusPaints() { wxEvtHandler::AddFilter(this); }
    ~StatusPaints() override { wxEvtHandler::RemoveFilter(this); }
    StatusPaints(const StatusPaints&) = delete;
    StatusPaints& operator=(const StatusPaints&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        const auto* bar = dynamic_cast<wxStatusBar*>(event.GetEventObject());
        if (event.GetEventType() == wxEVT_PAINT && bar) {
            texts.push_back(bar->GetStatusText());
            busy.push_back(wxIsBusy());
            if (onPaint)
                onPaint(bar->GetStatusText());
        }
        return Event_Skip;
    }
    /// Painted with the waiting text, the cursor busy.
    bool ShowedWait() const
    {
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i] == LockWaitNotice::WaitingText() && busy[i])
                return true;
        return false;
    }

    std::vector<wxString> texts;
    std::vector<bool> busy;
    std::function<void(const wxString&)> onPaint;
};

struct WayOut
{
    const char* name;
    int busyTimeMs;
    bool lockGoesDuringTheWait; ///< else the wait runs out
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

// The wait outlasts the notice's delay either way.
const WayOut kWaysOut[] = {
    {"TheOtherProgramLetsGo", 60000, true},
    {"TheWaitRunsOut", 1000, false},
};
} // namespace

class LockWaitNoticeShown : public DatabaseFixture, public testing::WithParamInterface<WayOut>
{
};

TEST_P(LockWaitNoticeShown, WhileAPushWaitsAndGoesWithTheWait)
{
    const ShortBusyTime busyTime(GetParam().busyTimeMs);
    Settings().Write("/Options/Sync/Path", (dataDir / "sync"));
    OpenFrame();
    ExclusiveLockHolder holder(dbPath);
    ASSERT_TRUE(holder.Held());
    StatusPaints paints;
    if (GetParam().lockGoesDuringTheWait) {
        paints.onPaint = [&](const wxString& text) {
            if (text == LockWaitNotice::WaitingText())
                holder.Release();
        };
    }
    DialogScript answers;
    if (GetParam().lockGoesDuringTheWait)
        answers.Message(wxID_OK); // "Database was successfully pushed"
    LogCapture log;
    const long before = LockWait::WaitsBegun();
    Command(ID_SYNC_PUSH);
    EXPECT_EQ(LockWait::WaitsBegun() - before, 1);
    EXPECT_TRUE(paints.ShowedWait()) << "status bar paints: " << paints.texts.size();
    if (GetParam().lockGoesDuringTheWait)
        EXPECT_EQ(log.AllErrors(), "");
    else
        EXPECT_TRUE(log.AllErrors().Contains("Can't push database file.")) << log.AllErrors();
    // Gone once the program is back at its events.
    ASSERT_TRUE(frame->GetStatusBar());
    EXPECT_TRUE(WaitFor([&] {
        return !wxIsBusy() && frame->GetStatusBar()->GetStatusText().empty();
    })) << "busy: " << wxIsBusy() << ", status: " << frame->GetStatusBar()->GetStatusText();
}

INSTANTIATE_TEST_SUITE_P(Ways, LockWaitNoticeShown, testing::ValuesIn(kWaysOut),
                         [](const testing::TestParamInfo<WayOut>& info) {
                             return std::string(info.param.name);
                         });
