#include "Options/OptionsGrid.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>

namespace OptionsGrid
{
namespace
{
const int kDescriptionHeight = 80;
}

wxPropertyGridManager* Create(wxWindow* page, int id, wxSizer* sizer, int border,
                              wxPropertyGridPage*& gridPage)
{
    auto* grid = new wxPropertyGridManager(page, id, wxDefaultPosition, wxDefaultSize,
                                           wxPG_BOLD_MODIFIED | wxPG_SPLITTER_AUTO_CENTER |
                                               wxPG_TOOLTIPS,
                                           "wxPropertyGridManager");
    sizer->Add(grid, 1, wxEXPAND | wxALL, border);
    gridPage = new wxPropertyGridPage();
    grid->AddPage("Default", wxNullBitmap, gridPage);
    return grid;
}

void Finish(wxWindow* page, wxPropertyGridManager* grid, wxPropertyGridPage* gridPage)
{
    gridPage->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
    // The description box comes once the grid has had its first size: made
    // with the grid, the toolkit would size it from a placeholder width.
    page->Layout();
    grid->SetWindowStyleFlag(grid->GetWindowStyleFlag() | wxPG_DESCRIPTION);
    // Room for a help text of a few lines; the grid keeps the rest.
    grid->SetDescBoxHeight(kDescriptionHeight);
}
wxColour ColourOf(const wxVariant& value)
{
    if (value.GetType() == "wxColourPropertyValue") {
        wxColourPropertyValue v;
        v << value;
        return v.m_colour;
    }
    wxColour colour;
    colour << value;
    return colour;
}
} // namespace OptionsGrid
