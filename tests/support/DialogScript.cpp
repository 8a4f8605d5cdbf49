#include "support/DialogScript.h"
#include "support/ChooserPathBar.h"
#include "support/Deadline.h"

#include "MainFrame.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <algorithm>
#include <chrono>

namespace
{
// Long enough for any dialog a test works; a dialog still open then keeps
// the test waiting for a click that never comes.
const std::chrono::seconds kShownLimit(60);

bool IsChooser(wxDialog& dialog)
{
    return dynamic_cast<wxFileDialog*>(&dialog) || dynamic_cast<wxDirDialog*>(&dialog);
}

GtkFileChooser* Chooser(wxDialog& dialog) { return GTK_FILE_CHOOSER(dialog.GetHandle()); }

wxString FromGtk(gchar* text)
{
    const wxString value = text ? wxString::FromUTF8(text) : wxString();
    g_free(text);
    return value;
}

// Runs `step` on the dialog once it shows; it returns true when done, else it
// is tried again a moment later (the chooser loads folders in the background).
void WhenShown(wxDialog& dialog, std::function<bool(wxDialog&)> step)
{
    auto* timer = new wxTimer;
    wxWeakRef<wxDialog> weak(&dialog);
    timer->Bind(wxEVT_TIMER, [timer, weak, step, tries = 0](wxTimerEvent&) mutable {
        if (weak && (!weak->IsShown() || !step(*weak))) {
            if (++tries < 500)
                return;
            ADD_FAILURE() << "the chooser did not take its answer";
            gtk_dialog_response(GTK_DIALOG(weak->GetHandle()), GTK_RESPONSE_CANCEL);
        }
        timer->Stop();
        wxTheApp->CallAfter([timer] { delete timer; });
    });
    timer->Start(20);
}

// How often a chooser is asked for its start folder before it counts as
// having none (one opened without a folder shows recent files).
const int kLooksForStart = 25;

// The folder a folder chooser was opened on (selected in its parent), once
// it has loaded it, else the folder it shows; the folder a file chooser
// shows; empty until it knows.
wxString StartFolder(wxDialog& dialog)
{
    // A file chooser selects a file of its folder by itself.
    if (dynamic_cast<wxFileDialog*>(&dialog))
        return FromGtk(gtk_file_chooser_get_current_folder(Chooser(dialog)));
    const wxString selected = FromGtk(gtk_file_chooser_get_filename(Chooser(dialog)));
    return selected.empty() ? FromGtk(gtk_file_chooser_get_current_folder(Chooser(dialog)))
                            : selected;
}

// Selects `path` (once the chooser has loaded its folder) and accepts it;
// cancels when `path` is empty.
bool ChooseInWidget(wxDialog& dialog, const wxString& path)
{
    if (path.empty()) {
        gtk_dialog_response(GTK_DIALOG(dialog.GetHandle()), GTK_RESPONSE_CANCEL);
        return true;
    }
    if (FromGtk(gtk_file_chooser_get_filename(Chooser(dialog))) != path) {
        // Selecting a file of another folder moves the chooser there. GTK 3.24
        // frees a home or desktop button of the path bar whose icon is still
        // being looked up when the chooser moves on, and aborts when that icon
        // arrives while the chooser is open. A person never moves on that
        // fast; an answer given as soon as the chooser shows does.
        if (!PathBarSettled(dialog))
            return false;
        gtk_file_chooser_set_filename(Chooser(dialog), path.utf8_str());
        return false;
    }
    gtk_dialog_response(GTK_DIALOG(dialog.GetHandle()), GTK_RESPONSE_ACCEPT);
    return true;
}

DialogScript::Seen Describe(wxDialog& dialog)
{
    DialogScript::Seen seen;
    seen.kind = "dialog";
    seen.title = dialog.GetTitle();
    seen.style = dialog.GetWindowStyleFlag();
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(&dialog)) {
        seen.kind = "message";
        seen.message = box->GetMessage();
        seen.style = box->GetMessageDialogStyle();
    } else if (auto* file = dynamic_cast<wxFileDialog*>(&dialog)) {
        seen.kind = "file";
        seen.title = file->GetMessage();
        seen.fileName = file->GetFilename();
        seen.wildcard = file->GetWildcard();
        seen.folder = file->GetDirectory();
    } else if (auto* folder = dynamic_cast<wxDirDialog*>(&dialog)) {
        seen.kind = "folder";
        seen.message = folder->GetMessage();
        seen.folder = folder->GetPath();
    } else if (dynamic_cast<wxTextEntryDialog*>(&dialog)) {
        seen.kind = "text";
    }
    return seen;
}
} // namespace

std::vector<const DialogScript*>& DialogScript::LiveScripts()
{
    static std::vector<const DialogScript*> live;
    return live;
}

DialogScript::DialogScript()
    : m_savedFileChooser(Choosers::chooseFile), m_savedFolderChooser(Choosers::chooseFolder)
{
    LiveScripts().push_back(this);
    Register();
    Choosers::chooseFile = [this](const Choosers::FileRequest& request) {
        Seen seen;
        seen.kind = "file";
        seen.title = request.title;
        seen.fileName = request.fileName;
        seen.wildcard = request.wildcard;
        seen.style = request.style;
        seen.folder = request.folder;
        return StandIn(seen, [this, request] { return m_savedFileChooser(request); });
    };
    Choosers::chooseFolder = [this](wxWindow* parent, const wxString& message,
                                    const wxString& start) {
        Seen seen;
        seen.kind = "folder";
        seen.title = message;
        seen.message = message;
        seen.folder = start;
        return StandIn(seen, [this, parent, message, start] {
            return m_savedFolderChooser(parent, message, start);
        });
    };
}

DialogScript::~DialogScript()
{
    Unregister();
    auto& live = LiveScripts();
    live.erase(std::find(live.begin(), live.end(), this));
    Choosers::chooseFile = m_savedFileChooser;
    Choosers::chooseFolder = m_savedFolderChooser;
    for (const Step& step : m_steps)
        ADD_FAILURE() << "an answer was not used: no " << step.expected << " was shown";
}

DialogScript& DialogScript::Add(std::string expected, std::function<int(wxDialog&)> act)
{
    m_steps.push_back({std::move(expected), std::move(act), nullptr});
    return *this;
}

DialogScript& DialogScript::Answer(int id)
{
    return Add("dialog", [id](wxDialog&) { return id; });
}

DialogScript& DialogScript::Message(int id)
{
    return Add("message box", [id](wxDialog& dialog) {
        return dynamic_cast<wxMessageDialogBase*>(&dialog) ? id : kWrongDialog;
    });
}

DialogScript& DialogScript::Enter(const wxString& text)
{
    return Add("text entry", [text](wxDialog& dialog) {
        auto* entry = dynamic_cast<wxTextEntryDialog*>(&dialog);
        if (!entry)
            return kWrongDialog;
        if (text.empty())
            return static_cast<int>(wxID_CANCEL);
        entry->SetValue(text);
        return static_cast<int>(wxID_OK);
    });
}

DialogScript& DialogScript::Choose(const wxString& path)
{
    Step step;
    step.expected = "file or folder chooser";
    step.act = [path](wxDialog& dialog) {
        if (!IsChooser(dialog))
            return kWrongDialog;
        if (path.empty())
            return static_cast<int>(wxID_CANCEL);
        if (auto* file = dynamic_cast<wxFileDialog*>(&dialog))
            file->SetPath(path);
        else
            static_cast<wxDirDialog&>(dialog).SetPath(path);
        return static_cast<int>(wxID_OK);
    };
    step.choose = [path](const std::function<wxString()>&) { return path; };
    m_steps.push_back(std::move(step));
    return *this;
}

DialogScript& DialogScript::ChooseShown(const wxString& path)
{
    // Shows the chooser and answers it in its widget once it has shown
    // where it starts, which goes into the record at `record`.
    auto answerInWidget = [this, path](wxDialog& dialog, size_t record) {
        if (!IsChooser(dialog))
            return kWrongDialog;
        m_showing.push_back(&dialog);
        m_deadlines[&dialog] = std::make_unique<Deadline>("a chooser", kShownLimit);
        WhenShown(dialog, [this, path, record, looks = 0](wxDialog& shown) mutable {
            if (looks >= 0) {
                const wxString start = StartFolder(shown);
                if (start.empty() && ++looks < kLooksForStart)
                    return false;
                if (record < m_seen.size())
                    m_seen[record].folder = start;
                looks = -1;
            }
            return ChooseInWidget(shown, path);
        });
        return static_cast<int>(wxID_NONE);
    };
    Step step;
    step.expected = "file or folder chooser";
    step.act = [this, answerInWidget](wxDialog& dialog) {
        return answerInWidget(dialog, m_seen.size() - 1);
    };
    step.choose = [this, answerInWidget](const std::function<wxString()>& show) {
        const size_t record = m_seen.size() - 1;
        m_shownChooser = [answerInWidget, record](wxDialog& dialog) {
            return answerInWidget(dialog, record);
        };
        const wxString chosen = show();
        m_shownChooser = nullptr;
        return chosen;
    };
    m_steps.push_back(std::move(step));
    return *this;
}

const DialogScript::Seen& DialogScript::Shown(size_t index) const
{
    static const Seen none = [] {
        Seen seen;
        seen.kind = "none";
        return seen;
    }();
    if (index < m_seen.size())
        return m_seen[index];
    ADD_FAILURE() << "dialog " << index << " was not shown; " << m_seen.size() << " were";
    return none;
}

bool DialogScript::EachFoundModalFlag() const
{
    for (const Seen& seen : m_seen)
        if (!seen.modalFlag)
            return false;
    return !m_seen.empty();
}

int DialogScript::Click(wxDialog& dialog, int id)
{
    const int sentinel = -7777;
    dialog.SetReturnCode(sentinel);
    wxWindow* button = dialog.FindWindow(id);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button ? button : &dialog);
    (button ? button : &dialog)->ProcessWindowEvent(click);
    return dialog.GetReturnCode() == sentinel ? kStayedOpen : dialog.GetReturnCode();
}

std::unique_ptr<DialogScript::Step> DialogScript::Next(Seen seen)
{
    seen.modalFlag = theMainFrame != nullptr && theMainFrame->isModalDialogShown;
    seen.expected = !m_steps.empty();
    m_seen.push_back(seen);
    if (m_steps.empty()) {
        ADD_FAILURE() << "unexpected " << seen.kind << " \"" << seen.title << "\""
                      << (seen.message.empty() ? wxString() : ": " + seen.message);
        return nullptr;
    }
    // Taken off before it runs: an answer may bring up further dialogs.
    auto step = std::make_unique<Step>(std::move(m_steps.front()));
    m_steps.pop_front();
    return step;
}

void DialogScript::ShowForReal(wxDialog& dialog, std::function<void()> work)
{
    m_showing.push_back(&dialog);
    m_deadlines[&dialog] =
        std::make_unique<Deadline>("dialog \"" + dialog.GetTitle().utf8_string() + "\"",
                                   kShownLimit);
    dialog.CallAfter(std::move(work));
}

wxString DialogScript::StandIn(Seen seen, const std::function<wxString()>& show)
{
    const std::unique_ptr<Step> step = Next(seen);
    if (!step)
        return wxString();
    if (step->choose)
        return step->choose(show);
    // Any other answer is given to the program's chooser itself.
    m_shownChooser = [act = step->act, expected = step->expected](wxDialog& dialog) {
        const int result = act(dialog);
        if (result == kWrongDialog)
            ADD_FAILURE() << "a chooser came where a " << expected << " was expected";
        return result;
    };
    const wxString chosen = show();
    m_shownChooser = nullptr;
    return chosen;
}

int DialogScript::Enter(wxDialog* dialog)
{
    // Some dialogs pass the hook twice on their way to the screen.
    // A script made later (inside this one's scope) answers first; a dialog
    // it lets show is its own.
    for (const DialogScript* script : LiveScripts())
        for (wxDialog* shown : script->m_showing)
            if (shown == dialog)
                return wxID_NONE;
    for (const auto& letThrough : m_letThrough)
        if (letThrough(*dialog)) {
            m_showing.push_back(dialog);
            return wxID_NONE;
        }
    int result = kWrongDialog;
    if (m_shownChooser && IsChooser(*dialog)) {
        // The chooser that a chooser answer opened: recorded already.
        const auto answer = std::move(m_shownChooser);
        m_shownChooser = nullptr;
        result = answer(*dialog);
    } else {
        const std::unique_ptr<Step> step = Next(Describe(*dialog));
        if (!step)
            return wxID_CANCEL;
        result = step->act(*dialog);
        if (result == kWrongDialog)
            ADD_FAILURE() << "dialog \"" << dialog->GetTitle() << "\" came where a "
                          << step->expected << " was expected";
    }
    // wxID_NONE would show a dialog that no step works.
    if (result == kWrongDialog || (result == wxID_NONE && Showing() != dialog))
        return wxID_CANCEL;
    return result;
}

void ExpectOneMessage(const std::function<void()>& action, const wxString& message,
                      const wxString& caption)
{
    DialogScript dialogs;
    dialogs.Message(wxID_OK);
    action();
    ASSERT_EQ(dialogs.Count(), 1u) << message;
    EXPECT_EQ(dialogs.Last().message, message);
    EXPECT_EQ(dialogs.Last().title, caption) << message;
    EXPECT_TRUE(dialogs.Last().modalFlag) << "no modal guard while \"" << message << "\" shows";
}

void DialogScript::Exit(wxDialog* dialog)
{
    for (auto it = m_showing.begin(); it != m_showing.end(); ++it)
        if (*it == dialog) {
            m_showing.erase(it);
            break;
        }
    m_deadlines.erase(dialog);
}
