/*
 * Runs the Sort command's options dialog. Create records whether sub-notes exist, builds two radio
 * groups (target and key) and three check boxes, then LoadSettings fills them from the global
 * settings store, which it never creates. The getters turn radio states into numbers, with 0 as
 * the fallback. The setters ignore numbers they do not know. Only OK writes the choices back
 * through SaveSettings; Cancel goes by the dialog's default handling and saves nothing.
 */
#include "Gui/SortOptionsDlg.h"

#include "Gui/DialogSetup.h"
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace
{
// Absolute paths in the settings store. Target and SortBy are stored as numbers, the rest as
// booleans.
const char* const kTargetKey = "/Options/SortOptions/Target";
const char* const kSortByKey = "/Options/SortOptions/SortBy";
const char* const kRecursiveKey = "/Options/SortOptions/Recursive";
const char* const kFolderFirstKey = "/Options/SortOptions/FolderFirst";
const char* const kDescendingKey = "/Options/SortOptions/Descending";
} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CSortOptionsDlg, wxDialog);

// Only OK is handled here; Cancel closes the dialog without touching the settings.
wxBEGIN_EVENT_TABLE(CSortOptionsDlg, wxDialog)
    EVT_BUTTON(wxID_OK, CSortOptionsDlg::OnOkClick)
wxEND_EVENT_TABLE()

CSortOptionsDlg::CSortOptionsDlg(wxWindow* parent, bool hasSubNotes, wxWindowID id,
                                 const wxString& caption, const wxPoint& pos, const wxSize& size,
                                 long style)
{
    Create(parent, hasSubNotes, id, caption, pos, size, style);
}

bool CSortOptionsDlg::Create(wxWindow* parent, bool hasSubNotes, wxWindowID id,
                             const wxString& caption, const wxPoint& pos, const wxSize& size,
                             long style)
{
    // Stored before Create runs, because LoadSettings reads it right after the controls exist.
    this->hasSubNotes = hasSubNotes;
    DialogSetup::Create(*this, parent, id, caption, pos, size, style,
                        [this] { CreateControls(); });
    // Must follow control creation, because LoadSettings dereferences every control pointer.
    LoadSettings();
    return true;
}

void CSortOptionsDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    top->Add(boxes, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* targetBox = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Target:")), wxVERTICAL);
    boxes->Add(targetBox, 1, wxEXPAND | wxALL, 8);
    targetBox->Add(5, 10, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // wxRB_GROUP starts a group: the two target radios form one group, and nameRadio starts the
    // three-member key group.
    currentLevelRadio = new wxRadioButton(this, ID_CURRENT_LEVEL, _("&Notes at the current level"),
                                          wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    currentLevelRadio->SetValue(false);
    targetBox->Add(currentLevelRadio, 0, wxALL, 5);
    subNotesRadio = new wxRadioButton(this, ID_SUB_NOTES, _("S&ub-notes of the current item"));
    subNotesRadio->SetValue(false);
    targetBox->Add(subNotesRadio, 0, wxALL, 5);
    targetBox->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    recursiveCheckBox = new wxCheckBox(this, ID_RECURSIVE, _("&Recursive processing"));
    recursiveCheckBox->SetValue(false);
    targetBox->Add(recursiveCheckBox, 0, wxALL, 5);
    // A 200-pixel spacer with proportion 1 sets the box's least width and takes up any spare
    // height.
    targetBox->Add(200, 5, 1, wxEXPAND | wxALL, 5);

    auto* keyBox = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Sort by:")), wxVERTICAL);
    // Borders on only three sides: the target box already has an 8-pixel border on its right.
    boxes->Add(keyBox, 1, wxALIGN_CENTER_VERTICAL | wxTOP | wxRIGHT | wxBOTTOM, 8);
    nameRadio = new wxRadioButton(this, ID_BY_NAME, _("&Name"), wxDefaultPosition, wxDefaultSize,
                                  wxRB_GROUP);
    nameRadio->SetValue(false);
    keyBox->Add(nameRadio, 0, wxALL, 5);
    creationRadio = new wxRadioButton(this, ID_BY_CREATION, _("&Creation time"));
    creationRadio->SetValue(false);
    keyBox->Add(creationRadio, 0, wxALL, 5);
    modificationRadio = new wxRadioButton(this, ID_BY_MODIFICATION, _("&Last modification date"));
    modificationRadio->SetValue(false);
    keyBox->Add(modificationRadio, 0, wxALL, 5);
    keyBox->Add(200, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    folderFirstCheckBox = new wxCheckBox(this, ID_FOLDER_FIRST, _("&Folder first"));
    folderFirstCheckBox->SetValue(false);
    keyBox->Add(folderFirstCheckBox, 0, wxALL, 5);
    descendingCheckBox = new wxCheckBox(this, ID_DESCENDING, _("&Descending order"));
    descendingCheckBox->SetValue(false);
    keyBox->Add(descendingCheckBox, 0, wxALL, 5);

    top->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 3);
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
}

// With neither radio reporting a selection, the current level (0) is returned.
int CSortOptionsDlg::GetTarget() const
{
    if (currentLevelRadio->GetValue())
        return 0;
    return subNotesRadio->GetValue() ? 1 : 0;
}

// Values other than 0 and 1 leave the radios as they are.
void CSortOptionsDlg::SetTarget(int target)
{
    if (target == 0)
        currentLevelRadio->SetValue(true);
    else if (target == 1)
        subNotesRadio->SetValue(true);
}

// Mirrors SetSortBy's mapping: 0 name, 1 creation, 2 modification, with 0 when no radio is
// selected.
int CSortOptionsDlg::GetSortBy() const
{
    if (nameRadio->GetValue())
        return 0;
    if (creationRadio->GetValue())
        return 1;
    return modificationRadio->GetValue() ? 2 : 0;
}

void CSortOptionsDlg::SetSortBy(int sortBy)
{
    wxRadioButton* const radios[] = {nameRadio, creationRadio, modificationRadio};
    // The range check keeps a bad stored number, such as 7, from indexing past the three radios.
    if (sortBy >= 0 && sortBy < 3)
        radios[sortBy]->SetValue(true);
}

bool CSortOptionsDlg::IsRecursive() const { return recursiveCheckBox->GetValue(); }
bool CSortOptionsDlg::IsFolderFirst() const { return folderFirstCheckBox->GetValue(); }
bool CSortOptionsDlg::IsDescending() const { return descendingCheckBox->GetValue(); }

void CSortOptionsDlg::LoadSettings()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    // Without children, the sub-notes choice is disabled and never selected.
    subNotesRadio->Enable(hasSubNotes);
    // A stored target of 1 is replaced by 0 when there are no sub-notes, so a disabled radio is
    // never selected. The same happens when no settings store exists.
    const long target = hasSubNotes && config ? config->ReadLong(kTargetKey, 0) : 0;
    SetTarget(static_cast<int>(target));
    // Without a store only the target is set; the key and the check boxes keep their construction
    // state.
    if (!config)
        return;
    SetSortBy(static_cast<int>(config->ReadLong(kSortByKey, 0)));
    recursiveCheckBox->SetValue(config->ReadBool(kRecursiveKey, false));
    folderFirstCheckBox->SetValue(config->ReadBool(kFolderFirstKey, false));
    descendingCheckBox->SetValue(config->ReadBool(kDescendingKey, false));
}

void CSortOptionsDlg::SaveSettings()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    // When the sub-notes radio is disabled, GetTarget returns 0, so 0 is what gets stored.
    config->Write(kTargetKey, static_cast<long>(GetTarget()));
    config->Write(kSortByKey, static_cast<long>(GetSortBy()));
    config->Write(kRecursiveKey, IsRecursive());
    config->Write(kFolderFirstKey, IsFolderFirst());
    config->Write(kDescendingKey, IsDescending());
}

void CSortOptionsDlg::OnOkClick(wxCommandEvent& event)
{
    // Saved before the default handling ends the dialog, so the caller and the next opening both
    // see the choices.
    SaveSettings();
    event.Skip(); // the toolkit's own OK handling ends the dialog
}
