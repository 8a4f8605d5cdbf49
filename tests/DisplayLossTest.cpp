// An X error about the main window (the program drew into it in the instant
// after another program destroyed it) is a loss of the display: the last
// words are said and the process ends well, where the toolkit's own handler
// would end it at once with nothing saved.
#include "Platform/DisplayLoss.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/frame.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

// Last: the X headers' macros would clash with the test framework's names.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

namespace
{
// In a forked child: a main window on a connection of the child's own (the
// test's connection stays untouched), destroyed behind the toolkit's back,
// then drawn into. Never returns.
[[noreturn]] void DrawIntoAWindowDestroyedFromOutside(const std::string& marker)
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
    XSync(x, False);
    _exit(91); // the error ended nothing
}
} // namespace

TEST(DisplayLoss, AnErrorAboutTheMainWindowSaysTheLastWordsAndEndsWell)
{
    TempDir dir("xerror");
    const wxString marker = dir / "last-words";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        DrawIntoAWindowDestroyedFromOutside(std::string(marker.fn_str()));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(wxFileExists(marker));
}
