// Answers the modal dialogs that a test expects through the toolkit's own
// hook for tests (wxTEST_DIALOG). A dialog that nobody expected fails the
// test and is cancelled at once instead of waiting for a click.
#pragma once

#include <gtest/gtest.h>

#include <functional>

class GTestModalHook;
#define wxTEST_DIALOG_HOOK_CLASS GTestModalHook
#include <wx/testing.h>

class GTestModalHook : public wxTestingModalHook
{
public:
    GTestModalHook(const char* file, int line, const char* func)
        : wxTestingModalHook(file, line, func)
    {
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        const int answer = wxTestingModalHook::Enter(dialog);
        return answer == wxID_NONE ? wxID_CANCEL : answer;
    }
    void ReportFailure(const wxString& message) override { ADD_FAILURE() << message; }
};

/// Expects a modal dialog of type T and answers it with `answer`, which may
/// look at the dialog and fill it in first; its result is ShowModal's.
template <class T>
class ModalAnswer : public wxExpectModalBase<T, ModalAnswer<T>>
{
public:
    explicit ModalAnswer(std::function<int(T*)> answer) : m_answer(std::move(answer)) {}

protected:
    int OnInvoked(T* dialog) const override { return m_answer(dialog); }

private:
    std::function<int(T*)> m_answer;
};

/// Expects a message box saying `message` under `caption` and answers OK;
/// `modalFlag` (MainFrame::isModalDialogShown) must be set while it shows.
inline ModalAnswer<wxMessageDialog> ExpectMessageBox(const wxString& message,
                                                     const wxString& caption,
                                                     const bool& modalFlag)
{
    return ModalAnswer<wxMessageDialog>([message, caption, &modalFlag](wxMessageDialog* box) {
        EXPECT_EQ(box->GetMessage(), message);
        EXPECT_EQ(box->GetCaption(), caption) << message;
        EXPECT_TRUE(modalFlag) << "no modal guard while \"" << message << "\" shows";
        return wxID_OK;
    });
}
