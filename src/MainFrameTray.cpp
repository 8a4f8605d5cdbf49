// The tray icon, the system-wide hot key and the programs in whose foreground
// the hot key does nothing.
#include "MainFrame.h"

#include "MyApp.h"
#include "Platform/ForegroundProgram.h"
#include "Platform/GlobalHotKey.h"
#include "Utility/TrayIcon.h"
#include "Utility/begutils.h"

#include <wx/config.h>

// The tray icon answers only while it is registered; without one, only a registered main hot key
// lets a hidden window come back.
bool MainFrame::CanHideToTray() const
{
    if (trayIcon)
        return trayIcon->IsRegistered();
    // No tray icon wanted: the hot key is the way back.
    return hotKeyRegistered;
}

void MainFrame::ShowTrayIcon(bool show, bool checkConfig)
{
    if (!show) {
        trayIcon.reset();
        return;
    }
    wxConfigBase* config = wxConfigBase::Get(false);
    // A false ShowIconInSystray (default true) returns here and leaves any existing icon as it is;
    // only show == false removes it.
    if (checkConfig && config && !config->ReadBool("/Options/ShowIconInSystray", true))
        return;
    const wxImage image = BegUtils::GetImageFromZipResource(wxGetApp().resourceFile,
                                                            "icons/main.png", wxBITMAP_TYPE_PNG);
    wxIcon icon;
    // If the image fails to load, the icon stays empty.
    if (image.IsOk())
        icon.CopyFromBitmap(wxBitmap(image.Scale(16, 16, wxIMAGE_QUALITY_HIGH)));
    // The old icon goes once the new one exists.
    auto fresh = std::make_unique<CTrayIcon>(icon, wxTheApp->GetAppDisplayName());
    trayIcon = std::move(fresh);
}

void MainFrame::LoadAppFilter()
{
    wxString value;
    if (wxConfigBase* config = wxConfigBase::Get(false))
        value = config->Read("/Options/HotKeyAppsFilter", wxEmptyString);
    // Builds "*name*name*": "C:\Apps\Foo.exe*bar" gives "*Foo.exe*bar*", then "*foo.exe*bar*" once
    // lowercased, then "*foo*bar*" once every ".exe*" is replaced.
    wxString filter = "*";
    for (const wxString& path : BegUtils::SplitString(value, "*", false)) {
        // Lists written by the Windows build hold Windows paths.
        size_t slash = path.find_last_of("/\\");
        filter += (slash == wxString::npos ? path : path.substr(slash + 1)) + "*";
    }
    filter = BegUtils::ToLowerCase(filter);
    filter.Replace(".exe*", "*");
    appFilter = filter;
}

bool MainFrame::IsAppFiltered(const wxString& name) const
{
    // The stars on both sides match only whole names: with "*foo*bar*", "foo" matches but "fo"
    // does not.
    return appFilter.Contains("*" + BegUtils::ToLowerCase(name) + "*");
}

bool MainFrame::RegisterMainHotKey(long modifiers, long virtualKey)
{
    // Unbinding first keeps repeated registrations from binding the handler twice.
    Unbind(wxEVT_GLOBAL_HOTKEY, &MainFrame::OnHotKey, this, ID_HOTKEY_MAIN);
    Bind(wxEVT_GLOBAL_HOTKEY, &MainFrame::OnHotKey, this, ID_HOTKEY_MAIN);
    const bool registered = hotKeyHandler.MyRegisterHotKey(
        this, ID_HOTKEY_MAIN, static_cast<std::uint16_t>(modifiers), static_cast<int>(virtualKey),
        _("Error while registering main hot key combination.\nPlease, select another "
          "combination in the Options."));
    // A zero key counts as no way back, even when the call succeeded.
    hotKeyRegistered = registered && virtualKey != 0;
    return registered;
}

void MainFrame::UnregisterMainHotKey()
{
    hotKeyHandler.MyUnregisterHotKey(this, ID_HOTKEY_MAIN);
    hotKeyRegistered = false;
}

void MainFrame::OnHotKey(wxCommandEvent& /*event*/)
{
    wxString name = Platform::ForegroundProgramPath().AfterLast('/');
    if (name.Lower().EndsWith(".exe"))
        name.RemoveLast(4);
    // An empty name, as when no foreground program is known, is never filtered.
    if (!name.empty() && IsAppFiltered(name))
        return;
    ToggleMainWindow();
}
