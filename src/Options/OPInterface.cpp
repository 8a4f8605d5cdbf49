/*
 * Builds the Interface options page as one property grid: a toolbar mode choice, then a Note and a
 * Notes Tree category, each with a font and two colours. Load fills the grid from the main
 * window's current values, and also from the configuration store for the tree while it follows the
 * note settings. Save writes every value back under /Options and then has the main window re-apply
 * its fonts and colours. The font rows use FontProperty, which shows the toolkit's English words
 * for font parts in the interface language. CreateControls must have built the grid and set page
 * before Load or Save runs.
 */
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
    // Any colour whose IsOk is false, such as a default-constructed one the window has not set
    // yet, gives way to the fallback.
    return colour.IsOk() ? colour : fallback;
}

// Reads a colour row by its property name and returns it as an HTML hex string such as #FF0000;
// Load reads the tree colours back in this form, with #000000 or #FFFFFF when the key is absent.
wxString HtmlColour(wxPropertyGridPage& page, const char* name)
{
    return OptionsGrid::ColourOf(page.GetPropertyValue(name)).GetAsString(wxC2S_HTML_SYNTAX);
}

// The toolkit's words for a font's style, weight and family, which it
// offers in English only.
const char* const kFontWords[] = {
    wxTRANSLATE("Normal"),     wxTRANSLATE("Slant"),     wxTRANSLATE("Italic"),
    wxTRANSLATE("Thin"),       wxTRANSLATE("ExtraLight"), wxTRANSLATE("Light"),
    wxTRANSLATE("Medium"),     wxTRANSLATE("SemiBold"),  wxTRANSLATE("Bold"),
    wxTRANSLATE("ExtraBold"),  wxTRANSLATE("Heavy"),     wxTRANSLATE("ExtraHeavy"),
    wxTRANSLATE("Default"),    wxTRANSLATE("Decorative"), wxTRANSLATE("Roman"),
    wxTRANSLATE("Script"),     wxTRANSLATE("Swiss"),     wxTRANSLATE("Modern"),
    wxTRANSLATE("Teletype"),   wxTRANSLATE("Unknown")};

/// `word` in the interface language when it is one of kFontWords; else as it
/// is (a font's name, or a word of a newer toolkit).
wxString FontWord(const wxString& word)
{
    // wxTRANSLATE only marks these strings for the catalogue, so the translation happens here at
    // lookup: "Bold" comes back translated, while a face name such as "Arial" matches no entry and
    // is returned unchanged.
    for (const char* known : kFontWords)
        if (word == known)
            return wxGetTranslation(known);
    return word;
}

// A font in the interface language: the choices of its parts, and its one-
// line description, which the toolkit writes with an untranslated "Not "
// before the label of a part that is off.
class FontProperty : public wxFontProperty
{
public:
    // Starts from a default wxFont, which Load later replaces. The base constructor has already
    // made the font's child parts, so their choice lists can be translated here.
    FontProperty(const wxString& label, const wxString& name) : wxFontProperty(label, name, wxFont())
    {
        for (unsigned int i = 0; i < GetChildCount(); ++i)
            TranslateChoices(*Item(i));
    }

    // The passed value is ignored and the text is rebuilt from the children's current values, so
    // the collapsed row reads in the interface language.
    wxString ValueToString(wxVariant& /*value*/, int argFlags) const override
    {
        // Part by part, as the toolkit composes it from the parts' values.
        wxString text;
        for (unsigned int i = 0; i < GetChildCount(); ++i) {
            const wxPGProperty& part = *Item(i);
            wxVariant value = part.GetValue();
            if (i > 0)
                text << "; ";
            // An underline that is on shows its own label; one that is off shows a translated "Not
            // underlined" in place of the toolkit's untranslated "Not " prefix.
            if (value.GetType() == wxPG_VARIANT_TYPE_BOOL) // the underline, its one switch
                text << (value.GetBool() ? part.GetLabel() : _("Not underlined"));
            else
                text << part.ValueToString(value, argFlags | wxPG_COMPOSITE_FRAGMENT);
        }
        return text;
    }

private:
    static void TranslateChoices(wxPGProperty& part)
    {
        // Parts without a choice list, such as the size or the face name, have invalid choices and
        // are left as they are.
        const wxPGChoices& english = part.GetChoices();
        if (!english.IsOk())
            return;
        wxPGChoices translated;
        bool changed = false;
        // Each label is copied together with its value, so the value a choice stores stays the
        // same and only its shown text changes.
        for (unsigned int i = 0; i < english.GetCount(); ++i) {
            const wxString label = FontWord(english.GetLabel(i));
            changed = changed || label != english.GetLabel(i);
            translated.Add(label, english.GetValue(i));
        }
        // The list is replaced only when at least one label was translated; with an English
        // interface the toolkit's own list stays in place.
        if (changed)
            part.SetChoices(translated);
    }
};

wxString FontDescription(wxPropertyGridPage& page, const char* name)
{
    // Fills a font from the row's variant and returns its native description string; Load reads
    // the tree font back from this form through ReadFontFromConfig.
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
    // Adds the grid to the sizer with a 2-pixel border and sets page to its single page; page must
    // be set before any property is appended to it.
    propertyGrid = OptionsGrid::Create(this, ID_PROPERTY_GRID, sizer, 2, page);

    wxPGChoices toolbarChoices;
    toolbarChoices.Add(_("No toolbar"), 0);
    toolbarChoices.Add(_("Small icons"), 1);
    toolbarChoices.Add(_("Big icons"), 2);
    wxPGProperty* root = page->GetRoot();
    wxPGProperty* toolbar = page->AppendIn(
        root, new wxEnumProperty(_("Toolbar settings"), "ToolbarSettings", toolbarChoices, 0));
    page->SetPropertyHelpString(toolbar, _("You need restart program after change this option"));
    // Selecting this row at start gives the grid a chosen row, whose help text (the restart note)
    // appears in the description box.
    propertyGrid->GetGrid()->SelectProperty(toolbar, true);

    const wxString note = _("Note");
    wxPGProperty* noteCategory = page->AppendIn(root, new wxPropertyCategory(note, note));
    page->AppendIn(noteCategory, new FontProperty(_("Font"), "NoteFont"));
    // Black is only the constructor's placeholder; Load sets the colour that is shown.
    page->AppendIn(noteCategory, new wxColourProperty(_("Text color"), "NoteFgColour", *wxBLACK));
    page->AppendIn(noteCategory,
                   new wxColourProperty(_("Background color"), "NoteBgColour", *wxBLACK));

    const wxString tree = _("Notes Tree");
    wxPGProperty* treeCategory = page->AppendIn(root, new wxPropertyCategory(tree, tree));
    // On by default, matching the default Load uses when the store has no such key.
    page->AppendIn(treeCategory,
                   new wxBoolProperty(_("Use Note settings"), "UseNoteFontColorForTree", true));
    page->AppendIn(treeCategory, new FontProperty(_("Font"), "TreeFont"));
    page->AppendIn(treeCategory, new wxColourProperty(_("Text color"), "TreeFgColour", *wxBLACK));
    page->AppendIn(treeCategory,
                   new wxColourProperty(_("Background color"), "TreeBgColour", *wxBLACK));

    // The order matters. Finish adds the description box, then Load fills in the values, and
    // FitColumns measures the widest label and value last, so that the loaded font texts count in
    // the width.
    OptionsGrid::Finish(this, propertyGrid, page);
    Load();
    OptionsGrid::FitColumns(propertyGrid, page);
}

void COPInterface::Load()
{
    // Without a main window there are no current values, so the grid keeps its placeholders.
    if (!theMainFrame)
        return;
    const MainFrame& frame = *theMainFrame;
    // A mode stored out of range (edited by hand) shows as the nearest one.
    page->SetPropertyValue("ToolbarSettings", std::clamp(frame.toolbarSettings, 0, 2));
    // A font that is not valid, because none has been set yet, shows as the system's normal font
    // rather than as an empty row.
    wxVariant font;
    font << (frame.noteFont.IsOk() ? frame.noteFont : *wxNORMAL_FONT);
    page->SetPropertyValue("NoteFont", font);
    // One variant serves all four colour rows; each << replaces its content before the row is set.
    wxVariant colour;
    colour << OrDefault(frame.noteForegroundColour, *wxBLACK);
    page->SetPropertyValue("NoteFgColour", colour);
    colour << OrDefault(frame.noteBackgroundColour, *wxWHITE);
    page->SetPropertyValue("NoteBgColour", colour);

    wxConfigBase* config = wxConfigBase::Get();
    // This is read from the store, not from the main window, and is on when the key is absent.
    const bool follow = config->ReadBool("/Options/UseNoteFontColorForTree", true);
    page->SetPropertyValue("UseNoteFontColorForTree", follow);
    wxFont treeFont;
    if (follow) {
        // The window's tree members hold the note values: the tree's own
        // settings come from the store.
        treeFont = BegUtils::ReadFontFromConfig("/Options/TreeFont");
        // The colours are hex strings as Save writes them, giving black text on white when the
        // keys are absent.
        page->SetPropertyValueString("TreeFgColour",
                                     config->Read("/Options/TreeForegroundColour", "#000000"));
        page->SetPropertyValueString("TreeBgColour",
                                     config->Read("/Options/TreeBackgroundColour", "#FFFFFF"));
    } else {
        // When the tree does not follow the note, the window's tree members hold the tree's own
        // values.
        treeFont = frame.treeFont;
        colour << OrDefault(frame.treeForegroundColour, *wxBLACK);
        page->SetPropertyValue("TreeFgColour", colour);
        colour << OrDefault(frame.treeBackgroundColour, *wxWHITE);
        page->SetPropertyValue("TreeBgColour", colour);
    }
    // The font variant is reused here; a tree font that is not valid, for example from a missing
    // key, shows as the normal font.
    font << (treeFont.IsOk() ? treeFont : *wxNORMAL_FONT);
    page->SetPropertyValue("TreeFont", font);
}

void COPInterface::Save()
{
    // When no row has changed since the grid was filled, nothing is written and the fonts are not
    // re-applied.
    if (!propertyGrid->IsAnyModified() || !theMainFrame)
        return;
    wxConfigBase* config = wxConfigBase::Get();
    // The mode is set on the window as well as in the store, though the help text says the toolbar
    // itself changes only after a restart.
    theMainFrame->toolbarSettings = page->GetPropertyValueAsLong("ToolbarSettings");
    config->Write("/Options/ToolbarSettings", static_cast<long>(theMainFrame->toolbarSettings));
    // The note values go under the plain Font and colour keys. The tree keys are written whatever
    // the check box says, so the tree's own choices are kept while it follows the note.
    config->Write("/Options/Font", FontDescription(*page, "NoteFont"));
    config->Write("/Options/ForegroundColour", HtmlColour(*page, "NoteFgColour"));
    config->Write("/Options/BackgroundColour", HtmlColour(*page, "NoteBgColour"));
    config->Write("/Options/UseNoteFontColorForTree",
                  page->GetPropertyValueAsBool("UseNoteFontColorForTree"));
    config->Write("/Options/TreeFont", FontDescription(*page, "TreeFont"));
    config->Write("/Options/TreeForegroundColour", HtmlColour(*page, "TreeFgColour"));
    config->Write("/Options/TreeBackgroundColour", HtmlColour(*page, "TreeBgColour"));
    // Called once, after every key has been written.
    theMainFrame->ApplyFontsAndColours();
}
