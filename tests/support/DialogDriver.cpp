/*
 * Answers each dialog entering the modal hook with the next queued step, in order. An unexpected
 * dialog, or one of the wrong type, fails the test and is cancelled, and steps never used fail at
 * destruction.
 */
#include "support/DialogDriver.h"

#include "MainFrame.h"

#include <wx/button.h>

DialogDriver::~DialogDriver()
{
    Unregister();
    for (const Step& step : m_steps)
        ADD_FAILURE() << "expected dialog not shown: " << step.type;
}

void DialogDriver::Click(wxDialog& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button ? button : &dialog);
    if (button)
        button->ProcessWindowEvent(click);
    else
        dialog.ProcessWindowEvent(click);
}

int DialogDriver::Enter(wxDialog* dialog)
{
    ++shown;
    // Recorded before any step is checked, so unexpected dialogs also count in shown and
    // guardSeen.
    guardSeen.push_back(theMainFrame && theMainFrame->isModalDialogShown);
    if (m_steps.empty()) {
        ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle() << "\"";
        return wxID_CANCEL;
    }
    const Step step = m_steps.front();
    m_steps.pop_front();
    const int result = step.run(dialog);
    if (result == kWrongDialog) {
        ADD_FAILURE() << "dialog \"" << dialog->GetTitle() << "\" shown where a " << step.type
                      << " was expected";
        return wxID_CANCEL;
    }
    // A wxID_NONE result lets the dialog show for real, so its queued fill and click can run.
    return result;
}
