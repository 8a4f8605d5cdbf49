// The Database page of the options dialog. It also owns the program's one
// chooser of database files, which the main window and the password prompt
// use without a page.
#pragma once

#include <wx/panel.h>
#include <wx/string.h>

class COPDatabase : public wxPanel
{
public:
    COPDatabase() = default;

    /// Asks for a database file to open or to create; the chosen path in its
    /// own letter case, ending in ".db" (in any case), or empty when the user
    /// cancelled. With `overwritePrompt` an existing file is confirmed first.
    static wxString ChooseDatabaseFile(wxWindow* parent, bool overwritePrompt);

private:
    wxDECLARE_CLASS(COPDatabase);
};
