// Remembers a top-level window's normal position and size and whether it is
// maximized, under /Layout/<name>/ in the settings, and gives them back fitted
// to the screen the next time the window is made. It sits in the window's
// chain of event handlers and follows its move and size events.
#pragma once

#include "Platform/WindowFrame.h"

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/timer.h>

class wxTopLevelWindow;

class WindowManagerHelper : public wxEvtHandler
{
public:
    /// Follows `window` (not owned) under the settings group /Layout/<name>.
    WindowManagerHelper(wxTopLevelWindow* window, const wxString& name);

    /// Reads the remembered geometry and fits it to the screen. `size` comes in
    /// as the window's default size; `position` is only written (wxDefaultPosition
    /// when none is remembered).
    void Load(wxPoint& position, wxSize& size);
    /// Writes the remembered geometry and flushes the settings.
    void Save();

    /// The window was maximized when last seen (or, after Load, when it was
    /// last saved).
    bool IsMaximized() const { return isMaximized; }
    /// The last normal (neither maximized nor minimized) position and size.
    wxRect GetNormalRect() const { return wxRect(x, y, width, height); }
    /// The window was shown at the loaded geometry, which is put back once its
    /// window manager has framed it (or, where the window manager tells no
    /// frames, if it moves the window elsewhere soon after showing it).
    bool IsAwaitingPlacement() const { return placeWhenShown; }

    /// Keeps at least 200 pixels of the window on a screen of `screen` size at
    /// the left, its left edge 100 pixels before the right edge, its title bar
    /// between the top and 100 pixels above the bottom, and its size within the
    /// screen. A zero screen dimension leaves everything as it is.
    static void FitToScreen(wxPoint& position, wxSize& size, const wxSize& screen);

private:
    void OnMove(wxMoveEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnShow(wxShowEvent& event);
    void OnIconize(wxIconizeEvent& event);
    /// Looks at the window until its window manager has framed it.
    void LookForFrame();
    void OnSettled(wxTimerEvent& event);
    void OnFramedCheck(wxTimerEvent& event);

    /// Notes the window's state after a move or size event.
    void Follow();
    /// Takes the window as its window manager first framed it.
    void TakePlaced(const wxRect& onScreen);
    /// The window's place and size with the frame its window manager drew,
    /// also where the toolkit does not know that frame.
    wxRect OuterRect() const;
    /// Gives the window the place and size `outer`, frame included.
    void PutBack(const wxRect& outer);
    /// Takes the geometry reported last as the normal one, unless the window
    /// turned out maximized or minimized meanwhile.
    void CommitPending();

    wxTopLevelWindow* window;
    Platform::WindowFrame frame;
    wxString name;
    int x = 0, y = 0;
    /// x and y hold a position: one remembered, or one the window was seen at.
    bool hasPosition = false;
    int width = 100, height = 100;
    bool isMaximized = false;

    // The geometry of the last events, taken once the window has settled: on
    // GTK a maximize may report its size before the window says it is maximized.
    wxRect pending;
    bool hasPending = false;
    wxTimer settleTimer;
    // Window managers may place a new window where they like, and a busy one
    // frames it only after the toolkit gave up waiting for the frame's size:
    // the loaded geometry is put back once the window is framed on screen.
    wxRect loadedRect;
    bool placeWhenShown = false;
    wxTimer framedCheckTimer;
    wxLongLong shownAt;
    bool framingPaused = false; ///< not framed yet, and not on screen
    bool shown = false;
    bool seenMaximized = false;
    // A window made maximized has a normal size its window manager never saw.
    bool restoreNormalOnUnmaximize = false;
    bool restoreWhenSettled = false;

    wxDECLARE_EVENT_TABLE();
};
