// The small modal dialog of the New note command: the user names the new note
// and chooses whether it goes first or last and whether it is a child of the
// selected note. The choice of place is remembered in the settings at once.
#pragma once

#include <wx/dialog.h>

class wxCheckBox;
class wxTextCtrl;

class AddNoteDlg : public wxDialog
{
public:
    enum
    {
        ID_DIALOG = 10000,
        ID_NAME = 10001,
        ID_AS_CHILD = 10002,
        ID_AT_TOP = 10003,
    };

    /// Proposes `defaultName` (selected, so typing replaces it); `asChild`
    /// presets the add-as-child box.
    AddNoteDlg(wxWindow* parent, const wxString& defaultName, bool asChild);

    /// After OK: the name as typed (not trimmed; it may be empty).
    const wxString& GetNoteName() const { return noteName; }
    /// After OK: the add-as-child box.
    bool IsAsChild() const { return asChild; }
    /// After OK: the add-to-top box.
    bool IsAtTop() const { return atTop; }

private:
    void CreateControls();
    void OnOkClick(wxCommandEvent& event);

    wxTextCtrl* nameText = nullptr;
    wxCheckBox* asChildCheckBox = nullptr;
    wxCheckBox* atTopCheckBox = nullptr;
    wxString noteName;
    bool asChild = false;
    bool atTop = false;
    /// /Options/DefaultPlaceForNewNoteAtTop as read: written only when changed.
    bool atTopLoaded = false;

    wxDECLARE_EVENT_TABLE();
};
