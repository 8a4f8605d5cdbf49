// Runs the program's own modal dialogs for real and works them as a user
// would: once a dialog's loop runs, its controls are set and a button is
// clicked, so that the dialog's own OK handling runs. The toolkit's dialogs
// and message boxes are answered with DialogDriver.h instead. While it lives,
// a dialog that no step expects fails the test and is cancelled, so nothing
// ever waits for a click.
#pragma once

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <deque>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

class DialogDriver : public wxModalDialogHook
{
public:
    DialogDriver() { Register(); }
    ~DialogDriver() override;
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    /// The next dialog is a T; it runs for real: once its loop runs, `fill`
    /// sets its controls and then the button `button` is clicked.
    template <class T>
    DialogDriver& Drive(std::function<void(T&)> fill, int button)
    {
        return Expect(typeid(T).name(), [fill, button](wxDialog* dialog) {
            T* typed = dynamic_cast<T*>(dialog);
            if (!typed)
                return kWrongDialog;
            typed->CallAfter([typed, fill, button] {
                if (fill)
                    fill(*typed);
                Click(*typed, button);
            });
            return static_cast<int>(wxID_NONE);
        });
    }

    /// Clicks the button `id` of `dialog` as the user would.
    static void Click(wxDialog& dialog, int id);

    /// Dialogs shown so far.
    int shown = 0;
    /// MainFrame::isModalDialogShown as each dialog found it.
    std::vector<bool> guardSeen;
    /// Dialogs were shown, and each found the main window's modal guard set.
    bool EachFoundTheGuardSet() const
    {
        for (bool set : guardSeen)
            if (!set)
                return false;
        return !guardSeen.empty();
    }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    static const int kWrongDialog = -12345;
    struct Step
    {
        std::string type;
        std::function<int(wxDialog*)> run;
    };
    DialogDriver& Expect(const char* type, std::function<int(wxDialog*)> run)
    {
        m_steps.push_back({type, std::move(run)});
        return *this;
    }
    std::deque<Step> m_steps;
};
