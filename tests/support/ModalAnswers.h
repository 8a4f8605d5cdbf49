// Answers the modal dialogs and message boxes that code under test shows, in
// the order they are expected, through the toolkit's modal-dialog hook: no
// test ever waits for a click. A dialog that is not expected fails the test
// and is cancelled.
#pragma once

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <deque>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

class ModalAnswers : public wxModalDialogHook
{
public:
    ModalAnswers() { Register(); }
    ~ModalAnswers() override;
    ModalAnswers(const ModalAnswers&) = delete;
    ModalAnswers& operator=(const ModalAnswers&) = delete;

    /// The next dialog is a T; it is not shown: `look` sees it, and its
    /// ShowModal returns `answer` (for the toolkit's message boxes, which
    /// cannot be driven from inside).
    template <class T>
    ModalAnswers& Answer(int answer, std::function<void(T&)> look = {})
    {
        return Expect(typeid(T).name(), [answer, look](wxDialog* dialog) {
            T* typed = dynamic_cast<T*>(dialog);
            if (!typed)
                return kWrongDialog;
            if (look)
                look(*typed);
            return answer;
        });
    }

    /// The next dialog is a T; it runs for real: once its loop runs, `fill`
    /// sets its controls and then the button `button` is clicked.
    template <class T>
    ModalAnswers& Drive(std::function<void(T&)> fill, int button)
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
    ModalAnswers& Expect(const char* type, std::function<int(wxDialog*)> run)
    {
        m_steps.push_back({type, std::move(run)});
        return *this;
    }
    std::deque<Step> m_steps;
};
