// The Database page of the options dialog: the open database's path, a switch
// to another database file, a clone of the open one under a new name that
// then becomes the open one, and its folder in the file manager. After a
// switch or a clone the whole dialog closes as after OK. The class also owns
// the program's one chooser of database files, which the main window and the
// password prompt use without a page.
#pragma once

#include <wx/panel.h>
#include <wx/string.h>

class wxTextCtrl;

class COPDatabase : public wxPanel
{
public:
    COPDatabase() = default;
    COPDatabase(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);

    /// Nothing to store: the page's actions take effect at once.
    void Save() {}

    /// Copies the open database `source` to `target` as SQLite allows it to
    /// be copied, through a temporary file beside the target that is flushed
    /// and proven whole before it takes the target's name; false (with
    /// `error`) leaves the target as it was.
    static bool CloneDatabaseFile(const wxString& source, const wxString& target,
                                  wxString& error);

    enum
    {
        ID_PATH = 10011,
        ID_SWITCH = 10012,
        ID_CLONE = 10013,
        ID_OPEN_FOLDER = 10014,
    };

    /// Asks for a database file to open or to create; the chosen path in its
    /// own letter case, ending in ".db" (in any case), or empty when the user
    /// cancelled. With `overwritePrompt` an existing file is confirmed first.
    static wxString ChooseDatabaseFile(wxWindow* parent, bool overwritePrompt);

private:
    void CreateControls();
    /// After a switch to `path`: the page shows it, and the dialog closes as
    /// after OK once this handler has returned.
    void SwitchedTo(const wxString& path);

    void OnSwitchDatabaseClick(wxCommandEvent& event);
    void OnCloneAndSwitchClick(wxCommandEvent& event);
    void OnOpenFolderClick(wxCommandEvent& event);

    wxTextCtrl* pathText = nullptr;

    wxDECLARE_CLASS(COPDatabase);
    wxDECLARE_EVENT_TABLE();
};
