/*
 * Implements the two drivers declared beside it. DialogRecorder puts its own file and folder
 * choosers in place of the program's and registers as the toolkit's modal hook. It logs each
 * request into `shown`, noting whether the main window had set isModalDialogShown, and answers
 * from `paths` or `messageAnswer`. UiScript is a timer that polls the current step's condition
 * from inside whatever modal loop runs, then runs that step's action. On a timeout it ends every
 * modal dialog so that the test gets its thread back.
 */
#include "support/ModalDriver.h"

#include "MainFrame.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/time.h>
#include <wx/toplevel.h>

DialogRecorder::DialogRecorder()
    : m_savedFileChooser(Choosers::chooseFile), m_savedFolderChooser(Choosers::chooseFolder)
{
    Register();
    // The previous choosers were saved in the initializer list so that the destructor can restore
    // them; the lambdas capture this, so the recorder must outlive every call to them.
    Choosers::chooseFile = [this](const Choosers::FileRequest& request) {
        return Choose("file", request.title, request.fileName, request.style);
    };
    Choosers::chooseFolder = [this](wxWindow*, const wxString& message, const wxString& start) {
        return Choose("folder", message, start, 0);
    };
}

DialogRecorder::~DialogRecorder()
{
    Unregister();
    Choosers::chooseFile = m_savedFileChooser;
    Choosers::chooseFolder = m_savedFolderChooser;
}

wxString DialogRecorder::Choose(const wxString& kind, const wxString& title,
                               const wxString& fileName, long style)
{
    Shown seen;
    seen.modalFlagSet = theMainFrame && theMainFrame->isModalDialogShown;
    seen.kind = kind;
    seen.message = title;
    seen.fileName = fileName;
    seen.style = style;
    shown.push_back(seen);
    // Answers are used in order: with paths {"/a", ""}, the first chooser gets "/a", the second
    // gets an empty string (a cancel), and any later chooser also gets an empty string.
    const wxString path = paths.empty() ? wxString() : paths.front();
    if (!paths.empty())
        paths.pop_front();
    return path;
}

int DialogRecorder::Enter(wxDialog* dialog)
{
    auto* message = dynamic_cast<wxMessageDialogBase*>(dialog);
    // Only message boxes are recorded; any other dialog runs normally.
    if (!message)
        return wxID_NONE; // shown as usual
    Shown seen;
    seen.modalFlagSet = theMainFrame && theMainFrame->isModalDialogShown;
    seen.kind = "message";
    seen.message = message->GetMessage();
    seen.caption = message->GetTitle();
    seen.style = message->GetMessageDialogStyle();
    shown.push_back(seen);
    return messageAnswer;
}

UiScript& UiScript::Then(const wxString& what, std::function<bool()> ready,
                         std::function<void()> action, double seconds)
{
    m_steps.push_back({what, std::move(ready), std::move(action), seconds});
    return *this;
}

wxString UiScript::Stuck() const
{
    if (m_next < m_steps.size())
        return "stopped waiting for: " + m_steps[m_next].what;
    return m_failed ? wxString("failed") : wxString();
}

void UiScript::Notify()
{
    const long long now = wxGetLocalTimeMillis().GetValue();
    // The first tick starts the first step's clock, because Begin records no time.
    if (m_stepStart == 0)
        m_stepStart = now;
    if (m_next >= m_steps.size() || m_failed) {
        Stop();
        return;
    }
    Step& step = m_steps[m_next];
    if (step.ready()) {
        // The index moves on before the action runs, so an action that opens a modal dialog, whose
        // loop keeps firing this timer, does not rerun the same step.
        ++m_next;
        m_stepStart = now;
        step.action();
        return;
    }
    // With seconds 20, a step fails once more than 20000 ms have passed since the previous step
    // advanced (or since the first tick).
    if (now - m_stepStart > step.seconds * 1000) {
        // Give the test back its thread: end whatever keeps it waiting.
        m_failed = true;
        Stop();
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = wxDynamicCast(window, wxDialog);
            if (dialog && dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
        }
        if (onTimeOut)
            onTimeOut();
    }
}

void ClickButton(wxButton* button)
{
    // The event goes straight to the button's handlers, so no real mouse input or focus is needed.
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

wxButton* FindButton(wxWindow* window, int id)
{
    return window ? wxDynamicCast(window->FindWindow(id), wxButton) : nullptr;
}
