// Knows when the user last pressed a key, clicked or turned the wheel in any
// window of the program, so that long housekeeping can wait for a quiet moment.
#pragma once

#include <wx/eventfilter.h>
#include <wx/longlong.h>

class UserActivity : public wxEventFilter
{
public:
    /// The one watcher; it starts watching at the first call.
    static UserActivity& Get();

    /// Milliseconds since the last input (since the watching began when none).
    long long IdleMilliseconds() const;

    int FilterEvent(wxEvent& event) override;

private:
    UserActivity();
    wxLongLong m_lastInput;
};
