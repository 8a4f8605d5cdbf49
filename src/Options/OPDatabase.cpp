#include "Options/OPDatabase.h"

#include "MyApp.h"
#include "Utility/begutils.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

wxIMPLEMENT_CLASS(COPDatabase, wxPanel);

wxString COPDatabase::ChooseDatabaseFile(wxWindow* parent, bool overwritePrompt)
{
    const wxString folder = wxFileName(wxGetApp().dbPath).GetPath();
    // The toolkit's own overwrite question would be about the name as typed,
    // before ".db" is added; the question is asked below about the final path.
    wxFileDialog dialog(parent, _("Choose a new database"), folder, wxEmptyString,
                        "Tarnwick Database (*.db)|*.db|All Files (*)|*", wxFD_SAVE);
    for (;;) {
        if (dialog.ShowModal() != wxID_OK)
            return wxEmptyString;
        wxString path = dialog.GetPath();
        // A dialog answered without being shown (the toolkit's modal hook)
        // has no chosen file yet, only the folder and name it was given.
        if (path.empty())
            path = wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
        if (!BegUtils::ToLowerCase(path).EndsWith(".db"))
            path += ".db";
        if (!overwritePrompt || !wxFileExists(path))
            return path;
        const wxString question = wxString::Format(
            _("File '%s' already exists, do you really want to overwrite it?"), path);
        // No chooses again; a box closed otherwise (a forced quit) ends the choice.
        const int answer = wxMessageBox(question, _("Confirm"), wxYES_NO | wxICON_QUESTION, parent);
        if (answer != wxNO)
            return answer == wxYES ? path : wxString();
    }
}
