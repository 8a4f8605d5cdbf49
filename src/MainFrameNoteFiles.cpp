// The main window: a note loaded from or saved to an ordinary text file
// (read with encoding detection, written as UTF-8 with CR LF line ends).
#include "MainFrame.h"

#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "Gui/Choosers.h"
#include "MyApp.h"
#include "Platform/InstanceLock.h"
#include "Utility/ModalGuard.h"
#include "Utility/ProtectedFiles.h"
#include "Utility/begutils.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <cerrno>

namespace
{
const char* const kFileTypes = wxTRANSLATE("Text Documents (*.txt)|*.txt|All Files (*)|*");
} // namespace

void MainFrame::OnLoadFromFileClick(wxCommandEvent& /*event*/)
{
    if (!treeCtrl || !textCtrl)
        return;
    ModalGuard modal(isModalDialogShown);
    const wxString path = Choosers::chooseFile(
        {this, _("Open file"), wxEmptyString, wxGetTranslation(kFileTypes),
         wxFD_OPEN | wxFD_FILE_MUST_EXIST});
    // Text the editor could not show is refused here, before anything is
    // asked or added.
    wxString text;
    if (path.empty() || !BegUtils::ReadTextFile(path, text, false))
        return;
    // Without a note on show the text could only go nowhere: it becomes a
    // new note without asking.
    const wxTreeItemId selected = treeCtrl->GetSelection();
    const bool noteShown = treeCtrl->GetItemDataID(selected) > 0 && textCtrl->IsEnabled();
    bool newNote = true;
    if (noteShown) {
        const int answer = wxMessageBox(
            _("Do you want to create a new note?\n   -  'Yes' to create a new note\n   -  "
              "'No' to replace text in the Current Note"),
            "Tarnwick", wxYES_NO | wxICON_QUESTION, this);
        // Only No replaces the note: a box dismissed with Escape, its close
        // button or the end of the session chose neither, and the text
        // replaced here could not be had back.
        if (answer != wxYES && answer != wxNO)
            return;
        newNote = answer == wxYES;
    }
    if (newNote) {
        wxTreeItemId parent = selected.IsOk() ? treeCtrl->GetItemParent(selected) : wxTreeItemId();
        if (!parent.IsOk())
            parent = treeCtrl->GetRootItem();
        if (!AddNote(parent, -1, wxFileName(path).GetName(), wxEmptyString))
            return; // reported by the store
    }
    if (!textCtrl->SetValueWhole(text)) {
        wxLogError(_("The file '%s' does not hold readable text."), path);
        return;
    }
    textCtrl->MarkDirty(); // stored by the next SaveNote, as typing would be
}

void MainFrame::OnSaveToFileClick(wxCommandEvent& /*event*/)
{
    if (!treeCtrl || !textCtrl)
        return;
    SaveNote();
    const wxTreeItemId selected = treeCtrl->GetSelection();
    wxString name = (selected.IsOk() ? treeCtrl->GetItemText(selected) : wxString()) + ".txt";
    BegUtils::MakeValidFileName(name, "_", true);
    ModalGuard modal(isModalDialogShown);
    // The chooser itself asks before a file is replaced.
    const wxString path = Choosers::chooseFile(
        {this, _("Save as..."), name, wxGetTranslation(kFileTypes),
         wxFD_SAVE | wxFD_OVERWRITE_PROMPT});
    if (path.empty())
        return;
    const wxString refusal = ProtectedFiles::Refusal(path, wxGetApp().ProtectedPaths());
    if (!refusal.empty()) {
        wxMessageBox(refusal, wxTheApp->GetAppDisplayName(), wxOK | wxICON_ERROR, this);
        return;
    }
    bool written = false;
    int error = 0;
    {
        wxLogNull quiet; // one message, below, instead of the toolkit's too
        // A link the user chose stays a link: the file it points to is written.
        written = BegUtils::WriteTextFile(Platform::CanonicalPath(path), textCtrl->GetValue(),
                                          false);
        error = errno;
    }
    if (!written)
        wxMessageBox(wxString::Format(_("Can't save the note to the file '%s'."), path) + "\n" +
                         BegUtils::FileProblem(path, error),
                     wxTheApp->GetAppDisplayName(), wxOK | wxICON_ERROR, this);
}
