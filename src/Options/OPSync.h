// The Synchronize page of the options: the synchronization folder (in portable
// mode optionally relative to the program folder), the backup before a pull,
// and the name under which this computer signs its pushes.
#pragma once

#include <wx/panel.h>

class wxCheckBox;
class wxTextCtrl;

class COPSync : public wxPanel
{
public:
    COPSync(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);

    void Load();
    void Save();

    enum
    {
        ID_FOLDER = 10001,
        ID_OPEN_FOLDER = 10002,
        ID_BROWSE_FOLDER = 10003,
        ID_BACKUP_BEFORE_PULL = 10004,
        ID_USE_RELATIVE_PATH = 10005,
        ID_INSTANCE_NAME = 10006,
    };

private:
    void CreateControls();

    void OnBrowseFolderClick(wxCommandEvent& event);
    void OnOpenFolderClick(wxCommandEvent& event);
    void OnUseRelativePathCheckbox(wxCommandEvent& event);

    wxTextCtrl* folderText = nullptr;
    wxTextCtrl* instanceNameText = nullptr;
    wxCheckBox* backupBeforePullCheck = nullptr;
    /// Only in portable mode.
    wxCheckBox* useRelativePathCheck = nullptr;

    wxDECLARE_CLASS(COPSync);
    wxDECLARE_EVENT_TABLE();
};
