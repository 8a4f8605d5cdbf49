// Runs a test's steps from a timer, each once its condition holds, for
// windows such as wizards that stay on screen while the test works them
// from inside their modal loop.
#pragma once

#include <wx/string.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <functional>
#include <vector>

class wxButton;
class wxWindow;

class UiScript : public wxTimer
{
public:
    /// Adds a step: once `ready` holds, `action` runs. A step that does not
    /// become ready within `seconds` ends the script and every modal dialog.
    UiScript& Then(const wxString& what, std::function<bool()> ready,
                   std::function<void()> action, double seconds = 20);
    /// Runs when a step times out, after the toolkit's modal dialogs have been
    /// ended: for windows of other kinds that keep the test waiting.
    std::function<void()> onTimeOut;
    /// Starts polling; the steps run from the event loop of whatever is modal.
    void Begin() { Start(20); }
    bool Done() const { return m_next == m_steps.size() && !m_failed; }
    /// The step the script stopped at.
    wxString Stuck() const;

    void Notify() override;

private:
    struct Step
    {
        wxString what;
        std::function<bool()> ready;
        std::function<void()> action;
        double seconds;
    };
    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_failed = false;
    long long m_stepStart = 0;
};

/// Clicks `button` the way the toolkit reports a click to its window.
void ClickButton(wxButton* button);
/// The button with `id` below `window`, or null.
wxButton* FindButton(wxWindow* window, int id);
/// The shown top-level window of class T, or null.
template <class T>
T* FindShownWindow()
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* found = dynamic_cast<T*>(window);
        if (found && found->IsShown())
            return found;
    }
    return nullptr;
}
