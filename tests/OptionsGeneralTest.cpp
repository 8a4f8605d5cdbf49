// The General page of the options: the switches, starting with the session
// and the interface language, as a user sets them in the real dialog.
#include "MainFrame.h"
#include "MyApp.h"
#include "Options/OPGeneral.h"
#include "Utility/TrayIcon.h"
#include "Options/OptionsDlg.h"
#include "Platform/Autostart.h"
#include "Platform/Paths.h"
#include "support/OptionsDialogFixture.h"
#include "support/ProgramRun.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/intl.h>

namespace
{
// Finds a control by id on the General page.
wxWindow* Control(COptionsDlg& dialog, int id) { return dialog.pGeneral->FindWindow(id); }

bool Checked(COptionsDlg& dialog, int id)
{
    return dynamic_cast<wxCheckBox*>(Control(dialog, id))->GetValue();
}

// The language combo box on the General page.
wxComboBox& LanguageList(COptionsDlg& dialog)
{
    return *dynamic_cast<wxComboBox*>(Control(dialog, COPGeneral::ID_LANGUAGE));
}

// Picks a language in the list as the user does (the list then asks).
void PickLanguage(COptionsDlg& dialog, const wxString& name)
{
    wxComboBox& list = LanguageList(dialog);
    // Case-sensitive search, so only the exact name matches.
    const int index = list.FindString(name, true);
    ASSERT_NE(index, wxNOT_FOUND) << name;
    // SetSelection sends no event, so a wxEVT_COMBOBOX carrying the index is built and processed
    // on the list. This is how the page's handler, and its question, run as for a user's pick.
    list.SetSelection(index);
    wxCommandEvent picked(wxEVT_COMBOBOX, list.GetId());
    picked.SetEventObject(&list);
    picked.SetInt(index);
    list.ProcessWindowEvent(picked);
}

// The canonical name that wxLocale gives the language, the form in which a confirmed choice is
// stored.
wxString CanonicalName(int language) { return wxLocale::GetLanguageInfo(language)->CanonicalName; }

wxString ReadAll(const wxString& path)
{
    wxFFile file(path, "rb");
    wxString text;
    file.ReadAll(&text, wxConvUTF8);
    return text;
}
} // namespace

class GeneralPage : public OptionsDialogFixture
{
protected:
    // Saves appDir, then builds a program folder with Languages/en and Languages/ru before the
    // base SetUp, so both folders exist once the fixture starts.
    void SetUp() override
    {
        // A program folder with the languages English and Russian.
        savedAppDir = wxGetApp().appDir;
        wxGetApp().appDir = appDir.Path() + "/";
        for (const char* lang : {"en", "ru"})
            wxFileName::Mkdir(appDir / "Languages/" + lang, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        OptionsDialogFixture::SetUp();
    }
    void TearDown() override
    {
        // Restores appDir after the base teardown and removes any autostart entry, so one test's
        // entry cannot reach the next.
        OptionsDialogFixture::TearDown();
        wxGetApp().appDir = savedAppDir;
        Platform::RemoveAutostartEntry("Tarnwick");
    }
    void StoreLanguage(const wxString& name)
    {
        Settings().Write("/Options/Localization/LanguageStr", name);
    }
    wxString StoredLanguage() const
    {
        // "(none)" tells a missing key apart from a stored value.
        return SettingsFile()->Read("/Options/Localization/LanguageStr", "(none)");
    }

    TempDir appDir{"appdir"};
    wxString savedAppDir;
};

// Each stored value survives an untouched OK, and no notice appears. An empty value shows English,
// and "de" shows German even without a folder. Afterwards the tray and minimize-on-close keys are
// absent, MinimizeOnRun is present, update checks are on, and no autostart entry exists.
TEST_F(GeneralPage, UntouchedOkKeepsTheLanguageAndWritesOnlyTheAlwaysWrittenKeys)
{
    struct Case
    {
        const char* stored;
        const char* shown;
    };
    // A first-run Cancel stores en_GB; de has no folder: each stays as it is.
    const Case cases[] = {
        {"", "English"}, {"en_GB", "English"}, {"ru", "Russian"}, {"de", "German"}};
    for (const Case& c : cases) {
        StoreLanguage(c.stored);
        // Flushes so the stored value is on disk before the run.
        Settings().Flush();
        wxString shown;
        ASSERT_TRUE(ChangeOptions([&](COptionsDlg& dialog) {
            shown = LanguageList(dialog).GetValue();
        }));
        EXPECT_EQ(shown, c.shown) << c.stored;
        EXPECT_EQ(StoredLanguage(), c.stored) << "the language did not change";
        EXPECT_EQ(dialogs.Count(), 0u) << "no restart notice";
    }
    const auto file = SettingsFile();
    EXPECT_FALSE(file->HasEntry("/Options/ShowIconInSystray"));
    EXPECT_FALSE(file->HasEntry("/Options/MinimizeOnClose"));
    EXPECT_TRUE(file->HasEntry("/Options/MinimizeOnRun"));
    EXPECT_TRUE(file->ReadBool("/updates/CCheckForUpdates", false));
    EXPECT_FALSE(wxFileExists(Platform::AutostartEntryPath("Tarnwick")));
}

// The list is sorted by name and includes German, the current language, although only English and
// Russian have folders.
TEST_F(GeneralPage, LanguageListIsSortedAndHoldsTheCurrentLanguage)
{
    StoreLanguage("de");
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        EXPECT_EQ(wxJoin(LanguageList(dialog).GetStrings(), ','), "English,German,Russian");
        EXPECT_EQ(LanguageList(dialog).GetValue(), "German");
    }));
}

// Yes confirms the pick and OK closes the restart notice. Both carry the app's display name as
// their title.
TEST_F(GeneralPage, ConfirmedLanguageIsStoredForTheNextStartWithANotice)
{
    dialogs.Message(wxID_YES);
    dialogs.Message(wxID_OK);
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) { PickLanguage(dialog, "Russian"); }));
    EXPECT_EQ(StoredLanguage(), CanonicalName(wxLANGUAGE_RUSSIAN));
    ASSERT_EQ(dialogs.Count(), 2u);
    EXPECT_EQ(dialogs.Shown(0).message, "Are you sure you want to select Russian language? Please confirm");
    EXPECT_EQ(dialogs.Shown(0).title, wxTheApp->GetAppDisplayName());
    EXPECT_EQ(dialogs.Shown(1).message,
              "You must restart " + wxTheApp->GetAppDisplayName() +
                  " for interface language change to take effect");
    EXPECT_EQ(dialogs.Shown(1).title, wxTheApp->GetAppDisplayName());
}

// Three runs: a refused pick, a pick undone by picking English back, and a confirmed pick followed
// by Cancel. None of them changes the stored "en".
TEST_F(GeneralPage, LanguageNotConfirmedOrCancelledOrPickedBackChangesNothing)
{
    StoreLanguage("en");
    // No: the list shows the previous language again.
    dialogs.Message(wxID_NO);
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        PickLanguage(dialog, "Russian");
        EXPECT_EQ(LanguageList(dialog).GetValue(), "English");
    }));
    // Yes, then the other language again, Yes: the same language as before.
    dialogs.Message(wxID_YES);
    // One Yes for each of the two picks in the next run.
    dialogs.Message(wxID_YES);
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        PickLanguage(dialog, "Russian");
        PickLanguage(dialog, "English");
    }));
    // Yes, then Cancel.
    dialogs.Message(wxID_YES);
    ASSERT_TRUE(RunOptions(
        wxID_PREFERENCES, [](COptionsDlg& dialog) { PickLanguage(dialog, "Russian"); },
        wxID_CANCEL));
    EXPECT_EQ(StoredLanguage(), "en");
    // No, Yes, Yes, Yes: the four questions, with no restart notice.
    EXPECT_EQ(dialogs.Count(), 4u) << "questions only, no restart notice";
}

// Unticking takes effect at once on the frame and in the file. The tray icon object goes, and
// everything survives Restart. Ticking the icon again brings it back at once.
TEST_F(GeneralPage, SwitchesTakeEffectAndComeBackAfterARestart)
{
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        EXPECT_TRUE(Checked(dialog, COPGeneral::ID_SHOW_TRAY_ICON));
        EXPECT_FALSE(Checked(dialog, COPGeneral::ID_MINIMIZE_ON_RUN)) << "as the fixture stored";
        EXPECT_TRUE(Checked(dialog, COPGeneral::ID_MINIMIZE_ON_CLOSE));
        EXPECT_TRUE(Checked(dialog, COPGeneral::ID_CHECK_UPDATES));
        Tick(Control(dialog, COPGeneral::ID_SHOW_TRAY_ICON), false);
        Tick(Control(dialog, COPGeneral::ID_MINIMIZE_ON_CLOSE), false);
        Tick(Control(dialog, COPGeneral::ID_CHECK_UPDATES), false);
    }));
    EXPECT_FALSE(frame->minimizeOnClose) << "at once";
    EXPECT_FALSE(frame->trayIcon) << "the tray icon goes at once";
    {
        const auto file = SettingsFile();
        EXPECT_FALSE(file->ReadBool("/Options/ShowIconInSystray", true));
        EXPECT_FALSE(file->ReadBool("/Options/MinimizeOnClose", true));
        EXPECT_FALSE(file->ReadBool("/updates/CCheckForUpdates", true));
    }
    Restart();
    EXPECT_FALSE(frame->minimizeOnClose);
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        EXPECT_FALSE(Checked(dialog, COPGeneral::ID_SHOW_TRAY_ICON));
        EXPECT_FALSE(Checked(dialog, COPGeneral::ID_MINIMIZE_ON_CLOSE));
        EXPECT_FALSE(Checked(dialog, COPGeneral::ID_CHECK_UPDATES));
        Tick(Control(dialog, COPGeneral::ID_MINIMIZE_ON_RUN), true);
    }));
    EXPECT_TRUE(SettingsFile()->ReadBool("/Options/MinimizeOnRun", false));
    EXPECT_FALSE(frame->trayIcon) << "not after a restart either";
    // Written straight to the settings, not through the dialog.
    Settings().Write("/Options/MinimizeOnRun", false);
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        Tick(Control(dialog, COPGeneral::ID_SHOW_TRAY_ICON), true);
    }));
    EXPECT_TRUE(frame->trayIcon) << "ticked again, the icon is back at once";
}

// An entry from another installation does not tick the box. Ticking writes this executable's
// command, and unticking removes the entry file.
TEST_F(GeneralPage, RunOnStartupWritesThisExecutableAndRemovesTheEntry)
{
    const wxString entry = Platform::AutostartEntryPath("Tarnwick");
    // An entry of another installation does not count as ours.
    ASSERT_TRUE(Platform::WriteAutostartEntry("Tarnwick", "/opt/Other/tarnwick"));
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        EXPECT_FALSE(Checked(dialog, COPGeneral::ID_AUTORUN));
        Tick(Control(dialog, COPGeneral::ID_AUTORUN), true);
    }));
    const wxString command = Platform::AutostartCommand(Platform::ExecutablePath(), false);
    EXPECT_EQ(COPGeneral::GetAutorunCommandLine(), command);
    EXPECT_TRUE(Platform::IsAutostartEntrySet("Tarnwick", command));
    // The exact line, as the check of the next start reads it back.
    wxString exec;
    // The escape character '\0' makes wxSplit treat backslashes in the entry as plain text.
    for (const wxString& line : wxSplit(ReadAll(entry), '\n', '\0'))
        if (line.StartsWith("Exec=", &exec))
            break;
    // Puts the Exec line into the gtest XML report, where the next test reads it.
    RecordProperty("autostartExec", exec.utf8_string());
    EXPECT_TRUE(exec.StartsWith(Platform::QuoteExecArgument(Platform::ExecutablePath())));

    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        EXPECT_TRUE(Checked(dialog, COPGeneral::ID_AUTORUN));
        Tick(Control(dialog, COPGeneral::ID_AUTORUN), false);
    }));
    EXPECT_FALSE(wxFileExists(entry));
}

// The copy runs only the test above and writes an XML report. In it the Exec value must begin with
// the copy's path in quotes, which the XML escapes as &quot;.
TEST_F(GeneralPage, AutostartEntryKeepsTheExactPathOfAnExecutableWithCapitalsAndBlanks)
{
    // This test program, copied where its path has capitals and a blank,
    // runs the test above; the entry it wrote names the copy exactly.
    TempDir place("autostart");
    wxFileName::Mkdir(place / "My Apps", wxS_DIR_DEFAULT, 0);
    const wxString copy = place / "My Apps/Tarnwick Tests";
    ASSERT_TRUE(wxCopyFile(Platform::ExecutablePath(), copy));
    // Gives the copy read, write and execute rights for its user so that it can be run.
    wxFileName(copy).SetPermissions(wxPOSIX_USER_READ | wxPOSIX_USER_WRITE | wxPOSIX_USER_EXECUTE);
    const wxString report = place / "report.xml";
    ProgramRun run(copy, {"--gtest_filter=GeneralPage.RunOnStartupWritesThisExecutableAndRemovesTheEntry",
                          "--gtest_output=xml:" + report});
    // Waits up to 60 seconds. Exit code 0 means the inner test passed; otherwise its output is
    // printed.
    ASSERT_EQ(run.WaitForExit(60), 0) << run.Output();
    EXPECT_TRUE(ReadAll(report).Contains("name=\"autostartExec\" value=\"&quot;" + copy + "&quot;\""))
        << ReadAll(report);
}
