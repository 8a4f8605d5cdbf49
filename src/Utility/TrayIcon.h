// The program's icon in the notification area: its tooltip, a left click that
// shows or hides the main window, and a menu to open the window or quit. Where
// no notification area is running yet, it keeps trying for a while; the main
// window hears whenever a notification area takes the icon in or lets it go.
#pragma once

#include <wx/icon.h>
#include <wx/image.h>
#include <wx/taskbar.h>
#include <wx/timer.h>

#include <memory>

namespace Platform
{
class TrayIconWatch;
}

class CTrayIcon : public wxTaskBarIcon
{
public:
    CTrayIcon(const wxIcon& icon, const wxString& tooltip);
    ~CTrayIcon() override;

    /// A notification area runs to show the icon (asked each time: one may
    /// end, a panel that crashes, or start at any moment).
    bool IsRegistered() const;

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
    /// A notification area took the icon in (true) or let it go.
    void OnNotificationAreaChanged(bool inArea);
    void OnMouseMove(wxTaskBarIconEvent& event);
    void OnLeftDown(wxTaskBarIconEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnOpenMainWindow(wxCommandEvent& event);

    wxIcon icon;
    wxString tooltip;
    bool iconSet = false;
    /// Failed tries of the current pass, and passes after the first.
    int triesInPass = 0;
    int retryPasses = 0;
    /// Paces the tries without holding up the program between them.
    std::unique_ptr<wxTimer> retryTimer;
    std::unique_ptr<Platform::TrayIconWatch> trayWatch;
    wxImage openImage;
    wxImage exitImage;

    wxDECLARE_EVENT_TABLE();
};
