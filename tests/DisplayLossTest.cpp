// An X error about the main window (the program drew into it in the instant
// after another program destroyed it) does not end the process with nothing
// saved, as the toolkit's handler of X errors would, whichever handler is in
// place when it arrives: the window's destruction is a loss of the display,
// the last words are said and the process ends well.
#include "Platform/DisplayLoss.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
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

// In a forked child, once the last words are set: a main window on a
// connection of the child's own (the test's connection stays untouched),
// destroyed behind the toolkit's back, then drawn into. Never returns.
[[noreturn]] void DrawIntoAWindowDestroyedFromOutside(bool inTrap)
{
    GdkDisplay* display = gdk_display_open(getenv("DISPLAY"));
    if (!display)
        _exit(90);
    gdk_display_manager_set_default_display(gdk_display_manager_get(), display);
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

// Runs `child` in a forked process; its exit code, or -1 when it did not
// end within 20 s (it is then killed).
int RunInChild(const std::function<void()>& child)
{
    const pid_t pid = fork();
    if (pid < 0)
        return -2;
    if (pid == 0) {
        child();
        _exit(93);
    }
    int status = 0;
    const bool ended =
        XWindows::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 20);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status);
}

// Last words that leave a mark.
std::function<int()> Marking(const std::string& marker)
{
    return [marker] {
        if (FILE* file = fopen(marker.c_str(), "w"))
            fclose(file);
        return 0;
    };
}
} // namespace

class DisplayLoss : public testing::TestWithParam<ErrorArrival>
{
};

TEST_P(DisplayLoss, AnErrorAboutTheMainWindowSaysTheLastWordsAndEndsWell)
{
    TempDir dir("xerror");
    const std::string marker(wxString(dir / "last-words").fn_str());
    EXPECT_EQ(RunInChild([&] {
                  Platform::EndOnDisplayLoss(Marking(marker));
                  DrawIntoAWindowDestroyedFromOutside(GetParam().whileTheToolkitTraps);
              }),
              0);
    EXPECT_TRUE(wxFileExists(marker));
}

INSTANTIATE_TEST_SUITE_P(Arrivals, DisplayLoss, testing::ValuesIn(kArrivals),
                         [](const testing::TestParamInfo<ErrorArrival>& info) {
                             return std::string(info.param.name);
                         });

// Once the display is lost nothing is shown: a message that waited for its
// box, one logged in the last words and a question asked in them go to the
// standard error output or are answered at once, also while the display
// itself still answers.
TEST(DisplayLossShowsNothing, MessagesGoToTheStandardErrorAndQuestionsAreCancelled)
{
    TempDir dir("xerror");
    const std::string marker(wxString(dir / "last-words").fn_str());
    const std::string errors(wxString(dir / "errors").fn_str());
    EXPECT_EQ(RunInChild([&] {
                  if (!freopen(errors.c_str(), "w", stderr))
                      _exit(94);
                  delete wxLog::SetActiveTarget(new wxLogGui); // the program's log
                  Platform::EndOnDisplayLoss([marker] {
                      wxLogError("said in the last words");
                      if (wxMessageBox("asked in the last words") == wxCANCEL)
                          return Marking(marker)();
                      return 0;
                  });
                  wxLogError("waited for a box");
                  DrawIntoAWindowDestroyedFromOutside(false);
              }),
              0);
    EXPECT_TRUE(wxFileExists(marker)) << "the question was not cancelled";
    std::ifstream file(errors);
    const std::string said((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("waited for a box"), std::string::npos) << said;
    EXPECT_NE(said.find("said in the last words"), std::string::npos) << said;
}
