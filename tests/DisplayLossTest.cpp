// An X error about the main window (the program drew into it in the instant
// after another program destroyed it) does not end the process with nothing
// saved, as the toolkit's handler of X errors would, whichever handler is in
// place when it arrives: the window's destruction is a loss of the display,
// the last words are said and the process ends well.
#include "Platform/DisplayLoss.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/frame.h>

#include <cstdlib>
#include <ostream>
#include <sys/wait.h>
#include <unistd.h>

// Last: the X headers' macros would clash with the test framework's names.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

namespace
{
struct ErrorArrival
{
    const char* name;
    /// The toolkit traps errors (of its own later requests) while the error
    /// arrives: its own handler is in place then.
    bool whileTheToolkitTraps;
};

void PrintTo(const ErrorArrival& arrival, std::ostream* out) { *out << arrival.name; }

const ErrorArrival kArrivals[] = {
    {"OutsideAnyTrap", false},
    {"WhileTheToolkitTrapsErrors", true},
};

// In a forked child: a main window on a connection of the child's own (the
// test's connection stays untouched), destroyed behind the toolkit's back,
// then drawn into. Never returns.
[[noreturn]] void DrawIntoAWindowDestroyedFromOutside(const std::string& marker, bool inTrap)
{
    GdkDisplay* display = gdk_display_open(getenv("DISPLAY"));
    if (!display)
        _exit(90);
    gdk_display_manager_set_default_display(gdk_display_manager_get(), display);
    Platform::EndOnDisplayLoss([marker] {
        if (FILE* file = fopen(marker.c_str(), "w"))
            fclose(file);
        return 0;
    });
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    Platform::EndWhenDestroyedFromOutside(*frame);
    gtk_widget_realize(frame->GetHandle());
    const Window xid = GDK_WINDOW_XID(gtk_widget_get_window(frame->GetHandle()));
    Display* x = gdk_x11_display_get_xdisplay(display);
    // Another program's destroy, as the server sees it, then a drawing the
    // toolkit started before it heard of it.
    Display* other = XOpenDisplay(getenv("DISPLAY"));
    if (!other)
        _exit(92);
    XDestroyWindow(other, xid);
    XSync(other, False);
    XCreatePixmap(x, xid, 1, 1, DefaultDepth(x, DefaultScreen(x)));
    if (inTrap)
        gdk_x11_display_error_trap_push(display);
    XSync(x, False); // the error arrives
    if (inTrap)
        gdk_x11_display_error_trap_pop_ignored(display);
    // What the event loop would do next: only this connection's events.
    while (GdkEvent* event = gdk_display_get_event(display))
        gdk_event_free(event);
    _exit(91); // the loss ended nothing
}
} // namespace

class DisplayLoss : public testing::TestWithParam<ErrorArrival>
{
};

TEST_P(DisplayLoss, AnErrorAboutTheMainWindowSaysTheLastWordsAndEndsWell)
{
    TempDir dir("xerror");
    const wxString marker = dir / "last-words";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        DrawIntoAWindowDestroyedFromOutside(std::string(marker.fn_str()),
                                            GetParam().whileTheToolkitTraps);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(wxFileExists(marker));
}

INSTANTIATE_TEST_SUITE_P(Arrivals, DisplayLoss, testing::ValuesIn(kArrivals),
                         [](const testing::TestParamInfo<ErrorArrival>& info) {
                             return std::string(info.param.name);
                         });
