/*
 * Opens the options dialog through the frame's real command and works it from two timers that fire
 * inside the dialog's modal loop. One timer polls until the dialog shows, records the first page,
 * the header and the frame's modal flag, then runs the test's steps and presses a button. The
 * other ends a dialog still open after a minute. The helpers send the same events that a click
 * sends.
 */
#include "support/OptionsDialogFixture.h"

#include "MainFrame.h"
#include "Options/OptionsDlg.h"
#include "Utility/begutils.h"
#include "support/EventWait.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/fileconf.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

namespace
{
COptionsDlg* ShownOptionsDialog()
{
    // Requiring both shown and modal keeps the steps off a dialog that exists but has not yet
    // entered ShowModal.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<COptionsDlg*>(window))
            if (dialog->IsShown() && dialog->IsModal())
                return dialog;
    return nullptr;
}
} // namespace

void OptionsDialogFixture::SetUp()
{
    MainFrameFixture::SetUp();
    dialogs.LetThrough<COptionsDlg>();
    OpenFrame();
}

bool OptionsDialogFixture::RunOptions(int command, const Steps& steps, int button)
{
    bool ran = false;
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        COptionsDlg* dialog = ShownOptionsDialog();
        if (!dialog)
            return;
        // Stopped first, so that a later tick fired from a modal dialog the steps open does not
        // run the steps a second time.
        poll.Stop();
        modalFlagWhileShown = frame->isModalDialogShown;
        firstPageShown = dialog->lastPage;
        firstHeaderShown = dialog->headerText->GetLabel();
        steps(*dialog);
        ran = true;
        // When the steps have ended the dialog themselves it is no longer modal, and the button is
        // not pressed.
        if (dialog->IsModal())
            Press(dialog->FindWindow(button));
    });
    // A dialog that a failed step left open must not hold the test forever.
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (COptionsDlg* dialog = ShownOptionsDialog()) {
            ADD_FAILURE() << "the options dialog was still open";
            dialog->EndModal(wxID_CANCEL);
        }
    });
    poll.Start(20);
    watchdog.StartOnce(60000);
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(frame);
    // This call returns only after the dialog's modal loop has ended, so both timers do their work
    // inside it.
    frame->ProcessWindowEvent(event);
    poll.Stop();
    watchdog.Stop();
    return ran;
}

void OptionsDialogFixture::ShowPage(COptionsDlg& dialog, const wxString& label)
{
    const wxTreeItemId item = BegUtils::FindTreeItemByText(dialog.pageTree, label);
    ASSERT_TRUE(item.IsOk()) << "no page " << label;
    // Selecting the already selected page would bring no change, so there is nothing to wait for.
    if (dialog.pageTree->GetSelection() == item)
        return;
    dialog.pageTree->SelectItem(item);
    // As a user would see it: shown and laid out before anything on it is used.
    auto* data = dynamic_cast<COptionsDlg::wxOPTreeItemData*>(dialog.pageTree->GetItemData(item));
    ASSERT_TRUE(data);
    ASSERT_TRUE(WaitFor([data] { return data->page->IsShownOnScreen(); }))
        << "the page " << label << " was not shown";
    // Idle time lets pending size events lay out the page's controls.
    ASSERT_TRUE(WaitUntilIdle()) << "the page " << label << " was not laid out";
}

void OptionsDialogFixture::Press(wxWindow* button)
{
    ASSERT_TRUE(button);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

void OptionsDialogFixture::Tick(wxWindow* checkBox, bool value)
{
    auto* box = dynamic_cast<wxCheckBox*>(checkBox);
    ASSERT_TRUE(box);
    box->SetValue(value);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    // SetInt carries the new state, because handlers read it through IsChecked or GetInt.
    click.SetInt(value);
    box->ProcessWindowEvent(click);
}

std::unique_ptr<wxFileConfig> OptionsDialogFixture::SettingsFile() const
{
    // A fresh file object reads the file itself rather than the program's global settings object,
    // so the test sees what was actually written.
    return std::make_unique<wxFileConfig>("", "", dataDir / "tarnwick3.cfg", "",
                                          wxCONFIG_USE_LOCAL_FILE);
}
