// A main window for the tests of find, replace and the global search: its
// editor's selections stay its own, and every dialog must be expected.
#pragma once

#include "Core/MyTWTextCtrl.h"
#include "MainFrame.h"
#include "support/DialogScript.h"
#include "support/MainFrameFixture.h"
#include "support/PrimarySelection.h"

class SearchWindowFixture : public MainFrameFixture
{
protected:
    /// Opens the window; its editor stays out of the X primary selection.
    MainFrame& Open()
    {
        OpenFrame();
        KeepOutOfPrimarySelection(*frame->textCtrl);
        return *frame;
    }

    CMyTWTextCtrl& Editor() { return *frame->textCtrl; }
    /// Sends the command `id` as its menu item or key does.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }

    /// A dialog that no step expects fails the test and is cancelled.
    DialogScript answers;
};
