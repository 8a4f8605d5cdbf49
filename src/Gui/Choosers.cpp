#include "Gui/Choosers.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>

namespace Choosers
{
FileChooser chooseFile = [](const FileRequest& request) {
    wxFileDialog dialog(request.parent, request.title, wxEmptyString, request.fileName,
                        request.wildcard, request.style, wxDefaultPosition, wxDefaultSize,
                        "filedlg");
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
};

FolderChooser chooseFolder =
    [](wxWindow* parent, const wxString& message, const wxString& start) {
        wxDirDialog dialog(parent, message, start, wxDD_DEFAULT_STYLE);
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
    };
} // namespace Choosers
