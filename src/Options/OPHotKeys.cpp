/*
 * Builds the Hot keys page, loads the stored system-wide hot key into the key field and the Win
 * box, and on OK registers and stores a changed key through the main window. Load keeps the stored
 * key and modifiers so that Save can tell whether anything changed. A bound handler keeps the
 * field told whether Win is ticked, and Save adds the Win bit to the modifiers the field reports.
 * A new key is stored only once the main window registers it; when that fails, the old key is
 * registered again if it is a valid combination.
 */
#include "Options/OPHotKeys.h"

#include "MainFrame.h"
#include "Utility/MyHotKeyControlWrapper.h"

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

wxIMPLEMENT_CLASS(COPHotKeys, wxPanel);

wxBEGIN_EVENT_TABLE(COPHotKeys, wxPanel)
wxEND_EVENT_TABLE()

namespace
{
// Width in pixels at which the page's explanatory texts wrap.
const int kWrapWidth = 350;

wxStaticText* WrappedText(wxWindow* parent, const wxString& text)
{
    auto* label = new wxStaticText(parent, wxID_STATIC, text);
    label->Wrap(kWrapWidth);
    return label;
}
} // namespace

COPHotKeys::COPHotKeys(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       long style)
{
    Create(parent, id, pos, size, style);
}

bool COPHotKeys::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                        long style)
{
    wxPanel::Create(parent, id, pos, size, style, "panel");
    CreateControls();
    Centre(wxBOTH);
    return true;
}

void COPHotKeys::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    sizer->AddStretchSpacer(2);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Hot key"));
    sizer->Add(box, 0, wxEXPAND | wxALL, 5);
    sizer->AddStretchSpacer(4);

    box->Add(WrappedText(this, _("Open Tarnwick window:")), 0, wxEXPAND | wxALL, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    box->Add(row, 1, wxEXPAND | wxALL, 10);
    row->AddStretchSpacer(1);
    // The Windows key is the Super key here; the label is the program's own.
    winCheck = new wxCheckBox(this, ID_WIN, "&Win + ", wxDefaultPosition, wxDefaultSize, 0);
    winCheck->SetValue(false);
    row->Add(winCheck, 0, wxEXPAND | wxALL, 0);
    // The height the theme needs for a text field.
    hotKeyField = new CMyHotKeyControlWrapper(this, wxID_ANY, wxDefaultPosition,
                                              wxSize(120, -1), 0, wxEmptyString);
    row->Add(hotKeyField, 0, wxALL, 5);
    row->AddStretchSpacer(1);
    // With the Windows key any key makes a combination.
    winCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        hotKeyField->SetWithWinKey(event.IsChecked());
        // Skip lets the check box event go on to any other handler.
        event.Skip();
    });
    box->Add(WrappedText(this, _("This is system-wide Hot Key. You can press it any time in order "
                                 "to bring program to screen if the program is running")),
             0, wxEXPAND | wxALL, 10);

    Load();
}

void COPHotKeys::Load()
{
    wxConfigBase* config = wxConfigBase::Get();
    // Without stored values the key code defaults to 83 and the modifiers to Alt; the stored longs
    // are cut to 16 bits.
    hotKey = static_cast<std::uint16_t>(config->ReadLong("/Options/HotKey", 83));
    hotKeyModifiers = static_cast<std::uint16_t>(config->ReadLong("/Options/HotKeyVK", kHotKeyAlt));
    hotKeyField->SetHotKey(hotKey, hotKeyModifiers);
    // SetValue sends no check box event, so the bound handler does not run and the field is told
    // about the Win key directly below.
    winCheck->SetValue(hotKeyModifiers & kHotKeyWin);
    hotKeyField->SetWithWinKey(winCheck->GetValue());
}

void COPHotKeys::Save()
{
    std::uint16_t keyCode = 0;
    std::uint16_t modifiers = 0;
    hotKeyField->GetHotKey(keyCode, modifiers);
    if (winCheck->GetValue())
        modifiers |= kHotKeyWin;
    // An unchanged key, or no main window to register with, leaves both the registration and the
    // configuration as they are.
    if ((keyCode == hotKey && modifiers == hotKeyModifiers) || !theMainFrame)
        return;
    if (!IsHotKeyCombination(keyCode, modifiers)) {
        // "Win + " unticked under a key that needs it: the old key stays.
        wxLogError("%s", NoHotKeyCombinationText(keyCode, modifiers));
        return;
    }
    // The old registration is dropped before the new one is tried, so the two are never held at
    // once.
    theMainFrame->UnregisterMainHotKey();
    // Stored only after a successful registration, so the configuration never names a key the main
    // window failed to take.
    if (theMainFrame->RegisterMainHotKey(modifiers, keyCode)) {
        wxConfigBase::Get()->Write("/Options/HotKey", static_cast<long>(keyCode));
        wxConfigBase::Get()->Write("/Options/HotKeyVK", static_cast<long>(modifiers));
    } else if (IsHotKeyCombination(hotKey, hotKeyModifiers)) {
        // The old key keeps working; one that was never registered stays so.
        theMainFrame->RegisterMainHotKey(hotKeyModifiers, hotKey);
    }
}
