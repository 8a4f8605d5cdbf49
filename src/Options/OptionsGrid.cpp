#include "Options/OptionsGrid.h"

#include "Utility/begutils.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

namespace OptionsGrid
{
namespace
{
const int kDescriptionHeight = 80;
// What the options dialog needs beside a page: its page tree and margins.
const int kRoomBesidePage = 320;

// The widest text of column `column` (0 labels, 1 values), indent, colour
// swatch and padding included; the parts of a font count, shown when the
// font is opened.
int WidestInColumn(wxPropertyGridPage& page, unsigned int column)
{
    int widest = 0;
    for (wxPropertyGridIterator it = page.GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) {
        if (!(*it)->IsCategory())
            widest = std::max(widest, page.GetColumnFullWidth(*it, column));
    }
    return widest;
}

// The splitter where every label is whole. The grid's own "as far left as
// the labels allow" stops short of the widest label; it is asked first all
// the same, since only then does the grid stop pulling its splitter back to
// the middle.
void KeepLabelsWhole(wxPropertyGridPage& page)
{
    wxPropertyGrid* grid = page.GetGrid();
    grid->SetSplitterLeft(true);
    grid->SetSplitterPosition(WidestInColumn(page, 0) + grid->GetMarginWidth());
}
} // namespace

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

void FitColumns(wxPropertyGridManager* grid, wxPropertyGridPage* gridPage)
{
    wxPropertyGrid* inner = grid->GetGrid();
    // Margin, labels, values, and a scroll bar should the rows need one.
    const int wanted = inner->GetMarginWidth() + WidestInColumn(*gridPage, 0) +
                       WidestInColumn(*gridPage, 1) +
                       wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, inner);
    const int screen = BegUtils::WorkAreaOf(grid).GetWidth() - kRoomBesidePage;
    grid->SetMinSize(wxSize(std::max(grid->GetMinSize().GetWidth(), std::min(wanted, screen)),
                            grid->GetMinSize().GetHeight()));
    // Not in the middle, where it would cut the labels: where they end, each
    // time the grid has its width.
    inner->Bind(wxEVT_SIZE, [grid, gridPage](wxSizeEvent& event) {
        event.Skip();
        grid->CallAfter([gridPage] { KeepLabelsWhole(*gridPage); });
    });
    KeepLabelsWhole(*gridPage);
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
