// Stands in for the user at every modal dialog while it lives: the dialog is
// not shown, it returns OK at once, and what it said is kept for the test,
// with whether the main window knew that a modal dialog was up.
#pragma once

#include <wx/modalhook.h>
#include <wx/string.h>

#include <vector>

class wxWindow;

class ModalRecorder : public wxModalDialogHook
{
public:
    struct Shown
    {
        wxString message; ///< a message box's text; a dialog's title otherwise
        wxString caption;
        long style = 0;   ///< a message box's style
        wxWindow* parent = nullptr;
        bool modalFlagSet = false; ///< MainFrame::isModalDialogShown while shown
    };

    ModalRecorder() { Register(); }
    ~ModalRecorder() override { Unregister(); }
    ModalRecorder(const ModalRecorder&) = delete;
    ModalRecorder& operator=(const ModalRecorder&) = delete;

    /// The messages of the dialogs shown so far, in order.
    std::vector<wxString> Messages() const;

    std::vector<Shown> shown;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* /*dialog*/) override {}
};
