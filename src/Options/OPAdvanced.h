// The Advanced page of the options: in one property grid, the template of
// new-note names, the editing and confirmation switches and the web-search
// address. Apart from the template these live in the main window's members,
// which the page changes together with their settings.
#pragma once

#include <wx/panel.h>

class wxPropertyGridManager;
class wxPropertyGridPage;

class COPAdvanced : public wxPanel
{
public:
    COPAdvanced(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);

    void Load();
    /// Writes back what the user edited; nothing when the grid is untouched.
    void Save();

    wxPropertyGridManager* propertyGrid = nullptr;
    wxPropertyGridPage* page = nullptr;

    enum
    {
        ID_PROPERTY_GRID = 10003
    };

private:
    void CreateControls();

    wxDECLARE_CLASS(COPAdvanced);
    wxDECLARE_EVENT_TABLE();
};
