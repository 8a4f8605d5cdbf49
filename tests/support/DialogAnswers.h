// Answers the modal dialogs and message boxes that a test's commands show,
// in the order the test expects them, so that no test ever waits for a click.
// Dialogs of the types let through are shown for real (the test drives them);
// any other dialog that comes unexpected fails the test and is cancelled.
#pragma once

#include <wx/modalhook.h>
#include <wx/string.h>

#include <deque>
#include <functional>
#include <set>
#include <typeinfo>
#include <vector>

class wxDialog;

class DialogAnswers : public wxModalDialogHook
{
public:
    /// Returns the dialog's result, or wxID_NONE to let it show (and drive it).
    using Answer = std::function<int(wxDialog&)>;

    DialogAnswers() { Register(); }
    ~DialogAnswers() override;

    /// Lets dialogs of type T run for real.
    template <class T> void LetThrough()
    {
        passThrough.push_back([](wxDialog& d) { return dynamic_cast<T*>(&d) != nullptr; });
    }
    /// The next dialog is answered by `answer` (which may fill its fields).
    void Expect(const Answer& answer) { answers.push_back(answer); }
    /// The next dialog is a message box, answered with `id` (wxID_YES, wxID_OK, ...).
    void ExpectMessage(int id);
    /// The next dialog is a file chooser; `path` is chosen (OK).
    void ExpectFile(const wxString& path);
    /// The next dialog is a folder chooser; `path` is chosen (OK).
    void ExpectFolder(const wxString& path);
    /// The next dialog is a folder chooser, cancelled; its start folder is kept.
    void ExpectFolderCancelled();

    /// Answers not used yet.
    size_t Pending() const { return answers.size(); }
    /// The texts and captions of the message boxes shown, in order.
    std::vector<wxString> messages;
    std::vector<wxString> captions;
    /// The start folders of the folder choosers shown, in order.
    std::vector<wxString> folderStarts;
    /// The folders the file choosers shown (with ExpectFile) started in.
    std::vector<wxString> fileStarts;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override { shownForReal.erase(dialog); }

private:
    std::deque<Answer> answers;
    std::set<wxDialog*> shownForReal;
    std::vector<std::function<bool(wxDialog&)>> passThrough;
};
