// The Hot key page of the options: the system-wide hot key that brings the
// main window up, typed into a key field, with a check box for the Windows
// (Super) key. OK moves the registration to the new key, or keeps the old one
// when the system refuses the new.
#pragma once

#include <wx/panel.h>

#include <cstdint>

class CMyHotKeyControlWrapper;
class wxCheckBox;

class COPHotKeys : public wxPanel
{
public:
    COPHotKeys(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
               long style);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);

    void Load();
    /// Registers and stores a changed hot key; nothing when it is unchanged.
    void Save();

    CMyHotKeyControlWrapper* hotKeyField = nullptr;
    wxCheckBox* winCheck = nullptr;

    enum
    {
        ID_WIN = 10007
    };

private:
    void CreateControls();

    /// The stored key code and modifiers when the page loaded.
    std::uint16_t hotKey = 0;
    std::uint16_t hotKeyModifiers = 0;

    wxDECLARE_CLASS(COPHotKeys);
    wxDECLARE_EVENT_TABLE();
};
