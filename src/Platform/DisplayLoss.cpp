#include "Platform/DisplayLoss.h"

#include "Platform/WindowErrors.h"

#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <unistd.h>

namespace Platform
{
namespace
{
std::function<int()>& LastWords()
{
    static std::function<int()> lastWords;
    return lastWords;
}

bool ending = false; ///< the last words are being said
bool silent = false; ///< nothing is shown any more

class DisplayLog;
DisplayLog* displayLog = nullptr; ///< owned by the toolkit as its log target

// The program's log: boxes while there is a display, the standard error
// output once there is none. A box on a display that is gone would wait
// for an answer from the broken connection for ever.
class DisplayLog : public wxLogGui
{
public:
    ~DisplayLog() override { displayLog = nullptr; }

    void Flush() override
    {
        if (!ending && !silent) {
            wxLogGui::Flush();
            return;
        }
        wxLogStderr toStandardError;
        for (size_t i = 0; i < m_aMessages.size(); ++i) {
            wxLogRecordInfo info;
            info.timestampMS = static_cast<wxLongLong_t>(m_aTimes[i]) * 1000;
            toStandardError.LogRecord(m_aSeverity[i], m_aMessages[i], info);
        }
        Clear();
    }
};

// Without a display no dialog may run: it would wait for events that never
// come. Every one answers Cancel at once.
class NoDialogs : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* /*dialog*/) override { return wxID_CANCEL; }
    void Exit(wxDialog* /*dialog*/) override {}
};

// What would have been shown, and what the last words say, goes to the
// standard error output; no box, no dialog.
void ShowNothingFromNowOn()
{
    if (silent)
        return;
    silent = true;
    static NoDialogs noDialogs;
    noDialogs.Register();
    wxLog::EnableLogging(true); // a quiet section may have been cut short
    if (displayLog)
        displayLog->Flush(); // also when another target stands in for it
    // The previous target is left alone: a stand-in may live on the stack.
    wxLog::SetActiveTarget(new wxLogStderr);
}

// _exit, not exit: exit handlers of the toolkit would talk to the display.
[[noreturn]] void End()
{
    int code = 1;
    if (!ending && LastWords()) {
        ending = true; // a second loss inside the last words ends at once
        ShowNothingFromNowOn();
        code = LastWords()();
    }
    fflush(nullptr);
    _exit(code);
}

// The X library ends the process when this returns; it never does.
int OnConnectionBroken(Display*) { End(); }

// The main window's X window, noted when it is made: once the toolkit has
// heard of its destruction it no longer knows the number.
XID watchedWindow = 0;

// The toolkit hears of the destruction here, before it would tell the
// widget, which it would then tear down under the program.
GdkFilterReturn OnXEvent(GdkXEvent* xevent, GdkEvent* /*event*/, gpointer /*data*/)
{
    const auto* event = static_cast<const XEvent*>(xevent);
    if (event->type == DestroyNotify && watchedWindow != 0 &&
        event->xdestroywindow.window == watchedWindow)
        End();
    return GDK_FILTER_CONTINUE;
}

void ForgetWindow(GtkWidget* /*widget*/, gpointer /*data*/) { watchedWindow = 0; }

void NoteWindow(GtkWidget* widget, gpointer /*data*/)
{
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window || !GDK_IS_X11_WINDOW(window))
        return;
    watchedWindow = GDK_WINDOW_XID(window);
}
} // namespace

void EndOnDisplayLoss(std::function<int()> lastWords)
{
    LastWords() = std::move(lastWords);
    XSetIOErrorHandler(OnConnectionBroken);
    if (!displayLog && dynamic_cast<wxLogGui*>(wxLog::GetActiveTarget())) {
        displayLog = new DisplayLog;
        delete wxLog::SetActiveTarget(displayLog);
    }
}

void ShowNothingMore() { ShowNothingFromNowOn(); }

void EndWhenDestroyedFromOutside(wxTopLevelWindow& window)
{
    GtkWidget* widget = window.GetHandle();
    g_signal_connect_after(widget, "realize", G_CALLBACK(NoteWindow), nullptr);
    // The program's own destruction of the window is no loss.
    g_signal_connect(widget, "unrealize", G_CALLBACK(ForgetWindow), nullptr);
    if (gtk_widget_get_realized(widget))
        NoteWindow(widget, nullptr);
    gdk_window_add_filter(nullptr, OnXEvent, nullptr);
    // The toolkit's handler of X errors ends the process, with nothing saved,
    // at any error it did not expect: also while it traps the errors of its
    // own requests, at an error of an earlier one. One comes when the program
    // draws into its main window in the instant after another program
    // destroyed it: dropped, as what the last words ask of the lost window;
    // the destruction's own notice, which the server sent before, ends the
    // program.
    static bool dropping = false;
    if (!dropping) {
        dropping = true;
        DropWindowErrors([](unsigned long xid) {
            return ending || (watchedWindow != 0 && xid == watchedWindow);
        });
    }
}
} // namespace Platform
