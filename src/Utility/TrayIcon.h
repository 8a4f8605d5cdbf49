// The program's icon in the notification area: its tooltip, a left click that
// shows or hides the main window, and a menu to open the window or quit. Where
// no notification area is running yet, it keeps trying for a while.
#pragma once

#include <wx/icon.h>
#include <wx/image.h>
#include <wx/taskbar.h>
#include <wx/timer.h>

#include <memory>

class CTrayIcon : public wxTaskBarIcon
{
public:
    CTrayIcon(const wxIcon& icon, const wxString& tooltip);
    ~CTrayIcon() override;

    /// The icon is shown in a notification area.
    bool IsRegistered() const { return registered; }
    /// No more tries are made: there was no notification area.
    bool HasGivenUp() const { return !registered && !retryTimer->IsRunning(); }

    /// Tries made in one pass, and passes after the first.
    static constexpr int kTriesPerPass = 11;
    static constexpr int kRetryPasses = 12;
    static constexpr int kTryPauseMs = 50;
    static constexpr int kPassPauseMs = 1000;

    /// The menu of a right click: "&Open Main Window" and "E&xit".
    wxMenu* CreatePopupMenu() override;

private:
    /// One try; true when the icon is now shown.
    bool TryToRegister();
    void OnRetryTimer(wxTimerEvent& event);
    void OnMouseMove(wxTaskBarIconEvent& event);
    void OnLeftDown(wxTaskBarIconEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnOpenMainWindow(wxCommandEvent& event);

    wxIcon icon;
    wxString tooltip;
    bool registered = false;
    /// Failed tries of the current pass, and passes after the first.
    int triesInPass = 0;
    int retryPasses = 0;
    /// Paces the tries without holding up the program between them.
    std::unique_ptr<wxTimer> retryTimer;
    wxImage openImage;
    wxImage exitImage;

    wxDECLARE_EVENT_TABLE();
};
