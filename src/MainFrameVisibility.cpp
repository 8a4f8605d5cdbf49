// Showing, hiding and toggling the main window.
#include "MainFrame.h"

#include "Gui/PasswordDlg.h"
#include "MyApp.h"
#include "Platform/ForegroundProgram.h"
#include "Platform/Launcher.h"
#include "Platform/ModalDialogs.h"
#include "Platform/WindowActivation.h"
#include "Utility/ModalGuard.h"

#include <wx/config.h>
#include <wx/dir.h>
#include <wx/fdrepdlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

bool MainFrame::ModalDialogIsOpen() const
{
    // The flag covers the commands' dialogs; the look at the open windows
    // covers every other box as well (the error log's, for one).
    return isModalDialogShown || Platform::IsModalDialogOpen();
}

void MainFrame::ShowMainWindow()
{
    // A locked window stays hidden: its password prompt comes instead.
    if (ShowPendingPasswordPrompt())
        return;
    ++usesCount;
    iconizedForLackOfTray = false;
    // Restored before it is shown: a window shown minimized would report
    // itself minimized, and minimizing sends it back to the tray.
    if (IsIconized() || !IsShown())
        Iconize(false);
    Show(true);
    Platform::ActivateWindow(*this);
    if (backupFolderTooBig)
        CallAfter(&MainFrame::AskWaitingQuestions);
}

void MainFrame::HideToTray()
{
    if (ModalDialogIsOpen())
        return;
    SaveNote();
    if (minimizeToTaskBar || !CanHideToTray()) {
        // Nothing could bring a hidden window back: minimized, it stays
        // within reach.
        iconizedForLackOfTray = !minimizeToTaskBar;
        if (!IsIconized())
            Iconize(true);
        return;
    }
    for (wxWindow* child : GetChildren()) {
        if (dynamic_cast<wxFindReplaceDialog*>(child))
            child->Hide();
    }
    Show(false);
}

void MainFrame::ToggleMainWindow()
{
    if (IsShown() && !IsIconized()) {
        const Platform::WindowId own = Platform::WindowIdOf(*this);
        const Platform::WindowId active = Platform::ActiveWindow();
        // A click on a tray icon leaves the window in front active; where the
        // tray takes the focus instead, the window in front when the pointer
        // came to the icon counts.
        if (IsActive() || (own && active == own) ||
            (own && active == 0 && foregroundAtTrayMove == own)) {
            HideToTray();
            return;
        }
    }
    ShowMainWindow();
}

void MainFrame::OnTrayChanged()
{
    if (quitting || !isInitialised)
        return;
    if (CanHideToTray()) {
        if (iconizedForLackOfTray && IsIconized())
            HideToTray();
        return;
    }
    // Hidden in a tray that went: nothing would bring it back. As at a start
    // without a tray, a waiting password prompt comes up, and the window
    // waits minimized.
    if (IsShown() || (IsPasswordPromptPending() && passwordDlg->IsShown()))
        return;
    if (ShowPendingPasswordPrompt())
        return;
    iconizedForLackOfTray = true;
    Iconize(true);
    Show(true);
}

void MainFrame::OnIconize(wxIconizeEvent& event)
{
    if (event.IsIconized() && isInitialised)
        HideToTray();
    event.Skip();
}

void MainFrame::OnMinimizeToTrayClick(wxCommandEvent& /*event*/) { HideToTray(); }

// Asked from the main loop, never inside the handler that opened the
// database or showed the window: a box's loop may destroy what that handler
// still holds (the password prompt, a hand-over's connection). One box at a
// time: what comes due while one is open is asked after it.
void MainFrame::AskWaitingQuestions()
{
    if (askingWaitingQuestions)
        return;
    askingWaitingQuestions = true;
    while (!quitting) {
        if (keptTextsDue) {
            keptTextsDue = false;
            ReportKeptTexts();
        } else if (backupFolderTooBig && IsShown()) {
            AskAboutBackupFolderSize();
        } else {
            break;
        }
    }
    askingWaitingQuestions = false;
}

void MainFrame::AskAboutBackupFolderSize()
{
    backupFolderTooBig = false;
    wxString folder = wxFileName(wxGetApp().dbPath).GetPathWithSep() + "backup";
    if (wxConfigBase* config = wxConfigBase::Get(false))
        folder = config->Read("/Options/Backup/Path", folder);
    folder += wxFILE_SEP_PATH;
    const wxULongLong size = wxDir::GetTotalSize(folder);
    const wxString sizeText = wxFileName::GetHumanReadableSize(size, _("Not available"), 1,
                                                               wxSIZE_CONV_TRADITIONAL);
    const wxString question = wxString::Format(
        _("Size of your Tarnwick backup folder %s \n\nDo you want to open folder in order to "
          "manually delete old backup files?"),
        sizeText);
    ModalGuard guard(isModalDialogShown);
    if (wxMessageBox(question, wxTheApp->GetAppDisplayName(), wxYES_NO | wxICON_INFORMATION,
                     nullptr) == wxYES)
        Platform::OpenWithDefaultProgram(folder);
}
