// The program's system-wide hot key as the settings keep it: the modifier
// format `HotKeyModifiers`, `MyHotKeyHandler` that registers a stored key, and
// `CMyHotKeyControlWrapper`, the field in which the user presses a new one.
#pragma once

#include <wx/textctrl.h>

#include <cstdint>

/// The modifier bits of a stored hot key (/Options/HotKeyVK).
using HotKeyModifiers = std::uint16_t;
constexpr HotKeyModifiers kHotKeyShift = 0x01;
constexpr HotKeyModifiers kHotKeyCtrl = 0x02;
constexpr HotKeyModifiers kHotKeyAlt = 0x04;
/// A key of the extended block (cursor keys, Insert...); no modifier.
constexpr HotKeyModifiers kHotKeyExtended = 0x08;
/// The Windows key; held by the options' check box, never by the field.
constexpr HotKeyModifiers kHotKeyWin = 0x40;

/// Registers stored hot keys as system-wide hot keys of a window. Holds no data.
class MyHotKeyHandler
{
public:
    /// Stored modifiers to the registration's flags (Alt 1, Ctrl 2, Shift 4,
    /// Win 8); the extended bit is dropped.
    std::uint16_t ConvertModifiers(std::uint16_t storedModifiers) const;
    /// Registers `keyCode` (a Windows virtual-key code) with `storedModifiers`
    /// as hot key `hotKeyId` of `window`; presses arrive there as
    /// wxEVT_GLOBAL_HOTKEY events with that id. Key code 0: nothing to
    /// register, true. A key that is no hot-key combination (a bare letter
    /// from the settings) is not registered and is reported in the error
    /// log; false. On any other failure `errorText` goes to the error log;
    /// false.
    bool MyRegisterHotKey(wxWindow* window, int hotKeyId, std::uint16_t storedModifiers,
                          int keyCode, const wxString& errorText) const;
    /// Releases hot key `hotKeyId` of `window`; false when none was registered.
    bool MyUnregisterHotKey(wxWindow* window, int hotKeyId) const;
};

/// The text the hot-key field shows: "Ctrl + Alt + S", or "None" without a key.
wxString HotKeyText(std::uint16_t keyCode, std::uint16_t modifiers);

/// True when `keyCode` with `modifiers` may be the system-wide hot key: no key
/// (0), a combination with Ctrl, Alt or Win, or a key that types nothing
/// (F1 to F24, Pause...), Shift or not. A key that types, edits or moves the
/// cursor would be lost to every program; with Shift alone it still types (a
/// capital), selects (Shift + arrows) or edits (Shift + Insert).
bool IsHotKeyCombination(int keyCode, std::uint16_t modifiers);
/// Why `keyCode` with `modifiers` cannot be the hot key, for the user.
wxString NoHotKeyCombinationText(std::uint16_t keyCode, std::uint16_t modifiers);

/// A field that shows a hot key and takes a new one from the next key the
/// user presses in it, with Shift, Ctrl and Alt. Backspace or Delete alone
/// clears it; Tab, Esc and Enter alone keep their usual meaning in a dialog.
/// A key that is no hot-key combination is refused with a message, and the
/// field keeps what it showed.
class CMyHotKeyControlWrapper : public wxTextCtrl
{
public:
    CMyHotKeyControlWrapper() = default;
    CMyHotKeyControlWrapper(wxWindow* parent, wxWindowID id,
                            const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxDefaultSize, long style = 0,
                            const wxString& name = wxEmptyString);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0,
                const wxString& name = wxEmptyString);

    /// The key code (0: none) and modifiers shown; as set when the user has
    /// not pressed a key since, extended bit included.
    void GetHotKey(std::uint16_t& keyCode, std::uint16_t& modifiers) const;
    /// Shows the low byte of `keyCode` with `modifiers`; the Windows-key bit
    /// is dropped (the page's check box holds it).
    void SetHotKey(std::uint16_t keyCode, std::uint16_t modifiers);

    /// Reached with Tab: takes the focus without selecting the text.
    void SetFocusFromKbd() override;
    /// The Windows key goes with whatever the field holds (the page's check
    /// box): then any key makes a combination.
    void SetWithWinKey(bool with) { withWinKey = with; }

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void ShowHotKey();

    std::uint16_t keyCode = 0;
    std::uint16_t modifiers = 0;
    bool withWinKey = false;

    wxDECLARE_DYNAMIC_CLASS(CMyHotKeyControlWrapper);
    wxDECLARE_EVENT_TABLE();
};
