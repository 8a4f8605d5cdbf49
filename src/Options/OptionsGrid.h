// The property grid that the Interface and Advanced pages are built on: one
// grid page, changed values in bold, tooltips and a description box under the
// grid for the selected property's help text.
#pragma once

class wxColour;
class wxPropertyGridManager;
class wxPropertyGridPage;
class wxSizer;
class wxVariant;
class wxWindow;

namespace OptionsGrid
{
/// Makes the grid with its one page ("Default") and adds it to `sizer`.
/// Values are read and set through `gridPage`, selection through the grid
/// (GetGrid()): the manager's own property calls may still refer to the
/// placeholder page that the first added page replaced.
wxPropertyGridManager* Create(wxWindow* page, int id, wxSizer* sizer, int border,
                              wxPropertyGridPage*& gridPage);
/// Once every property is there: bool values as check boxes, and the
/// description box.
void Finish(wxWindow* page, wxPropertyGridManager* grid, wxPropertyGridPage* gridPage);
/// Once the values are loaded: the grid asks for the width its labels and
/// values need (within the screen), and its splitter stays where the
/// labels end, so that both are whole. A value longer than that (typed by
/// the user) shows whole in its editor and, hovered, in a tooltip.
void FitColumns(wxPropertyGridManager* grid, wxPropertyGridPage* gridPage);
/// The colour a colour property holds, whichever of its two value kinds.
wxColour ColourOf(const wxVariant& value);
} // namespace OptionsGrid
