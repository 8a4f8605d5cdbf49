#include "Options/OPInterface.h"

#include "MainFrame.h"
#include "Options/OptionsGrid.h"
#include "Utility/begutils.h"

#include <wx/config.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(COPInterface, wxPanel);

wxBEGIN_EVENT_TABLE(COPInterface, wxPanel)
wxEND_EVENT_TABLE()

namespace
{
// A colour in use, or the given one when the main window has none yet.
wxColour OrDefault(const wxColour& colour, const wxColour& fallback)
{
    return colour.IsOk() ? colour : fallback;
}

wxString HtmlColour(wxPropertyGridPage& page, const char* name)
{
    return OptionsGrid::ColourOf(page.GetPropertyValue(name)).GetAsString(wxC2S_HTML_SYNTAX);
}

wxString FontDescription(wxPropertyGridPage& page, const char* name)
{
    wxFont font;
    font << page.GetPropertyValue(name);
    return font.GetNativeFontInfoDesc();
}
} // namespace

COPInterface::COPInterface(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                           const wxSize& size, long style)
{
    Create(parent, id, pos, size, style);
}

bool COPInterface::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                          long style)
{
    wxPanel::Create(parent, id, pos, size, style, "panel");
    CreateControls();
    Centre(wxBOTH);
    return true;
}

void COPInterface::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    propertyGrid = OptionsGrid::Create(this, ID_PROPERTY_GRID, sizer, 2, page);

    wxPGChoices toolbarChoices;
    toolbarChoices.Add(_("No toolbar"), 0);
    toolbarChoices.Add(_("Small icons"), 1);
    toolbarChoices.Add(_("Big icons"), 2);
    wxPGProperty* root = page->GetRoot();
    wxPGProperty* toolbar = page->AppendIn(
        root, new wxEnumProperty(_("Toolbar settings"), "ToolbarSettings", toolbarChoices, 0));
    page->SetPropertyHelpString(toolbar, _("You need restart program after change this option"));
    propertyGrid->GetGrid()->SelectProperty(toolbar, true);

    const wxString note = _("Note");
    wxPGProperty* noteCategory = page->AppendIn(root, new wxPropertyCategory(note, note));
    page->AppendIn(noteCategory, new wxFontProperty(_("Font"), "NoteFont", wxFont()));
    page->AppendIn(noteCategory, new wxColourProperty(_("Text color"), "NoteFgColour", *wxBLACK));
    page->AppendIn(noteCategory,
                   new wxColourProperty(_("Background color"), "NoteBgColour", *wxBLACK));

    const wxString tree = _("Notes Tree");
    wxPGProperty* treeCategory = page->AppendIn(root, new wxPropertyCategory(tree, tree));
    page->AppendIn(treeCategory,
                   new wxBoolProperty(_("Use Note settings"), "UseNoteFontColorForTree", true));
    page->AppendIn(treeCategory, new wxFontProperty(_("Font"), "TreeFont", wxFont()));
    page->AppendIn(treeCategory, new wxColourProperty(_("Text color"), "TreeFgColour", *wxBLACK));
    page->AppendIn(treeCategory,
                   new wxColourProperty(_("Background color"), "TreeBgColour", *wxBLACK));

    OptionsGrid::Finish(this, propertyGrid, page);
    Load();
    OptionsGrid::FitColumns(propertyGrid, page);
}

void COPInterface::Load()
{
    if (!theMainFrame)
        return;
    const MainFrame& frame = *theMainFrame;
    // A mode stored out of range (edited by hand) shows as the nearest one.
    page->SetPropertyValue("ToolbarSettings", std::clamp(frame.toolbarSettings, 0, 2));
    wxVariant font;
    font << (frame.noteFont.IsOk() ? frame.noteFont : *wxNORMAL_FONT);
    page->SetPropertyValue("NoteFont", font);
    wxVariant colour;
    colour << OrDefault(frame.noteForegroundColour, *wxBLACK);
    page->SetPropertyValue("NoteFgColour", colour);
    colour << OrDefault(frame.noteBackgroundColour, *wxWHITE);
    page->SetPropertyValue("NoteBgColour", colour);

    wxConfigBase* config = wxConfigBase::Get();
    const bool follow = config->ReadBool("/Options/UseNoteFontColorForTree", true);
    page->SetPropertyValue("UseNoteFontColorForTree", follow);
    wxFont treeFont;
    if (follow) {
        // The window's tree members hold the note values: the tree's own
        // settings come from the store.
        treeFont = BegUtils::ReadFontFromConfig("/Options/TreeFont");
        page->SetPropertyValueString("TreeFgColour",
                                     config->Read("/Options/TreeForegroundColour", "#000000"));
        page->SetPropertyValueString("TreeBgColour",
                                     config->Read("/Options/TreeBackgroundColour", "#FFFFFF"));
    } else {
        treeFont = frame.treeFont;
        colour << OrDefault(frame.treeForegroundColour, *wxBLACK);
        page->SetPropertyValue("TreeFgColour", colour);
        colour << OrDefault(frame.treeBackgroundColour, *wxWHITE);
        page->SetPropertyValue("TreeBgColour", colour);
    }
    font << (treeFont.IsOk() ? treeFont : *wxNORMAL_FONT);
    page->SetPropertyValue("TreeFont", font);
}

void COPInterface::Save()
{
    if (!propertyGrid->IsAnyModified() || !theMainFrame)
        return;
    wxConfigBase* config = wxConfigBase::Get();
    theMainFrame->toolbarSettings = page->GetPropertyValueAsLong("ToolbarSettings");
    config->Write("/Options/ToolbarSettings", static_cast<long>(theMainFrame->toolbarSettings));
    config->Write("/Options/Font", FontDescription(*page, "NoteFont"));
    config->Write("/Options/ForegroundColour", HtmlColour(*page, "NoteFgColour"));
    config->Write("/Options/BackgroundColour", HtmlColour(*page, "NoteBgColour"));
    config->Write("/Options/UseNoteFontColorForTree",
                  page->GetPropertyValueAsBool("UseNoteFontColorForTree"));
    config->Write("/Options/TreeFont", FontDescription(*page, "TreeFont"));
    config->Write("/Options/TreeForegroundColour", HtmlColour(*page, "TreeFgColour"));
    config->Write("/Options/TreeBackgroundColour", HtmlColour(*page, "TreeBgColour"));
    theMainFrame->ApplyFontsAndColours();
}
