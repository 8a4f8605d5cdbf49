/*
 * Builds the Advanced options grid from two tables of switches and two string properties. Each
 * Switch ties a grid property name to a bool member of MainFrame, through a pointer to member, and
 * to a settings key, so Load and Save walk the same tables. Load fills the grid from the main
 * window's members, and the note-name template from the settings store. Save writes back only
 * values that differ and does nothing without theMainFrame. CreateControls must build every
 * property before Load, since values are set by property name.
 */
#include "Options/OPAdvanced.h"

#include "MainFrame.h"
#include "Options/OptionsGrid.h"

#include <wx/config.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>

#include <iterator>

wxIMPLEMENT_CLASS(COPAdvanced, wxPanel);

wxBEGIN_EVENT_TABLE(COPAdvanced, wxPanel)
wxEND_EVENT_TABLE()

namespace
{
// The template is the only value on this page with no main-window member: it lives in the settings
// store alone.
const char* const kNewNoteNameKey = "/Macros/NewNoteName";

// The six switches: property name, label, help text (none when empty), key.
struct Switch
{
    const char* name;
    const char* label;
    const char* help;
    const char* key;
    // Points at the main window's flag, so one table drives the grid, Load and Save.
    bool MainFrame::*member;
};

// Shown at the top level in this order; kConfirmations goes under its own category.
const Switch kEditingSwitches[] = {
    {"FillNewFromClipboard", wxTRANSLATE("Fill new note from clipboard content"),
     wxTRANSLATE("Uncheck this if you want created notes to be empty."),
     "/Options/FillNewFromClipboard", &MainFrame::fillNewFromClipboard},
    {"AllowTabInTextEditor", wxTRANSLATE("Use Tab key for pasting Tab-character"),
     wxTRANSLATE("If checked you can paste TAB character into the text editor pressing TAB and "
                 "should use SHIFT+TAB to navigate between text field and Notes Tree\nIn other "
                 "case, use TAB for navigation and CTRL+I for pasting TAB-character into text."),
     "/Options/AllowTabInTextEditor", &MainFrame::allowTabInTextEditor},
    {"HideFindDialogAfterFirstFind", wxTRANSLATE("Hide find window after a match is located"), "",
     "/Options/HideFindDialogAfterFirstFind", &MainFrame::hideFindDialogAfterFirstFind},
};

const Switch kConfirmations[] = {
    {"ConfirmationNewNote", wxTRANSLATE("Ask for new note name"), "",
     "/Options/ConfirmationNewNote", &MainFrame::confirmationNewNote},
    {"ConfirmationExit", wxTRANSLATE("Confirmation at exit"), "", "/Options/ConfirmationExit",
     &MainFrame::confirmationExit},
    {"ConfirmationPushPop", wxTRANSLATE("Message after Push and Pull"), "",
     "/Options/ConfirmationPushPop", &MainFrame::confirmationPushPop},
};

// Used when the key is absent; _() translates it each time it is read.
wxString DefaultNewNoteName() { return _("New Note %ExTime(#c)%"); }

// Labels and help were only marked by wxTRANSLATE and are translated here at run time. Each switch
// starts checked until Load sets it, and an empty help string adds no help.
void AppendSwitches(wxPropertyGridPage* page, wxPGProperty* parent, const Switch* first,
                    const Switch* last)
{
    for (const Switch* s = first; s != last; ++s) {
        wxPGProperty* p =
            page->AppendIn(parent, new wxBoolProperty(wxGetTranslation(s->label), s->name, true));
        if (*s->help)
            page->SetPropertyHelpString(p, wxGetTranslation(s->help));
    }
}

// A switch the user changed goes to the main window's member and its key.
void SaveSwitch(wxPropertyGridPage& page, const Switch& s, MainFrame& frame)
{
    // A reference into the frame, so the assignment below changes the live flag.
    bool& member = frame.*s.member;
    const bool value = page.GetPropertyValueAsBool(s.name);
    // An unchanged switch is neither assigned nor written.
    if (value == member)
        return;
    member = value;
    wxConfigBase::Get()->Write(s.key, member);
}
} // namespace

COPAdvanced::COPAdvanced(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         long style)
{
    Create(parent, id, pos, size, style);
}

bool COPAdvanced::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         long style)
{
    wxPanel::Create(parent, id, pos, size, style, "panel");
    CreateControls();
    Centre(wxBOTH);
    return true;
}

void COPAdvanced::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    // page must point at the grid's page after this call, because everything below appends to it.
    propertyGrid = OptionsGrid::Create(this, ID_PROPERTY_GRID, sizer, 7, page);

    wxPGProperty* root = page->GetRoot();
    wxPGProperty* name =
        page->AppendIn(root, new wxStringProperty(_("Default name for new note"), "NewNoteName"));
    // xgettext:no-c-format
    page->SetPropertyHelpString(name, _("You can use macros %ExTime(#c)% in order to paste current "
                                        "date and time or %ExTime(#x)% for date."));
    propertyGrid->GetGrid()->SelectProperty(name, true);

    AppendSwitches(page, root, std::begin(kEditingSwitches), std::end(kEditingSwitches));
    const wxString confirmations = _("Confirmations");
    wxPGProperty* category = page->AppendIn(root, new wxPropertyCategory(confirmations, confirmations));
    AppendSwitches(page, category, std::begin(kConfirmations), std::end(kConfirmations));
    wxPGProperty* search = page->AppendIn(
        root, new wxStringProperty(_("Url for search selected text in the web"), "SearchString"));
    page->SetPropertyHelpString(
        search, _("You can use this parameter for customize search engine for search selected "
                  "text in the web, default value is "
                  "https://duckduckgo.com/?ia=web#q={SelectedText}. {SelectedText} will be "
                  "replaced with selected text"));

    OptionsGrid::Finish(this, propertyGrid, page);
    // Load runs only once the grid is finished, since it sets properties by their names.
    Load();
    OptionsGrid::FitColumns(propertyGrid, page);
}

void COPAdvanced::Load()
{
    // Without the main window, the switches keep their initial checked state and the search
    // address stays empty; only the template is loaded.
    if (theMainFrame) {
        for (const auto* list : {&kEditingSwitches, &kConfirmations})
            for (const Switch& s : *list)
                page->SetPropertyValue(s.name, theMainFrame->*s.member);
        page->SetPropertyValue("SearchString", theMainFrame->searchString);
    }
    page->SetPropertyValue("NewNoteName",
                           wxConfigBase::Get()->Read(kNewNoteNameKey, DefaultNewNoteName()));
}

void COPAdvanced::Save()
{
    if (!propertyGrid->IsAnyModified() || !theMainFrame)
        return;
    for (const Switch& s : kEditingSwitches)
        SaveSwitch(*page, s, *theMainFrame);
    // Unlike the switches and the search address, the template is written whenever any property
    // was modified, even if it stayed the same.
    wxConfigBase::Get()->Write(kNewNoteNameKey, page->GetPropertyValueAsString("NewNoteName"));
    for (const Switch& s : kConfirmations)
        SaveSwitch(*page, s, *theMainFrame);

    const wxString search = page->GetPropertyValueAsString("SearchString");
    // Same compare-then-write rule as SaveSwitch.
    if (search != theMainFrame->searchString) {
        theMainFrame->searchString = search;
        wxConfigBase::Get()->Write("/Options/SearchString", search);
    }
}
