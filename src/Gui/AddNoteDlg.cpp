/*
 * Builds the New note dialog, prefilled with the proposed name and the stored add-to-top choice.
 * On OK it copies the controls' values into members that the caller reads afterwards. The stored
 * choice is read once in the constructor into atTopLoaded. That value both seeds the checkbox and
 * later decides whether the settings need writing.
 */
#include "Gui/AddNoteDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
const char* const kAtTopKey = "/Options/DefaultPlaceForNewNoteAtTop";
// The default name is selected up to this many characters.
const long kSelectedNameLength = 100;
} // namespace

wxBEGIN_EVENT_TABLE(AddNoteDlg, wxDialog)
    EVT_BUTTON(wxID_OK, AddNoteDlg::OnOkClick)
wxEND_EVENT_TABLE()

AddNoteDlg::AddNoteDlg(wxWindow* parent, const wxString& defaultName, bool asChild)
    : noteName(defaultName), asChild(asChild)
{
    // The style is set before Create so that it holds from the start: command events from the
    // dialog's controls stop at the dialog instead of travelling on to the parent.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, ID_DIALOG, _("New note"), wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxCLOSE_BOX | wxTAB_TRAVERSAL, "dialog");
    // Without a settings object, or without the key, new notes default to the bottom (false).
    if (wxConfigBase* config = wxConfigBase::Get(false))
        atTopLoaded = config->ReadBool(kAtTopKey, false);
    atTop = atTopLoaded;
    CreateControls();
    Centre(wxBOTH);
    // This needs nameText, so it must follow CreateControls. It selects the proposed name so that
    // typing replaces it.
    nameText->SetSelection(0, kSelectedNameLength);
}

void AddNoteDlg::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    sizer->Add(new wxStaticText(this, wxID_STATIC, _("Enter name of new note")), 0,
               wxEXPAND | wxALL, 10);
    // The name field is 300 pixels wide, with the platform's default height.
    nameText = new wxTextCtrl(this, ID_NAME, noteName, wxDefaultPosition, wxSize(300, -1));
    sizer->Add(nameText, 0, wxEXPAND | wxLEFT | wxRIGHT, 15);
    // Above the child box, though its id is the higher one.
    atTopCheckBox = new wxCheckBox(this, ID_AT_TOP, _("Add to &top"));
    atTopCheckBox->SetValue(atTopLoaded);
    sizer->Add(atTopCheckBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 15);
    asChildCheckBox = new wxCheckBox(this, ID_AS_CHILD, _("Add as &child note"));
    asChildCheckBox->SetValue(asChild);
    sizer->Add(asChildCheckBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 15);
    if (wxSizer* buttons = CreateButtonSizer(wxOK | wxCANCEL))
        sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    // Focus starts in the name field, so typing at once replaces the selected default name.
    nameText->SetFocus();
    sizer->SetSizeHints(this);
}

void AddNoteDlg::OnOkClick(wxCommandEvent& /*event*/)
{
    noteName = nameText->GetValue();
    asChild = asChildCheckBox->GetValue();
    atTop = atTopCheckBox->GetValue();
    // The settings are written only when the box differs from what was read, then flushed so the
    // choice reaches storage at once.
    if (atTop != atTopLoaded) {
        if (wxConfigBase* config = wxConfigBase::Get(false)) {
            config->Write(kAtTopKey, atTop);
            config->Flush();
        }
    }
    // The members are filled before the dialog ends, so the getters see the final values. Cancel
    // does not pass through here, so the settings stay untouched.
    EndModal(wxID_OK);
}
