// The buttons of the toolkit's message boxes in the program's language. GTK
// labels a box's buttons itself, by the system's locale, unless the box
// names them; so each box the program shows names them from its catalogs,
// and a box that names its own buttons keeps them.
#pragma once

#include <wx/modalhook.h>

class MessageBoxLabels : public wxModalDialogHook
{
public:
    /// Labels every message box shown while the object lives.
    MessageBoxLabels() { Register(); }
    ~MessageBoxLabels() override { Unregister(); }
    MessageBoxLabels(const MessageBoxLabels&) = delete;
    MessageBoxLabels& operator=(const MessageBoxLabels&) = delete;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}
};
