// The General page of the options: the tray icon, starting into the tray,
// closing to the tray, starting with the desktop session, the automatic update
// check and the interface language of the next start.
#pragma once

#include <wx/dynarray.h>
#include <wx/panel.h>

class wxCheckBox;
class wxComboBox;

class COPGeneral : public wxPanel
{
public:
    COPGeneral(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
               long style);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);

    void Load();
    /// Applies and stores what changed; called by the dialog's OK only.
    void Save();

    /// The command line that the desktop session starts: this executable's
    /// exact path, quoted where needed, plus --portable in portable mode.
    static wxString GetAutorunCommandLine();
    /// Stores `language` as the interface language of the next starts.
    static void SaveLanguage(long language);

    enum
    {
        ID_SHOW_TRAY_ICON = 10003,
        ID_MINIMIZE_ON_RUN = 10004,
        ID_MINIMIZE_ON_CLOSE = 10005,
        ID_AUTORUN = 10006,
        ID_CHECK_UPDATES = 10007,
        ID_LANGUAGE = 10008,
    };

private:
    void Init();
    void CreateControls();
    wxCheckBox* AddCheckBox(wxSizer* sizer, int id, const wxString& label);
    void LoadLanguages();
    void SaveLanguageChoice();
    void OnLanguageSelected(wxCommandEvent& event);

    bool showIconInSystray = false;
    bool isAutorunSet = false;
    bool minimizeOnRun = false;
    wxArrayString languageNames;
    wxArrayLong languageIds;
    /// The interface language in effect when the page loaded.
    long currentLanguage = 0;
    /// The list entry that stands for currentLanguage: an untouched list
    /// changes nothing.
    int currentLanguageIndex = 0;
    /// The entry of the last language the user confirmed.
    int selectedLanguageIndex = 0;

    wxCheckBox* showIconCheck = nullptr;
    wxCheckBox* minimizeOnRunCheck = nullptr;
    wxCheckBox* minimizeOnCloseCheck = nullptr;
    wxCheckBox* autorunCheck = nullptr;
    wxCheckBox* checkUpdatesCheck = nullptr;
    wxComboBox* languageCombo = nullptr;

    wxDECLARE_CLASS(COPGeneral);
    wxDECLARE_EVENT_TABLE();
};
