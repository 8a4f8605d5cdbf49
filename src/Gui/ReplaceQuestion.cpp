/*
 * Checks with lstat whether a rename to a path would replace a file or link, and asks about
 * replacing it in a Yes/No box.
 */
#include "Gui/ReplaceQuestion.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <sys/stat.h>

namespace ReplaceQuestion
{
bool SomethingToReplace(const wxString& path)
{
    // Not followed: a link is itself what a rename replaces.
    struct stat info;
    // A path lstat cannot read, such as a missing one, is nothing to replace.
    return lstat(path.fn_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode));
}

Answer Ask(wxWindow* parent, const wxString& path)
{
    const wxString question = wxString::Format(
        _("File '%s' already exists, do you really want to overwrite it?"), path);
    switch (wxMessageBox(question, _("Confirm"), wxYES_NO | wxICON_QUESTION, parent)) {
    case wxYES:
        return Answer::Replace;
    case wxNO:
        return Answer::ChooseAgain;
    // Any result other than Yes or No counts as Cancel.
    default:
        return Answer::Cancel;
    }
}
} // namespace ReplaceQuestion
