#include "Utility/LockWaitNotice.h"

#include "MainFrame.h"
#include "Platform/WaitingWindows.h"

#include <wx/intl.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

LockWaitNotice::LockWaitNotice(MainFrame& frame) : frame(frame)
{
    LockWait::SetWatcher(this);
    wxEvtHandler::AddFilter(this);
}

LockWaitNotice::~LockWaitNotice()
{
    wxEvtHandler::RemoveFilter(this);
    if (LockWait::CurrentWatcher() == this)
        LockWait::SetWatcher(nullptr);
    if (shown) {
        shown = false;
        wxEndBusyCursor();
    }
}

wxString LockWaitNotice::WaitingText()
{
    return _("Waiting for another program that is using the database...");
}

void LockWaitNotice::Waiting(long long waitedMs) noexcept
{
    try {
        if (!shown && waitedMs >= kNoticeAfterMs && CanShow())
            Show();
        if (shown)
            Platform::AnswerWindowManagerOnly();
    } catch (...) {
        // The wait goes on without its notice: SQLite's caller must not see a throw.
    }
}

int LockWaitNotice::FilterEvent(wxEvent& /*event*/)
{
    // No event is handled during a wait but those of the notice's painting:
    // any other means that the wait is over.
    if (shown && !painting)
        Hide();
    return Event_Skip;
}

bool LockWaitNotice::CanShow() const
{
    return frame.isInitialised && !frame.IsBeingDeleted() && !frame.IsQuitting() &&
           Platform::DisplayAnswers();
}

void LockWaitNotice::Show()
{
    struct Painting
    {
        explicit Painting(bool& flag) : flag(flag) { flag = true; }
        ~Painting() { flag = false; }
        bool& flag;
    } painting(this->painting);
    shown = true;
    wxBeginBusyCursor();
    const wxStatusBar* bar = frame.GetStatusBar();
    previousText = bar ? bar->GetStatusText() : wxString();
    frame.ShowStatusMessage(WaitingText());
    Platform::PaintNow(frame);
}

void LockWaitNotice::Hide()
{
    if (!shown)
        return;
    shown = false;
    wxEndBusyCursor();
    // Unless the command has said something else since.
    wxStatusBar* bar = frame.GetStatusBar();
    if (bar && bar->GetStatusText() == WaitingText())
        bar->SetStatusText(previousText);
}
