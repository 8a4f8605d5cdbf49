// Every way of ending the program: Exit, the close button, the quit request
// and the end of the session. The frame is destroyed only from the main loop,
// once no dialog, menu or drag of it is running any more, and never before the
// note in the editor is stored or, at the end of the session (or when the user
// quits all the same after a failed save), kept in a file. Without a display
// nothing waits for the main loop: everything is saved at once.
#include "MainFrame.h"

#include "Core/CipherDatabase.h"
#include "Core/LockWait.h"
#include "Core/MyDataProvider.h"
#include "Core/MyTWTreeCtrl.h"
#include "MyApp.h"
#include "Platform/ModalDialogs.h"
#include "Platform/ModalLoops.h"
#include "Utility/ModalGuard.h"

#include <wx/config.h>
#include <wx/fdrepdlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace
{
// How often a quit looks whether the frame's nested loops have ended.
const int kQuitPollMs = 20;

// Takes the errors logged while it lives, in place of the active log target,
// so that they can be shown inside a question instead of a box of their own.
class ErrorCollector : public wxLog
{
public:
    ErrorCollector() : previous(wxLog::SetActiveTarget(this)) {}
    ~ErrorCollector() override { wxLog::SetActiveTarget(previous); }
    ErrorCollector(const ErrorCollector&) = delete;
    ErrorCollector& operator=(const ErrorCollector&) = delete;
    wxString text;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning)
            text << message << "\n";
    }

private:
    wxLog* previous;
};

// From here on nobody may be there to answer a box (the session ends), or
// the user has already said what they want: what goes wrong goes to the
// standard error output.
void LogToStandardError()
{
    if (dynamic_cast<wxLogGui*>(wxLog::GetActiveTarget()))
        delete wxLog::SetActiveTarget(new wxLogStderr);
}
} // namespace

void MainFrame::Quit(bool force)
{
    if (quitting && (forcedQuit || !force))
        return; // already on its way
    if (!force) {
        if (ModalDialogIsOpen())
            return;
        wxString failure;
        {
            ErrorCollector errors;
            if (!SaveNote())
                failure = errors.text.empty() ? _("Can't save Note.") : errors.text;
        }
        if (!failure.empty()) {
            // A save that keeps failing (a lock, a full disk) must not keep
            // the user from leaving: the text goes where a forced quit keeps it.
            if (!AskToQuitKeepingText(failure))
                return; // the text stays in the editor
            keepTextAtQuit = true;
            LogToStandardError();
        } else if (confirmationExit) {
            ModalGuard guard(isModalDialogShown);
            if (wxMessageBox(_("Quit program?"), wxTheApp->GetAppDisplayName(),
                             wxOK | wxCANCEL | wxICON_QUESTION, this) != wxOK)
                return;
        }
    } else {
        forcedQuit = true;
        LogToStandardError();
        Platform::EndModalLoops();
    }
    quitting = true;
    if (!quitTimer) {
        quitTimer = std::make_unique<wxTimer>(this);
        Bind(wxEVT_TIMER, &MainFrame::OnQuitTimer, this, quitTimer->GetId());
    }
    quitTimer->Start(kQuitPollMs);
}

void MainFrame::OnQuitTimer(wxTimerEvent& /*event*/)
{
    // Code of the frame may still run further up the stack of a nested loop:
    // a dialog that has not returned yet, a drag, a menu.
    if (Platform::IsInNestedLoop() || Platform::IsModalDialogOpen()) {
        if (forcedQuit)
            Platform::EndModalLoops(); // also those opened since
        return;
    }
    quitTimer->Stop();
    FinishQuit();
}

void MainFrame::FinishQuit()
{
    // The user already waited out a lock once and chose to leave keeping the
    // text: one more look, not a second full wait before the window goes.
    // At the end of the session the same: a session manager may not wait
    // for the whole busy time, and the text must reach its kept file first.
    if (keepTextAtQuit || forcedQuit)
        ShortenLockWait();
    if (!SaveNote()) {
        if (!forcedQuit && !keepTextAtQuit) {
            quitting = false;
            ShowLoggedErrors();
            return;
        }
        KeepUnsavedText();
    }
    maintenanceTimer->Stop();
    for (wxWindow* child : GetChildren()) {
        if (dynamic_cast<wxFindReplaceDialog*>(child))
            child->Destroy();
    }
    Show(false);
    Destroy();
}

bool MainFrame::AskToQuitKeepingText(const wxString& failure)
{
    wxMessageDialog box(this,
                        failure + "\n" +
                            _("Quit anyway? The text of the note is then kept in a file, and the "
                              "next start tells you where."),
                        wxTheApp->GetAppDisplayName(),
                        wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    box.SetYesNoLabels(_("&Quit and keep the text"), _("S&tay"));
    ModalGuard guard(isModalDialogShown);
    return box.ShowModal() == wxID_YES;
}

void MainFrame::EndWithoutDisplay()
{
    quitting = forcedQuit = true;
    // The session is over: a lock that may already have held a save up for
    // its full time must not keep the text from its file for as long again.
    ShortenLockWait();
    SaveAll();
    if (!SaveNote())
        KeepUnsavedText();
    ignoreTreeSelection = true;
    dataProvider.reset(); // leaves the file complete and closed
}

void MainFrame::ShortenLockWait() { LockWait::EndWaits(); }

void MainFrame::ShowLoggedErrors()
{
    ModalGuard guard(isModalDialogShown);
    wxLog::FlushActive();
}

void MainFrame::OnQuitRequest(wxCommandEvent& /*event*/) { Quit(true); }

void MainFrame::OnExitClick(wxCommandEvent& /*event*/) { Quit(false); }

void MainFrame::OnClose(wxCloseEvent& event)
{
    if (!event.CanVeto()) {
        Quit(true);
        return;
    }
    if (minimizeOnClose)
        HideToTray();
    else
        Quit(false);
    // The window stays unless a quit is on its way.
    if (!quitting)
        event.Veto();
}
