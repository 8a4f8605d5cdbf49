#include "Utility/WindowManagerHelper.h"

#include "Utility/begutils.h"

#include <wx/config.h>
#include <wx/time.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace
{
// Long enough for the state change that follows a window manager's resize.
constexpr int kSettleMs = 200;
// Where the window manager does not tell frames: how long after showing a
// report of another position is taken for the window manager's own placement.
constexpr int kPlacementMs = 2000;
// How often a shown window is looked at until its window manager framed it,
// and for how long at most (a window kept minimized is never framed on screen).
constexpr int kFramedCheckMs = 50;
constexpr long kFramingLimitMs = 60000;
// Far beyond any screen, and small enough that sums and differences of
// coordinates cannot overflow.
constexpr long kLargestCoordinate = 1L << 20;
} // namespace

wxBEGIN_EVENT_TABLE(WindowManagerHelper, wxEvtHandler)
    EVT_MOVE(WindowManagerHelper::OnMove)
    EVT_SIZE(WindowManagerHelper::OnSize)
    EVT_SHOW(WindowManagerHelper::OnShow)
    EVT_ICONIZE(WindowManagerHelper::OnIconize)
wxEND_EVENT_TABLE()

WindowManagerHelper::WindowManagerHelper(wxTopLevelWindow* window, const wxString& name)
    : window(window), frame(window), name(name), settleTimer(this), framedCheckTimer(this)
{
    Bind(wxEVT_TIMER, &WindowManagerHelper::OnSettled, this, settleTimer.GetId());
    Bind(wxEVT_TIMER, &WindowManagerHelper::OnFramedCheck, this, framedCheckTimer.GetId());
}

void WindowManagerHelper::FitToScreen(wxPoint& position, wxSize& size, const wxSize& screen)
{
    if (screen.x == 0 || screen.y == 0)
        return;
    size.x = std::min(size.x, screen.x);
    size.y = std::min(size.y, screen.y);
    position.x = std::min(screen.x - 100, std::max(position.x, 200 - size.x));
    position.y = std::min(screen.y - 100, std::max(position.y, 0));
}

void WindowManagerHelper::Load(wxPoint& position, wxSize& size)
{
    const wxString group = "/Layout/" + name + "/";
    wxConfigBase* config = wxConfigBase::Get(false);
    // Values edited by hand stay within what a screen can hold, so that the
    // fitting below computes with them safely; a size below one pixel is
    // no size, and the window keeps its default.
    const auto read = [config](const wxString& key, long fallback) {
        const long value = config ? config->ReadLong(key, fallback) : fallback;
        return static_cast<int>(std::clamp(value, -kLargestCoordinate, kLargestCoordinate));
    };
    position.x = read(group + "PosX", -1);
    position.y = read(group + "PosY", -1);
    const auto readSize = [&read](const wxString& key, int fallback) {
        const int value = read(key, fallback);
        return value > 0 ? value : fallback;
    };
    size.x = readSize(group + "SizeW", size.x);
    size.y = readSize(group + "SizeH", size.y);
    // -1 for either coordinate is no position: the window's maker chooses
    // one, and nothing of it is fitted (a fitted -1 would become a corner).
    hasPosition = position.x != -1 && position.y != -1;
    wxPoint fitted = hasPosition ? position : wxPoint();
    FitToScreen(fitted, size, BegUtils::GetVirtualScreenSize());
    position = hasPosition ? fitted : wxDefaultPosition;
    isMaximized = config ? config->ReadBool(group + "IsMaximized", false) : false;

    x = position.x;
    y = position.y;
    width = size.x;
    height = size.y;
    loadedRect = wxRect(position, size);
    placeWhenShown = hasPosition && !isMaximized;
    restoreNormalOnUnmaximize = isMaximized;
}

void WindowManagerHelper::Save()
{
    // The window as it is now is what is kept, measured with the frame its
    // window manager drew: the toolkit may not have learnt that frame (a busy
    // window manager tells it late), and a restart would lose it.
    if (shown && window->IsShown() && !window->IsMaximized() && !window->IsIconized()) {
        pending = OuterRect();
        hasPending = true;
    }
    CommitPending();
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    const wxString group = "/Layout/" + name + "/";
    // A window that was never on screen has no position of its own to keep.
    if (hasPosition) {
        config->Write(group + "PosX", x);
        config->Write(group + "PosY", y);
    }
    config->Write(group + "SizeW", width);
    config->Write(group + "SizeH", height);
    config->Write(group + "IsMaximized", isMaximized);
    config->Flush();
}

void WindowManagerHelper::OnMove(wxMoveEvent& event)
{
    event.Skip();
    Follow();
}

void WindowManagerHelper::OnSize(wxSizeEvent& event)
{
    event.Skip();
    Follow();
}

void WindowManagerHelper::OnShow(wxShowEvent& event)
{
    event.Skip();
    if (event.IsShown() && !shown) {
        shown = true;
        LookForFrame();
    } else if (event.IsShown() && framingPaused) {
        LookForFrame();
    }
}

void WindowManagerHelper::OnIconize(wxIconizeEvent& event)
{
    event.Skip();
    if (!event.IsIconized() && framingPaused)
        LookForFrame();
}

void WindowManagerHelper::LookForFrame()
{
    framingPaused = false;
    shownAt = wxGetLocalTimeMillis();
    framedCheckTimer.Start(kFramedCheckMs);
}

void WindowManagerHelper::OnFramedCheck(wxTimerEvent&)
{
    if (window->IsIconized() || !window->IsShown()) {
        // Framed only once back on screen: looked for again then, not every
        // moment meanwhile (a program started minimized may stay so for long).
        framedCheckTimer.Stop();
        framingPaused = true;
        return;
    }
    wxRect onScreen;
    const bool framed = frame.GetOuterRect(onScreen);
    const long waited = (wxGetLocalTimeMillis() - shownAt).ToLong();
    if (!framed && waited < (frame.IsToldByWindowManager() ? kFramingLimitMs : kPlacementMs))
        return;
    framedCheckTimer.Stop();
    // The toolkit sized the window by the frame it knew when it showed it,
    // which is none when the window manager answered late: the geometry is
    // put back once, whole, when the window is first seen framed (before
    // that no user can have moved it). Otherwise the window as framed is
    // taken, as the toolkit need not report anything of its frame.
    if (framed && placeWhenShown && onScreen != loadedRect)
        PutBack(loadedRect);
    else if (framed)
        TakePlaced(onScreen);
    placeWhenShown = false;
}

void WindowManagerHelper::TakePlaced(const wxRect& onScreen)
{
    // As first framed, no user can have moved the window yet, and what the X
    // server shows needs no settling: taken at once, a start leaves nothing
    // to wake up for later. Unless the program has changed the window since
    // (the toolkit reports what is still on its way), or it is or was
    // started maximized (the window manager may maximize it only now, or it
    // was unmaximized meanwhile and waits for its normal geometry), whose
    // normal geometry must not be taken from it: the usual way then.
    if (restoreNormalOnUnmaximize || restoreWhenSettled || isMaximized ||
        window->IsMaximized() || window->IsIconized() || !window->IsShown() ||
        OuterRect() != onScreen) {
        Follow();
        return;
    }
    pending = onScreen;
    hasPending = true;
    settleTimer.Stop();
    CommitPending();
}

void WindowManagerHelper::OnSettled(wxTimerEvent&)
{
    if (restoreWhenSettled) {
        restoreWhenSettled = false;
        if (window->IsMaximized() || window->IsIconized())
            restoreNormalOnUnmaximize = true; // maximized again meanwhile
        else
            PutBack(GetNormalRect());
        return;
    }
    // A size the program set reaches the screen some time after the toolkit
    // reported it: where the toolkit counts no frame the window is measured
    // again once it has settled.
    if (hasPending && window->IsShown() && !window->IsMaximized() && !window->IsIconized())
        pending = OuterRect();
    CommitPending();
}

void WindowManagerHelper::Follow()
{
    // Until it is first shown the window only reports the geometry it was
    // made with, some of it provisional; a hidden window is not on screen,
    // and its window manager may have taken its frame away.
    if (!shown || !window->IsShown())
        return;
    const bool maximized = window->IsMaximized();
    const bool unmaximized = seenMaximized && !maximized;
    seenMaximized = maximized;
    isMaximized = maximized;
    if (maximized || window->IsIconized()) {
        hasPending = false;
        placeWhenShown = false;
        return;
    }

    if ((unmaximized && restoreNormalOnUnmaximize) || restoreWhenSettled) {
        // Put back once the window's reports have settled: until the toolkit
        // has learnt the frame of the normal window it still counts the
        // borderless one of the maximized window, and the window would come
        // out larger by its borders.
        restoreNormalOnUnmaximize = false;
        restoreWhenSettled = true;
        settleTimer.StartOnce(kSettleMs);
        return;
    }
    // Some window managers ignore the position a program asks for and place
    // a new window themselves: it is put back once, whole, as a size set in
    // between may still be a provisional one. One that tells frames has it
    // put back when it framed the window.
    if (placeWhenShown && !frame.IsToldByWindowManager() &&
        window->GetPosition() != loadedRect.GetPosition()) {
        placeWhenShown = false;
        const wxRect wanted = loadedRect;
        CallAfter([this, wanted] { window->SetSize(wanted); });
    }
    pending = OuterRect();
    hasPending = pending != wxRect(x, y, width, height);
    if (hasPending)
        settleTimer.StartOnce(kSettleMs);
    else
        settleTimer.Stop(); // back as taken: nothing to settle
}

wxRect WindowManagerHelper::OuterRect() const
{
    // The toolkit counts no frame until the window manager told it one, and
    // a busy window manager may tell it only after the toolkit stopped
    // listening: the window's inside is then reported as the whole window.
    // Otherwise the report holds, also while a size the program set is on
    // its way to the screen.
    const wxRect reported = window->GetRect();
    wxRect inside;
    Platform::FrameExtents extents;
    if (frame.Measure(inside, extents) && reported.GetSize() == inside.GetSize())
        return extents.Around(inside);
    return reported;
}

void WindowManagerHelper::PutBack(const wxRect& outer)
{
    if (!frame.Place(outer))
        window->SetSize(outer);
}

void WindowManagerHelper::CommitPending()
{
    if (!hasPending || window->IsMaximized() || window->IsIconized())
        return;
    hasPending = false;
    // No window is smaller than its minimum size: such a report is the
    // toolkit's guess before the window was laid out (2x1 at 0,0 was seen
    // from a window that went at once), and kept it would bring the next
    // start up at the minimum size.
    const wxSize least = window->GetMinSize();
    if (pending.width < std::max(least.x, 1) || pending.height < std::max(least.y, 1))
        return;
    hasPosition = true;
    x = pending.x;
    y = pending.y;
    width = pending.width;
    height = pending.height;
}
