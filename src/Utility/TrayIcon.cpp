#include "Utility/TrayIcon.h"

#include "MainFrame.h"
#include "MyApp.h"
#include "Platform/ForegroundProgram.h"
#include "Platform/NotificationArea.h"
#include "Utility/begutils.h"

#include <wx/menu.h>

namespace
{
enum TrayIconId : int
{
    ID_RETRY_TIMER = 1,
    ID_OPEN_MAIN_WINDOW = 2,
    ID_EXIT = 3,
};

wxImage ResourceIcon(const char* name)
{
    return BegUtils::GetImageFromZipResource(wxGetApp().resourceFile,
                                             wxString("icons/") + name + ".png",
                                             wxBITMAP_TYPE_PNG);
}

// A missing picture leaves the item without one.
wxBitmap Picture(const wxImage& image)
{
    return image.IsOk() ? wxBitmap(image) : wxNullBitmap;
}
} // namespace

wxBEGIN_EVENT_TABLE(CTrayIcon, wxTaskBarIcon)
    EVT_TIMER(ID_RETRY_TIMER, CTrayIcon::OnRetryTimer)
    EVT_TASKBAR_MOVE(CTrayIcon::OnMouseMove)
    EVT_TASKBAR_LEFT_DOWN(CTrayIcon::OnLeftDown)
    EVT_MENU(ID_EXIT, CTrayIcon::OnExit)
    EVT_MENU(ID_OPEN_MAIN_WINDOW, CTrayIcon::OnOpenMainWindow)
wxEND_EVENT_TABLE()

CTrayIcon::CTrayIcon(const wxIcon& trayIcon, const wxString& trayTooltip)
    : icon(trayIcon), tooltip(trayTooltip),
      retryTimer(std::make_unique<wxTimer>(this, ID_RETRY_TIMER))
{
    openImage = ResourceIcon("main16");
    exitImage = ResourceIcon("exit");
    // Made before the first setting of the icon, which makes its window.
    trayWatch = std::make_unique<Platform::TrayIconWatch>();
    // The first try at once, so that a start into the tray knows whether it
    // can hide; the others follow from the timer.
    const bool shown = TryToRegister();
    // Heard from the toolkit's event handling: acted on from the main loop.
    trayWatch->Start([this](bool inArea) {
        CallAfter([this, inArea] { OnNotificationAreaChanged(inArea); });
    });
    if (!shown) {
        triesInPass = 1;
        retryTimer->StartOnce(kTryPauseMs);
    }
}

CTrayIcon::~CTrayIcon()
{
    trayWatch.reset();
    retryTimer->Stop();
    RemoveIcon();
}

bool CTrayIcon::IsRegistered() const { return iconSet && Platform::HasNotificationArea(); }

bool CTrayIcon::TryToRegister()
{
    // The toolkit makes the icon whether or not a notification area runs,
    // and the icon moves into one as soon as one starts; it is shown only
    // while one runs.
    iconSet = SetIcon(icon, tooltip) || iconSet;
    return IsRegistered();
}

void CTrayIcon::OnNotificationAreaChanged(bool inArea)
{
    if (inArea)
        retryTimer->Stop(); // registered after all
    if (theMainFrame)
        theMainFrame->OnTrayChanged();
}

void CTrayIcon::OnRetryTimer(wxTimerEvent& /*event*/)
{
    if (TryToRegister()) {
        if (theMainFrame)
            theMainFrame->OnTrayChanged();
        return;
    }
    if (++triesInPass < kTriesPerPass) {
        retryTimer->StartOnce(kTryPauseMs);
        return;
    }
    triesInPass = 0;
    if (++retryPasses <= kRetryPasses)
        retryTimer->StartOnce(kPassPauseMs);
    // else given up for good: the window stays where the user can reach it
}

wxMenu* CTrayIcon::CreatePopupMenu()
{
    auto* menu = new wxMenu;
    BegUtils::AppendMenuItem(menu, ID_OPEN_MAIN_WINDOW, _("&Open Main Window"), wxEmptyString,
                             Picture(openImage), wxNullBitmap);
    menu->AppendSeparator();
    BegUtils::AppendMenuItem(menu, ID_EXIT, _("E&xit"), wxEmptyString, Picture(exitImage),
                             wxNullBitmap);
    return menu;
}

void CTrayIcon::OnMouseMove(wxTaskBarIconEvent& /*event*/)
{
    if (theMainFrame)
        theMainFrame->foregroundAtTrayMove = Platform::ActiveWindow();
}

void CTrayIcon::OnLeftDown(wxTaskBarIconEvent& /*event*/)
{
    if (theMainFrame)
        theMainFrame->ToggleMainWindow();
}

void CTrayIcon::OnExit(wxCommandEvent& /*event*/)
{
    if (theMainFrame)
        theMainFrame->Quit(false);
}

void CTrayIcon::OnOpenMainWindow(wxCommandEvent& /*event*/)
{
    if (theMainFrame)
        theMainFrame->ShowMainWindow();
}
