#include "support/ModalDriver.h"

#include "MainFrame.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/time.h>
#include <wx/toplevel.h>

int DialogAnswers::Enter(wxDialog* dialog)
{
    Shown seen;
    seen.modalFlagSet = theMainFrame && theMainFrame->isModalDialogShown;
    if (auto* message = dynamic_cast<wxMessageDialogBase*>(dialog)) {
        seen.kind = "message";
        seen.message = message->GetMessage();
        seen.caption = message->GetTitle();
        shown.push_back(seen);
        return messageAnswer;
    }
    auto* file = dynamic_cast<wxFileDialog*>(dialog);
    auto* folder = dynamic_cast<wxDirDialog*>(dialog);
    if (!file && !folder)
        return wxID_NONE; // shown as usual
    seen.kind = file ? "file" : "folder";
    seen.message = dialog->GetTitle();
    shown.push_back(seen);
    const wxString path = paths.empty() ? wxString() : paths.front();
    if (!paths.empty())
        paths.pop_front();
    if (path.empty())
        return wxID_CANCEL;
    if (file)
        file->SetPath(path);
    else
        folder->SetPath(path);
    return wxID_OK;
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
    if (m_stepStart == 0)
        m_stepStart = now;
    if (m_next >= m_steps.size() || m_failed) {
        Stop();
        return;
    }
    Step& step = m_steps[m_next];
    if (step.ready()) {
        ++m_next;
        m_stepStart = now;
        step.action();
        return;
    }
    if (now - m_stepStart > step.seconds * 1000) {
        // Give the test back its thread: end whatever keeps it waiting.
        m_failed = true;
        Stop();
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = wxDynamicCast(window, wxDialog);
            if (dialog && dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
        }
    }
}

void ClickButton(wxButton* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

wxButton* FindButton(wxWindow* window, int id)
{
    return window ? wxDynamicCast(window->FindWindow(id), wxButton) : nullptr;
}
