// While a command of the user waits for another program's lock, the main
// window says so (the busy cursor, a line in the status bar) and every window
// of the program answers the window manager but takes no input: nothing of
// the program may start in the middle of a store operation, and what the user
// did during the wait does nothing afterwards either. The notice goes at the
// first event the program handles after the wait, whichever way it ended:
// outside the store's operation, where the display may be spoken to safely.
#pragma once

#include "Core/LockWait.h"

#include <wx/eventfilter.h>
#include <wx/string.h>

class MainFrame;

class LockWaitNotice : public LockWait::Watcher, public wxEventFilter
{
public:
    /// Watches the waits of the thread for `frame` (which is being made).
    explicit LockWaitNotice(MainFrame& frame);
    ~LockWaitNotice() override;
    LockWaitNotice(const LockWaitNotice&) = delete;
    LockWaitNotice& operator=(const LockWaitNotice&) = delete;

    /// A wait shorter than this passes unnoticed, as a slow disk does: the
    /// window neither changes nor drops the keys typed meanwhile.
    static constexpr long long kNoticeAfterMs = 250;
    /// The status bar's text while the program waits.
    static wxString WaitingText();

    void Waiting(long long waitedMs) noexcept override;
    int FilterEvent(wxEvent& event) override;

private:
    /// The window can say so: it has started, is not going, and its display
    /// answers.
    bool CanShow() const;
    void Show();
    void Hide();

    MainFrame& frame;
    bool shown = false;
    /// The events of the notice's own layout and painting, not the program's.
    bool painting = false;
    /// The status bar's text before the notice.
    wxString previousText;
};
