#include "Utility/WindowManagerHelper.h"

#include "Utility/begutils.h"

#include <wx/config.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace
{
// Long enough for the state change that follows a window manager's resize.
constexpr int kSettleMs = 200;
// How long after showing a report of another position is taken for the
// window manager's own placement.
constexpr int kPlacementMs = 2000;
} // namespace

wxBEGIN_EVENT_TABLE(WindowManagerHelper, wxEvtHandler)
    EVT_MOVE(WindowManagerHelper::OnMove)
    EVT_SIZE(WindowManagerHelper::OnSize)
    EVT_SHOW(WindowManagerHelper::OnShow)
wxEND_EVENT_TABLE()

WindowManagerHelper::WindowManagerHelper(wxTopLevelWindow* window, const wxString& name)
    : window(window), name(name), settleTimer(this), placementTimer(this)
{
    Bind(wxEVT_TIMER, &WindowManagerHelper::OnSettled, this, settleTimer.GetId());
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { placeWhenShown = false; }, placementTimer.GetId());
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
    const auto read = [config](const wxString& key, long fallback) {
        return config ? config->ReadLong(key, fallback) : fallback;
    };
    position.x = read(group + "PosX", -1);
    position.y = read(group + "PosY", -1);
    size.x = read(group + "SizeW", size.x);
    size.y = read(group + "SizeH", size.y);
    FitToScreen(position, size, BegUtils::GetVirtualScreenSize());
    isMaximized = config ? config->ReadBool(group + "IsMaximized", false) : false;

    x = position.x;
    y = position.y;
    width = size.x;
    height = size.y;
    loadedRect = wxRect(position, size);
    // -1 asks the toolkit to choose that coordinate.
    placeWhenShown = position.x != -1 && position.y != -1 && !isMaximized;
    restoreNormalOnUnmaximize = isMaximized;
}

void WindowManagerHelper::Save()
{
    // A busy window manager tells the toolkit the window's frame only after
    // the first sizes were reported, and no size event follows: the last one
    // seen would give the size without the frame, and every restart would
    // shrink the window by it. The window as it is now is what is kept.
    if (shown && window->IsShown() && !window->IsMaximized() && !window->IsIconized()) {
        pending = window->GetRect();
        hasPending = true;
    }
    CommitPending();
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    const wxString group = "/Layout/" + name + "/";
    config->Write(group + "PosX", x);
    config->Write(group + "PosY", y);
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
        if (placeWhenShown)
            placementTimer.StartOnce(kPlacementMs);
    }
}

void WindowManagerHelper::OnSettled(wxTimerEvent&)
{
    if (restoreWhenSettled) {
        restoreWhenSettled = false;
        if (window->IsMaximized() || window->IsIconized())
            restoreNormalOnUnmaximize = true; // maximized again meanwhile
        else
            window->SetSize(GetNormalRect());
        return;
    }
    CommitPending();
}

void WindowManagerHelper::Follow()
{
    // Until it is first shown the window only reports the geometry it was
    // made with, some of it provisional.
    if (!shown)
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
    // between may still be a provisional one.
    if (placeWhenShown && window->GetPosition() != loadedRect.GetPosition()) {
        placeWhenShown = false;
        const wxRect wanted = loadedRect;
        CallAfter([this, wanted] { window->SetSize(wanted); });
    }
    pending = window->GetRect();
    hasPending = true;
    settleTimer.StartOnce(kSettleMs);
}

void WindowManagerHelper::CommitPending()
{
    if (!hasPending || window->IsMaximized() || window->IsIconized())
        return;
    hasPending = false;
    x = pending.x;
    y = pending.y;
    width = pending.width;
    height = pending.height;
}
