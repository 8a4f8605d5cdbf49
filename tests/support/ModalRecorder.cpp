/*
 * Records each modal dialog in `shown` and returns wxID_OK without showing it. Message boxes
 * contribute their text, caption and style; other dialogs contribute only their title.
 */
#include "support/ModalRecorder.h"

#include "MainFrame.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>

int ModalRecorder::Enter(wxDialog* dialog)
{
    Shown entry;
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
        entry.message = box->GetMessage();
        entry.caption = box->GetCaption();
        entry.style = box->GetMessageDialogStyle();
    } else {
        entry.message = dialog->GetTitle();
    }
    entry.parent = dialog->GetParent();
    // The main window's flag is read on entry, while the dialog would be showing.
    entry.modalFlagSet = theMainFrame && theMainFrame->isModalDialogShown;
    shown.push_back(entry);
    return wxID_OK;
}

std::vector<wxString> ModalRecorder::Messages() const
{
    std::vector<wxString> messages;
    for (const Shown& entry : shown)
        messages.push_back(entry.message);
    return messages;
}
