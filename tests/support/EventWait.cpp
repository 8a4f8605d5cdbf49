/*
 * Waits by pumping the application's events in short steps, each checking the clock against a
 * deadline set at the start.
 */
#include "support/EventWait.h"

#include <wx/app.h>
#include <wx/time.h>
#include <wx/utils.h>

namespace
{
void ProcessOnce()
{
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle(); // deferred window deletion happens in idle time
    wxMilliSleep(2);
}
} // namespace

bool WaitFor(const std::function<bool()>& done, int ms)
{
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    // done is tested before the deadline, so a condition that already holds succeeds even when ms
    // is zero.
    while (!done()) {
        if (wxGetLocalTimeMillis() > end)
            return false;
        ProcessOnce();
    }
    return true;
}

void Settle(int ms)
{
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (wxGetLocalTimeMillis() < end)
        ProcessOnce();
}

bool WaitUntilIdle(int ms)
{
    return WaitFor([] { return !wxTheApp->Pending() && !wxTheApp->HasPendingEvents(); }, ms);
}
