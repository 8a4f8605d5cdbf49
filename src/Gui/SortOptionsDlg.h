// The modal dialog of the Sort command: which notes to sort (the current level
// or the sub-notes of the current item), by which key, recursively or not,
// folders first or not, ascending or descending. The choices are remembered
// in the settings group /Options/SortOptions/.
#pragma once

#include <wx/dialog.h>

class wxCheckBox;
class wxRadioButton;

class CSortOptionsDlg : public wxDialog
{
public:
    enum
    {
        ID_DIALOG = 10011,
        ID_CURRENT_LEVEL = 10012,
        ID_SUB_NOTES = 10013,
        ID_RECURSIVE = 10015,
        ID_BY_NAME = 10016,
        ID_BY_CREATION = 10017,
        ID_BY_MODIFICATION = 10018,
        ID_FOLDER_FIRST = 10019,
        ID_DESCENDING = 10020,
    };

    CSortOptionsDlg() = default;
    /// `hasSubNotes`: the current item has children, so its sub-notes may
    /// be chosen.
    CSortOptionsDlg(wxWindow* parent, bool hasSubNotes, wxWindowID id, const wxString& caption,
                    const wxPoint& pos, const wxSize& size, long style);

    bool Create(wxWindow* parent, bool hasSubNotes, wxWindowID id, const wxString& caption,
                const wxPoint& pos, const wxSize& size, long style);

    /// 0: the notes at the current level, 1: the sub-notes of the current item.
    int GetTarget() const;
    void SetTarget(int target);
    /// A CMyTWTreeCtrl::SortBy value: 0 name, 1 creation, 2 modification.
    int GetSortBy() const;
    void SetSortBy(int sortBy);
    bool IsRecursive() const;
    bool IsFolderFirst() const;
    bool IsDescending() const;

    void LoadSettings();
    /// Writes the choices; the settings reach the file at the next flush.
    void SaveSettings();

private:
    void CreateControls();
    void OnOkClick(wxCommandEvent& event);

    bool hasSubNotes = false;
    wxRadioButton* currentLevelRadio = nullptr;
    wxRadioButton* subNotesRadio = nullptr;
    wxCheckBox* recursiveCheckBox = nullptr;
    wxRadioButton* nameRadio = nullptr;
    wxRadioButton* creationRadio = nullptr;
    wxRadioButton* modificationRadio = nullptr;
    wxCheckBox* folderFirstCheckBox = nullptr;
    wxCheckBox* descendingCheckBox = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CSortOptionsDlg);
    wxDECLARE_EVENT_TABLE();
};
