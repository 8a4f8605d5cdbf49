/*
 * Keeps the time of the user's last key press, mouse click or wheel turn, seen by an event filter
 * the singleton installs once, so callers can ask how long input has been idle.
 */
#include "Core/UserActivity.h"

#include <wx/event.h>
#include <wx/time.h>

UserActivity& UserActivity::Get()
{
    // Never destroyed: the toolkit keeps filters until the process ends.
    static UserActivity* const watcher = new UserActivity;
    return *watcher;
}

UserActivity::UserActivity() : m_lastInput(wxGetLocalTimeMillis())
{
    wxEvtHandler::AddFilter(this);
}

long long UserActivity::IdleMilliseconds() const
{
    return (wxGetLocalTimeMillis() - m_lastInput).GetValue();
}

int UserActivity::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN ||
        type == wxEVT_MIDDLE_DOWN || type == wxEVT_MOUSEWHEEL)
        m_lastInput = wxGetLocalTimeMillis();
    // Event_Skip lets every event go on to its handlers; the filter only watches.
    return Event_Skip;
}
