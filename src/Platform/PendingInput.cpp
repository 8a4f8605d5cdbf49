#include "Platform/PendingInput.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

namespace Platform
{
int HandlePendingInput()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return 0;
    int iterations = 0;
    // A round trip to the server: whatever it queued for us before, keys
    // typed by the user included, is in our connection afterwards. Repeated
    // while events arrive, with a bound so that a stream of input cannot
    // hold the quit up for ever.
    for (int round = 0; round < 50; ++round) {
        gdk_display_sync(display);
        if (!gtk_events_pending())
            break;
        while (gtk_events_pending() && iterations < 100000) {
            gtk_main_iteration_do(FALSE);
            ++iterations;
        }
    }
    return iterations;
}
} // namespace Platform
