#include "support/DialogAnswers.h"
#include "support/ChooserPathBar.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

DialogAnswers::~DialogAnswers()
{
    Unregister();
    EXPECT_EQ(answers.size(), 0u) << "expected dialogs that were not shown";
}

void DialogAnswers::ExpectMessage(int id)
{
    Expect([id](wxDialog& dialog) {
        EXPECT_TRUE(dynamic_cast<wxMessageDialog*>(&dialog)) << "a message box was expected";
        return id;
    });
}

namespace
{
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

// Selects `path` (once the chooser has loaded its folder) and accepts it.
bool Choose(wxDialog& dialog, const wxString& path)
{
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
// A step that notes the chooser's start folder in `starts`, then chooses `path`.
std::function<bool(wxDialog&)> NoteStartThenChoose(std::vector<wxString>& starts,
                                                   const wxString& path)
{
    return [&starts, path, looks = 0](wxDialog& shown) mutable {
        if (looks >= 0) {
            const wxString start = StartFolder(shown);
            if (start.empty() && ++looks < kLooksForStart)
                return false;
            starts.push_back(start);
            looks = -1;
        }
        return Choose(shown, path);
    };
}
} // namespace

// The native choosers keep their answer in the toolkit's own widget, so they
// are shown for real and answered through it.
void DialogAnswers::ExpectFile(const wxString& path)
{
    Expect([this, path](wxDialog& dialog) {
        EXPECT_TRUE(dynamic_cast<wxFileDialog*>(&dialog)) << "a file chooser was expected";
        WhenShown(dialog, NoteStartThenChoose(fileStarts, path));
        return wxID_NONE;
    });
}

void DialogAnswers::ExpectFolder(const wxString& path)
{
    Expect([this, path](wxDialog& dialog) {
        EXPECT_TRUE(dynamic_cast<wxDirDialog*>(&dialog)) << "a folder chooser was expected";
        WhenShown(dialog, NoteStartThenChoose(folderStarts, path));
        return wxID_NONE;
    });
}

void DialogAnswers::ExpectFolderCancelled()
{
    Expect([this](wxDialog& dialog) {
        EXPECT_TRUE(dynamic_cast<wxDirDialog*>(&dialog)) << "a folder chooser was expected";
        WhenShown(dialog, [this, looks = 0](wxDialog& shown) mutable {
            const wxString start = StartFolder(shown);
            if (start.empty() && ++looks < kLooksForStart)
                return false;
            folderStarts.push_back(start);
            gtk_dialog_response(GTK_DIALOG(shown.GetHandle()), GTK_RESPONSE_CANCEL);
            return true;
        });
        return wxID_NONE;
    });
}

int DialogAnswers::Enter(wxDialog* dialog)
{
    // Some dialogs pass the hook twice on their way to the screen.
    if (shownForReal.count(dialog))
        return wxID_NONE;
    for (const auto& pass : passThrough)
        if (pass(*dialog))
            return wxID_NONE;
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
        messages.push_back(box->GetMessage());
        captions.push_back(box->GetTitle());
    }
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle() << "\""
                      << (messages.empty() ? wxString() : ": " + messages.back());
        return wxID_CANCEL;
    }
    const Answer answer = answers.front();
    answers.pop_front();
    const int result = answer(*dialog);
    if (result == wxID_NONE)
        shownForReal.insert(dialog);
    return result;
}
