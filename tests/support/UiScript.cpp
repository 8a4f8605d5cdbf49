/*
 * Holds steps in order and runs them from timer ticks: each Notify looks only at the next step,
 * runs its action once its condition holds and restarts the clock for the step after it. A step
 * that waits longer than its limit marks the script failed, stops the timer, cancels every modal
 * dialog with wxID_CANCEL and calls onTimeOut, so the test's waiting loop can return.
 */
#include "support/UiScript.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/time.h>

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
        // The index advances before the action runs, so a modal loop that the action opens ticks
        // on to the next step instead of repeating this one.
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
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (dialog && dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
        }
        if (onTimeOut)
            onTimeOut();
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
    return window ? dynamic_cast<wxButton*>(window->FindWindow(id)) : nullptr;
}
