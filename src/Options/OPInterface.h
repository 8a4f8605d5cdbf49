// The Interface page of the options: in one property grid, the toolbar mode
// (shown from the next start), and the font and colours of the note editor and
// of the notes tree, which the main window applies as soon as OK is pressed.
#pragma once

#include <wx/panel.h>

class wxPropertyGridManager;
class wxPropertyGridPage;

class COPInterface : public wxPanel
{
public:
    COPInterface() = default;
    COPInterface(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                 long style);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);

    void Load();
    /// Stores every value and re-applies fonts and colours; nothing when the
    /// grid is untouched.
    void Save();

    wxPropertyGridManager* propertyGrid = nullptr;
    wxPropertyGridPage* page = nullptr;

    enum
    {
        ID_PROPERTY_GRID = 1
    };

private:
    void CreateControls();

    wxDECLARE_DYNAMIC_CLASS(COPInterface);
    wxDECLARE_EVENT_TABLE();
};
