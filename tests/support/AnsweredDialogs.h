// Answers the modal dialogs and message boxes that a command shows, in
// order, without showing them and without declaring their types: the toolkit's modal-dialog hook hands each one
// over before it would appear. What each one said is kept for the test, and
// whether the main window marked itself as showing a modal dialog then. A
// dialog nobody expected is cancelled, so a test never waits on one.
#pragma once

#include "MainFrame.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <deque>
#include <functional>
#include <vector>

class AnsweredDialogs : public wxModalDialogHook
{
public:
    /// Acts on the dialog (created, not shown) and returns its result.
    using Answer = std::function<int(wxDialog*)>;

    struct Seen
    {
        wxString title;
        wxString message;      ///< a message box's text
        bool frameMarkedModal; ///< MainFrame::isModalDialogShown at that moment
        bool expected;
    };

    AnsweredDialogs() { Register(); }
    ~AnsweredDialogs() override { Unregister(); }

    /// The next dialog gets `answer`.
    AnsweredDialogs& Then(Answer answer)
    {
        m_answers.push_back(std::move(answer));
        return *this;
    }
    /// The next dialog is closed with `id` (wxID_OK, wxID_YES, ...).
    AnsweredDialogs& Then(int id)
    {
        return Then([id](wxDialog*) { return id; });
    }

    const std::vector<Seen>& SeenDialogs() const { return m_seen; }
    size_t Count() const { return m_seen.size(); }
    const Seen& Last() const { return m_seen.back(); }
    /// Every dialog had an answer waiting for it.
    bool AllExpected() const
    {
        for (const Seen& s : m_seen)
            if (!s.expected)
                return false;
        return true;
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        Seen seen{dialog->GetTitle(), wxString(),
                  theMainFrame != nullptr && theMainFrame->isModalDialogShown,
                  !m_answers.empty()};
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
            seen.message = box->GetMessage();
        m_seen.push_back(seen);
        if (m_answers.empty())
            return wxID_CANCEL;
        const Answer answer = m_answers.front();
        m_answers.pop_front();
        // wxID_NONE would make the toolkit show the dialog after all.
        const int result = answer(dialog);
        return result == wxID_NONE ? wxID_CANCEL : result;
    }
    void Exit(wxDialog*) override {}

private:
    std::deque<Answer> m_answers;
    std::vector<Seen> m_seen;
};

/// What ClickButton returns for a dialog that did not end.
const int kDialogStayedOpen = 9999;

/// Sends a button click to `dialog` as the button itself would, and returns
/// the code the dialog ended with, or `stillOpen` when it did not end.
inline int ClickButton(wxDialog* dialog, int buttonId, int stillOpen = kDialogStayedOpen)
{
    const int sentinel = -7777;
    dialog->SetReturnCode(sentinel);
    wxCommandEvent click(wxEVT_BUTTON, buttonId);
    click.SetEventObject(dialog->FindWindow(buttonId));
    dialog->ProcessWindowEvent(click);
    return dialog->GetReturnCode() == sentinel ? stillOpen : dialog->GetReturnCode();
}
