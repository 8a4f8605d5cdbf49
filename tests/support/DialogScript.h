// The one way tests answer the modal dialogs, message boxes and file or folder
// choosers that the program shows: the test writes the answers in order
// beforehand, and every dialog takes the next one. What each dialog was (kind,
// title, message, style, and whether the main window marked itself as showing
// a modal dialog) is recorded. A dialog with no answer left fails the test and
// is cancelled, so no test ever waits for a click; an answer still unused when
// the script ends fails the test too. While a script lives it also stands in
// for the program's choosers (Gui/Choosers.h). A script made while another
// lives answers first, until it ends.
//
// Usage:
//     DialogScript dialogs;
//     dialogs.Message(wxID_YES)                          // a message box
//         .Enter("secret")                               // a text or password entry
//         .Answer<RestoreBackupWizard>([](RestoreBackupWizard& d) { ...; return id; })
//         .Drive<AddNoteDlg>([](AddNoteDlg& d) { ... }, wxID_OK) // runs for real
//         .Choose(path);                                 // a chooser; "" cancels
//     Command(...);
//     EXPECT_EQ(dialogs.Shown(0).message, "...");
//     EXPECT_TRUE(dialogs.Shown(0).modalFlag);
#pragma once

#include "Gui/Choosers.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/string.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

class Deadline;

class DialogScript : public wxModalDialogHook
{
public:
    /// What a dialog was, as it arrived.
    struct Seen
    {
        /// "message" (a message box), "file" or "folder" (a chooser, shown or
        /// stood in for), "text" (a text or password entry), else "dialog".
        wxString kind;
        wxString title;    ///< the title; a message box's caption; a chooser's title
        wxString message;  ///< a message box's text; a folder chooser's message
        long style = 0;    ///< a message box's style; a file chooser's wxFD_ style
        wxString fileName; ///< the file name a file chooser offered
        wxString wildcard; ///< the kinds of files a file chooser offered
        /// A chooser's start folder: the one asked for, or, for a chooser shown
        /// for real (ChooseShown), the folder it showed.
        wxString folder;
        bool modalFlag = false; ///< MainFrame::isModalDialogShown as it arrived
        bool expected = true;   ///< an answer was waiting for it
    };
    /// Acts on the dialog, which is not shown, and returns its ShowModal result.
    template <class T> using Act = std::function<int(T&)>;
    /// Works the controls of a dialog shown for real.
    template <class T> using Work = std::function<void(T&)>;

    /// Answers from now on, the program's file and folder choosers too.
    DialogScript();
    /// Fails the test for each answer not used.
    ~DialogScript() override;
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    /// The next dialog, of any kind, ends with `id` (wxID_OK, wxID_YES, ...)
    /// without showing.
    DialogScript& Answer(int id);
    /// The next dialog must be a T; `act` fills or reads it (it is not shown)
    /// and returns its result. A dialog of another kind fails and is cancelled.
    template <class T> DialogScript& Answer(Act<T> act)
    {
        return Add(typeid(T).name(), [act](wxDialog& dialog) {
            T* typed = dynamic_cast<T*>(&dialog);
            return typed ? act(*typed) : kWrongDialog;
        });
    }
    /// The next dialog must be a message box; it ends with `id`.
    DialogScript& Message(int id);
    /// The next dialog must be a text or password entry, which is not shown:
    /// `text` is entered and OK pressed; it is cancelled when `text` is empty.
    DialogScript& Enter(const wxString& text);
    /// The next dialog must be a T; it is shown for real, and once its loop
    /// runs `work` sets its controls, then `button` is clicked as the user
    /// would. With `button` wxID_NONE, `work` must end the dialog itself.
    template <class T> DialogScript& Drive(Work<T> work, int button = wxID_NONE)
    {
        return Add(typeid(T).name(), [this, work, button](wxDialog& dialog) {
            T* typed = dynamic_cast<T*>(&dialog);
            if (!typed)
                return kWrongDialog;
            ShowForReal(dialog, [typed, work, button] {
                if (work)
                    work(*typed);
                if (button != wxID_NONE)
                    Click(*typed, button);
            });
            return static_cast<int>(wxID_NONE);
        });
    }
    /// The next dialog must be a file or folder chooser, which is not shown:
    /// `path` is chosen, or it is cancelled when `path` is empty.
    DialogScript& Choose(const wxString& path);
    /// As Choose, but the program's own chooser is shown for real and
    /// answered through its widgets; Seen::folder is where it started.
    DialogScript& ChooseShown(const wxString& path);
    /// Dialogs of type T run for real without an answer and are not recorded
    /// (a dialog the test itself opens and works).
    template <class T> DialogScript& LetThrough()
    {
        m_letThrough.push_back([](wxDialog& d) { return dynamic_cast<T*>(&d) != nullptr; });
        return *this;
    }

    /// Every dialog so far, in order.
    const std::vector<Seen>& AllShown() const { return m_seen; }
    /// The `index`th dialog so far (fails the test when there is none).
    const Seen& Shown(size_t index) const;
    /// The last dialog so far (fails the test when there is none).
    const Seen& Last() const { return Shown(m_seen.empty() ? 0 : m_seen.size() - 1); }
    /// How many dialogs arrived so far.
    size_t Count() const { return m_seen.size(); }
    /// Dialogs arrived, and each found the main window marked as showing one.
    bool EachFoundModalFlag() const;
    /// Forgets the dialogs seen so far (not the answers).
    void ForgetShown() { m_seen.clear(); }
    /// Answers not used yet.
    size_t Pending() const { return m_steps.size(); }
    /// The dialog shown for real right now, if any.
    wxDialog* Showing() const { return m_showing.empty() ? nullptr : m_showing.back(); }

    /// Sends a click on button `id` to `dialog` as the button itself would;
    /// returns the code the dialog ended with, or kStayedOpen.
    static int Click(wxDialog& dialog, int id);
    static constexpr int kStayedOpen = 9999;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    static constexpr int kWrongDialog = -12345;
    struct Step
    {
        std::string expected; ///< what kind of dialog, for failure messages
        std::function<int(wxDialog&)> act;
        /// Set for chooser steps: answers a program's chooser in its place.
        std::function<wxString(const std::function<wxString()>& show)> choose;
    };
    DialogScript& Add(std::string expected, std::function<int(wxDialog&)> act);
    /// Records `dialog` and takes the next step, null when none is left.
    std::unique_ptr<Step> Next(Seen seen);
    void ShowForReal(wxDialog& dialog, std::function<void()> work);
    wxString StandIn(Seen seen, const std::function<wxString()>& show);
    static std::vector<const DialogScript*>& LiveScripts();

    std::deque<Step> m_steps;
    std::vector<Seen> m_seen;
    std::vector<std::function<bool(wxDialog&)>> m_letThrough;
    std::vector<wxDialog*> m_showing;
    std::map<wxDialog*, std::unique_ptr<Deadline>> m_deadlines;
    /// Set while a program's chooser is shown for real by ChooseShown.
    std::function<int(wxDialog&)> m_shownChooser;
    Choosers::FileChooser m_savedFileChooser;
    Choosers::FolderChooser m_savedFolderChooser;
};

/// Runs `action`, which must show exactly one dialog: a message box saying
/// `message` under `caption` while the main window is marked as showing a
/// dialog. It is answered OK.
void ExpectOneMessage(const std::function<void()>& action, const wxString& message,
                      const wxString& caption);
