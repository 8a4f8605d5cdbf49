// The frame's behaviour switches and appearance in the settings store.
#include "MainFrame.h"

#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "Utility/SettingNumbers.h"
#include "Utility/begutils.h"

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

namespace
{
// The search address used when the settings hold no /Options/SearchString of their own.
const char* const kDefaultSearchString = "https://duckduckgo.com/?ia=web#q={SelectedText}";

// Null when the frame has no menu bar or the bar has no item with this id; the callers then leave
// the menu alone.
wxMenuItem* FindMenuItem(wxFrame& frame, int id)
{
    wxMenuBar* bar = frame.GetMenuBar();
    return bar ? bar->FindItem(id) : nullptr;
}

void SetMenuCheck(wxFrame& frame, int id, bool checked)
{
    if (wxMenuItem* item = FindMenuItem(frame, id))
        item->Check(checked);
}

void ShowWelcome()
{
    wxMessageBox(
        _("Congratulation, this is your first run of Tarnwick!\n\nNow Tarnwick window is hidden "
          "to the system tray. After closing this message, you can use hot key Alt+S "
          "(customized in options) or click on the tray icon in order to open program "
          "window. Press Esc to hide Tarnwick back to the system tray.") +
            _("\n\n\nThanks for using Tarnwick."),
        _("Welcome to Tarnwick"), wxOK | wxCENTRE);
}

// A font, a background and a text colour for one control.
void Style(wxWindow& window, const wxFont& font, const wxColour& background,
           const wxColour& foreground)
{
    window.SetFont(font);
    window.SetBackgroundColour(background);
    window.SetForegroundColour(foreground);
}
} // namespace

// Without a settings object only the note editor is made, with word wrap on, and every other
// switch keeps the value it already had. With one, each switch falls back to the default written
// beside its key when that key is missing.
void MainFrame::LoadOptions()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config) {
        CreateNoteEditor(true);
        return;
    }
    // A hand-edited count stays where counting on cannot overflow it.
    usesCount = SettingNumbers::ReadCount(config, "/Stat/Uses");
    // The welcome box shows only when the stored run count is exactly 1; the flag is set around it
    // by hand, so the frame counts as showing a dialog while the box is open.
    if (config->ReadLong("/Stat/Runs", 0) == 1) {
        Centre();
        isModalDialogShown = true;
        ShowWelcome();
        isModalDialogShown = false;
    }
    // 4 and 83 are the hot key values used when the settings hold none.
    RegisterMainHotKey(config->ReadLong("/Options/HotKeyVK", 4), config->ReadLong("/Options/HotKey", 83));
    minimizeOnClose = config->ReadBool("/Options/MinimizeOnClose", true);
    minimizeToTaskBar = config->ReadBool("/Options/MinimizeToTaskBar", false);

    const bool alwaysOnTop = config->ReadBool("/Options/AlwaysOnTop", false);
    // The menu check follows the stored setting even when the window style is left unchanged.
    SetMenuCheck(*this, kAlwaysOnTopMenuId, alwaysOnTop);
    if (alwaysOnTop)
        SetWindowStyleFlag(GetWindowStyleFlag() ^ wxSTAY_ON_TOP);

    allowTabInTextEditor = config->ReadBool("/Options/AllowTabInTextEditor", false);
    fillNewFromClipboard = config->ReadBool("/Options/FillNewFromClipboard", true);
    confirmationNewNote = config->ReadBool("/Options/ConfirmationNewNote", true);
    confirmationExit = config->ReadBool("/Options/ConfirmationExit", true);
    confirmationPushPop = config->ReadBool("/Options/ConfirmationPushPop", true);
    hideFindDialogAfterFirstFind = config->ReadBool("/Options/HideFindDialogAfterFirstFind", true);
    searchString = config->Read("/Options/SearchString", kDefaultSearchString);

    // Word wrap is read before the editor exists, because the editor is made with it.
    const bool wordWrap = config->ReadBool("/Options/WordWrap", true);
    SetMenuCheck(*this, kWordWrapMenuId, wordWrap);
    CreateNoteEditor(wordWrap);

    LoadAppFilter();
    ShowTrayIcon(true, true);
}

// A check box or menu item that does not exist writes nothing, so its stored value stays as it
// was; Flush sends everything to the store at once.
void MainFrame::SaveOptions()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    // 0 is stored when there is no tree.
    config->Write("/Options/LastSelectedNote",
                  static_cast<long>(treeCtrl ? treeCtrl->GetItemDataID() : 0));
    if (matchCaseCheckBox)
        config->Write("/Options/SearchMatchCase", matchCaseCheckBox->GetValue());
    if (filterTreeCheckBox)
        config->Write("/Options/SearchFilterTree", filterTreeCheckBox->GetValue());
    if (wxMenuItem* wordWrap = FindMenuItem(*this, kWordWrapMenuId))
        config->Write("/Options/WordWrap", wordWrap->IsChecked());
    config->Write("/Options/AlwaysOnTop", HasFlag(wxSTAY_ON_TOP));
    config->Write("/Stat/Uses", usesCount);
    config->Flush();
}

// Freeze and Thaw let the new fonts and colours show in one repaint. Colours come from strings
// such as "#FFFFFF", with white and black as the fallbacks when a key is missing or there is no
// settings object.
void MainFrame::ApplyFontsAndColours()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    const auto readColour = [config](const char* key, const char* fallback) {
        return wxColour(config ? config->Read(key, fallback) : wxString(fallback));
    };
    Freeze();
    noteFont = BegUtils::ReadFontFromConfig("/Options/Font");
    noteBackgroundColour = readColour("/Options/BackgroundColour", "#FFFFFF");
    noteForegroundColour = readColour("/Options/ForegroundColour", "#000000");
    // By default, and whenever there are no settings, the tree copies the note's font and colours;
    // the tree's own keys are read only when the switch is off.
    if (!config || config->ReadBool("/Options/UseNoteFontColorForTree", true)) {
        treeBackgroundColour = noteBackgroundColour;
        treeForegroundColour = noteForegroundColour;
        treeFont = noteFont;
    } else {
        treeFont = BegUtils::ReadFontFromConfig("/Options/TreeFont");
        treeBackgroundColour = readColour("/Options/TreeBackgroundColour", "#FFFFFF");
        treeForegroundColour = readColour("/Options/TreeForegroundColour", "#000000");
    }
    if (treeCtrl)
        Style(*treeCtrl, treeFont, treeBackgroundColour, treeForegroundColour);
    if (textCtrl)
        Style(*textCtrl, noteFont, noteBackgroundColour, noteForegroundColour);
    Thaw();
}
