/*
 * Supports global hot keys, from capturing a key combination to registering it with the platform.
 * The field's OnKeyDown turns a pressed toolkit key into a virtual-key code plus this program's
 * modifier bits, refuses combinations IsHotKeyCombination rejects, shows the result through
 * HotKeyText and reports it as a text event. MyRegisterHotKey later takes such stored values,
 * checks them again, converts the modifier bits with ConvertModifiers and hands them to
 * Platform::RegisterGlobalHotKey. A key code of 0 means "no hot key" throughout: it is shown as
 * "None", registers nothing and counts as a valid choice.
 */
#include "Utility/MyHotKeyControlWrapper.h"

#include "Platform/GlobalHotKey.h"
#include "Platform/VirtualKeys.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

// Only the Shift, Ctrl, Alt and Win bits are translated; any other stored bit, such as
// kHotKeyExtended, is dropped from the platform flags.
std::uint16_t MyHotKeyHandler::ConvertModifiers(std::uint16_t storedModifiers) const
{
    std::uint16_t flags = 0;
    if (storedModifiers & kHotKeyShift)
        flags |= Platform::kHotKeyShift;
    if (storedModifiers & kHotKeyCtrl)
        flags |= Platform::kHotKeyControl;
    if (storedModifiers & kHotKeyAlt)
        flags |= Platform::kHotKeyAlt;
    if (storedModifiers & kHotKeyWin)
        flags |= Platform::kHotKeyWin;
    return flags;
}

bool MyHotKeyHandler::MyRegisterHotKey(wxWindow* window, int hotKeyId,
                                       std::uint16_t storedModifiers, int keyCode,
                                       const wxString& errorText) const
{
    // No key stored: nothing to register, and that counts as success.
    if (keyCode == 0)
        return true;
    // Stored values are checked again here, since they may not have come through the field's own
    // check.
    if (!IsHotKeyCombination(keyCode, storedModifiers)) {
        // Stored by hand or by an older version: the key keeps typing.
        wxLogError(_("The hot key \"%s\" was not registered: every program would lose that "
                     "key.\nPlease, select another combination in the Options."),
                   HotKeyText(static_cast<std::uint16_t>(keyCode), storedModifiers));
        return false;
    }
    if (Platform::RegisterGlobalHotKey(window, hotKeyId, ConvertModifiers(storedModifiers),
                                       keyCode))
        return true;
    // errorText is passed as an argument to "%s", so any % signs in it are shown as written.
    wxLogError("%s", errorText);
    return false;
}

bool MyHotKeyHandler::MyUnregisterHotKey(wxWindow* window, int hotKeyId) const
{
    return Platform::UnregisterGlobalHotKey(window, hotKeyId);
}

wxString HotKeyText(std::uint16_t keyCode, std::uint16_t modifiers)
{
    // The lookup is skipped for code 0, which is then shown as "None" before the key is needed.
    const Platform::VirtualKey* key = keyCode ? Platform::FindVirtualKey(keyCode) : nullptr;
    if (keyCode == 0)
        return _("None");
    wxString text;
    // The modifiers are always written in the order Ctrl, Shift, Alt; the Win bit is never shown,
    // e.g. Ctrl and Alt with F5 become "Ctrl + Alt + F5".
    if (modifiers & kHotKeyCtrl)
        text += _("Ctrl") + " + ";
    if (modifiers & kHotKeyShift)
        text += _("Shift") + " + ";
    if (modifiers & kHotKeyAlt)
        text += _("Alt") + " + ";
    // A code from the settings that no key here has is still shown, as a number.
    return text + (key ? wxString(key->label) : wxString::Format("#%u", keyCode));
}

bool IsHotKeyCombination(int keyCode, std::uint16_t modifiers)
{
    // Shift alone is not enough: Shift+A still types a letter in every program, whereas Ctrl, Alt
    // or Win, or a key that types nothing on its own, makes the combination acceptable.
    return keyCode == 0 || (modifiers & (kHotKeyCtrl | kHotKeyAlt | kHotKeyWin)) ||
           Platform::TypesNothing(keyCode);
}

wxString NoHotKeyCombinationText(std::uint16_t keyCode, std::uint16_t modifiers)
{
    return wxString::Format(_("\"%s\" cannot be the hot key: every program would lose that "
                              "key.\nPlease, press a combination with Ctrl, Alt or Win, or a key "
                              "that types nothing, such as F1 to F24 or Pause."),
                            HotKeyText(keyCode, modifiers));
}

wxIMPLEMENT_DYNAMIC_CLASS(CMyHotKeyControlWrapper, wxTextCtrl);

wxBEGIN_EVENT_TABLE(CMyHotKeyControlWrapper, wxTextCtrl)
    EVT_KEY_DOWN(CMyHotKeyControlWrapper::OnKeyDown)
    EVT_CHAR(CMyHotKeyControlWrapper::OnChar)
wxEND_EVENT_TABLE()

CMyHotKeyControlWrapper::CMyHotKeyControlWrapper(wxWindow* parent, wxWindowID id,
                                                 const wxPoint& pos, const wxSize& size,
                                                 long style, const wxString& name)
{
    Create(parent, id, pos, size, style, name);
}

bool CMyHotKeyControlWrapper::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                     const wxSize& size, long style, const wxString& name)
{
    // Read-only: the field's text is only ever what it shows for a key; keys
    // still reach it, and nothing can be typed or pasted into it.
    if (!wxTextCtrl::Create(parent, id, wxEmptyString, pos, size, style | wxTE_READONLY,
                            wxDefaultValidator, name.empty() ? wxString("hotkey") : name))
        return false;
    ShowHotKey();
    return true;
}

void CMyHotKeyControlWrapper::GetHotKey(std::uint16_t& keyCodeOut,
                                        std::uint16_t& modifiersOut) const
{
    keyCodeOut = keyCode;
    modifiersOut = modifiers;
}

void CMyHotKeyControlWrapper::SetHotKey(std::uint16_t newKeyCode, std::uint16_t newModifiers)
{
    // The stored code and modifiers are masked before use, so bits outside the masks are never
    // kept or shown.
    keyCode = newKeyCode & 0xFF;
    modifiers = newModifiers & 0xBF;
    ShowHotKey();
}

void CMyHotKeyControlWrapper::SetFocusFromKbd() { SetFocus(); }

void CMyHotKeyControlWrapper::ShowHotKey()
{
    ChangeValue(HotKeyText(keyCode, modifiers));
    SetInsertionPointEnd();
}

void CMyHotKeyControlWrapper::OnKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    // plain means no Ctrl, Alt or Shift; Tab counts as navigation even with Shift held, so
    // Shift+Tab still moves back through the dialog.
    const bool plain = !event.ControlDown() && !event.AltDown() && !event.ShiftDown();
    const bool navigation = code == WXK_TAB && !event.ControlDown() && !event.AltDown();
    if (navigation || (plain && (code == WXK_ESCAPE || code == WXK_RETURN))) {
        event.Skip(); // the dialog's own keys
        return;
    }
    // Backspace or Delete alone clears the hot key, but no text event is sent for it, unlike a key
    // that is set.
    if (plain && (code == WXK_BACK || code == WXK_DELETE)) {
        keyCode = 0;
        modifiers = 0;
        ShowHotKey();
        return;
    }
    const Platform::VirtualKey* key = Platform::FindVirtualKeyByToolkitKey(code);
    // A key with no virtual-key entry leaves the field unchanged, so pressing Ctrl alone does
    // nothing until the key itself follows.
    if (!key)
        return; // a modifier alone, a lock key: wait for the key itself
    const auto pressedCode = static_cast<std::uint16_t>(key->code);
    const std::uint16_t pressedModifiers =
        (event.ShiftDown() ? kHotKeyShift : 0) | (event.ControlDown() ? kHotKeyCtrl : 0) |
        (event.AltDown() ? kHotKeyAlt : 0) | (key->extended ? kHotKeyExtended : 0);
    // The Win state comes from withWinKey rather than from the event, and it takes part in the
    // check only.
    if (!IsHotKeyCombination(pressedCode, pressedModifiers | (withWinKey ? kHotKeyWin : 0))) {
        // The box's loop may end the dialog: nothing of the field afterwards.
        wxMessageBox(NoHotKeyCombinationText(pressedCode, pressedModifiers),
                     wxTheApp->GetAppDisplayName(), wxOK | wxICON_EXCLAMATION,
                     wxGetTopLevelParent(this));
        return;
    }
    keyCode = pressedCode;
    modifiers = pressedModifiers;
    ShowHotKey();
    // ChangeValue sends no text event, so one is sent by hand with the new text, letting the
    // dialog react to the change.
    wxCommandEvent changed(wxEVT_TEXT, GetId());
    changed.SetEventObject(this);
    changed.SetString(GetValue());
    ProcessWindowEvent(changed);
}

void CMyHotKeyControlWrapper::OnChar(wxKeyEvent& /*event*/)
{
    // Swallowed: the key-down has already set the field.
}
