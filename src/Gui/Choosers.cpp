#include "Gui/Choosers.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace Choosers
{
namespace
{
// The folder of the user's last choice in this run: the next chooser that
// has no folder of its own to show starts there.
wxString& LastFolder()
{
    static wxString folder;
    return folder;
}

void Remember(const wxString& folder)
{
    if (!folder.empty())
        LastFolder() = folder;
}
} // namespace

wxString StartFolder(const wxString& wanted)
{
    // Never the working folder: that is wherever the program was started
    // from, which means nothing to the user.
    if (!wanted.empty() && wxDirExists(wanted))
        return wanted;
    if (!LastFolder().empty() && wxDirExists(LastFolder()))
        return LastFolder();
    return wxGetHomeDir();
}

FileChooser chooseFile = [](const FileRequest& request) {
    wxFileDialog dialog(request.parent, request.title, StartFolder(request.folder),
                        request.fileName, request.wildcard, request.style, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    dialog.SetFilterIndex(request.filterIndex);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    const wxString path = dialog.GetPath();
    Remember(wxFileName(path).GetPath());
    return path;
};

FolderChooser chooseFolder =
    [](wxWindow* parent, const wxString& message, const wxString& start) {
        wxDirDialog dialog(parent, message, StartFolder(start), wxDD_DEFAULT_STYLE);
        if (dialog.ShowModal() != wxID_OK)
            return wxString();
        Remember(dialog.GetPath());
        return dialog.GetPath();
    };
} // namespace Choosers
