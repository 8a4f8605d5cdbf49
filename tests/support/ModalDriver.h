// Driving commands that show modal windows, from inside their modal loops:
// DialogRecorder answers message boxes through the toolkit's modal-dialog
// hook and the program's file and folder choosers in their place, and notes
// whether the main window marked itself as showing a dialog; UiScript runs
// steps from a timer, each once its condition holds, for windows such as
// wizards that stay on screen.
#pragma once

#include "Gui/Choosers.h"

#include <wx/modalhook.h>
#include <wx/string.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <deque>
#include <functional>
#include <vector>

class wxButton;
class wxWindow;

class DialogRecorder : public wxModalDialogHook
{
public:
    /// Answers from now on, the program's file and folder choosers too.
    DialogRecorder();
    ~DialogRecorder() override;

    struct Shown
    {
        wxString kind;    ///< "message", "file" or "folder"
        wxString message; ///< a message box's text, a chooser's title
        wxString caption; ///< a message box's caption
        wxString fileName; ///< a file chooser's file name as offered
        long style = 0;
        bool modalFlagSet = false; ///< MainFrame::isModalDialogShown at the time
    };
    std::vector<Shown> shown;
    /// The answer to every message box.
    int messageAnswer = wxID_OK;
    /// The answers of the file and folder choosers in turn; an empty one cancels.
    std::deque<wxString> paths;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    wxString Choose(const wxString& kind, const wxString& title, const wxString& fileName,
                    long style);

    Choosers::FileChooser m_savedFileChooser;
    Choosers::FolderChooser m_savedFolderChooser;
};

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
