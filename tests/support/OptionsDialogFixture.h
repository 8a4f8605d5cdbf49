// A main window over its own data folder, whose options dialog a test opens
// through the window's real commands and works while it runs modally.
#pragma once

#include "support/DialogScript.h"
#include "support/MainFrameFixture.h"

#include <functional>
#include <memory>

class COptionsDlg;
class wxCheckBox;
class wxFileConfig;
class wxWindow;

class OptionsDialogFixture : public MainFrameFixture
{
protected:
    void SetUp() override;

    using Steps = std::function<void(COptionsDlg&)>;
    /// Runs the main window's `command` (Options, Backup options, ...); once
    /// its dialog shows modally, runs `steps` on it, then presses `button`
    /// unless the steps ended the dialog themselves. True when the steps ran.
    [[nodiscard]] bool RunOptions(int command, const Steps& steps, int button);
    /// The Options command, steps, then OK.
    [[nodiscard]] bool ChangeOptions(const Steps& steps) { return RunOptions(wxID_PREFERENCES, steps, wxID_OK); }

    /// Shows the page called `label`, as a click in the page tree does.
    static void ShowPage(COptionsDlg& dialog, const wxString& label);
    /// Clicks a button as the user does (its click event).
    static void Press(wxWindow* button);
    /// Sets a check box as a click does, with its event.
    static void Tick(wxWindow* checkBox, bool value);
    /// The settings file as it is on disk.
    std::unique_ptr<wxFileConfig> SettingsFile() const;

    /// Answers the dialogs that the options show; the options dialog itself
    /// runs for real.
    DialogScript dialogs;
    /// isModalDialogShown as it was while the dialog ran.
    bool modalFlagWhileShown = false;
    /// The page shown first, and the header's text then.
    wxString firstPageShown;
    wxString firstHeaderShown;
};
