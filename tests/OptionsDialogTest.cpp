// The options dialog as a whole: which page it opens on, the page tree, OK
// and Cancel, the modal guard and the safety copy of the settings.
#include "MainFrame.h"
#include "Options/OPGeneral.h"
#include "Options/OPSync.h"
#include "Options/OptionsDlg.h"
#include "Platform/ForegroundProgram.h"
#include "Platform/OutsideDestruction.h"
#include "support/EventWait.h"
#include "support/OptionsDialogFixture.h"
#include "support/ProgramRun.h"

#include <wx/fileconf.h>
#include <wx/ffile.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// Reads a file as UTF-8 text. It is used to compare the settings file with its .bak copy and with
// an earlier snapshot.
wxString FileBytes(const wxString& path)
{
    wxFFile file(path, "rb");
    wxString text;
    file.ReadAll(&text, wxConvUTF8);
    return text;
}

// Collects the labels of the root's direct children in tree order. Nested items are not visited.
wxArrayString PageLabels(const COptionsDlg& dialog)
{
    wxArrayString labels;
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = dialog.pageTree->GetRootItem();
    for (wxTreeItemId item = dialog.pageTree->GetFirstChild(root, cookie); item.IsOk();
         item = dialog.pageTree->GetNextChild(root, cookie))
        labels.push_back(dialog.pageTree->GetItemText(item));
    return labels;
}

// The pages the page area shows.
int ShownPages(const COptionsDlg& dialog)
{
    // Adds 1 for each sizer item that is a window and is shown, so a page area showing a single
    // page gives 1.
    int shown = 0;
    for (const wxSizerItem* item : dialog.pageSizer->GetChildren())
        shown += item->IsWindow() && item->IsShown();
    return shown;
}
} // namespace

class OptionsDialog : public OptionsDialogFixture
{
};

// The stored page name must match a page label exactly. A missing key, an empty string, a name
// from another language ("Allgemein") and a different case ("backup") all fall back to General.
TEST_F(OptionsDialog, OpensOnTheStoredPageElseOnGeneral)
{
    struct Case
    {
        const char* stored; // nullptr: no key at all
        const char* shown;
    };
    const Case cases[] = {
        {nullptr, "General"},     {"", "General"},         {"Allgemein", "General"},
        {"Backup", "Backup"},     {"Advanced", "Advanced"}, {"backup", "General"},
    };
    for (const Case& c : cases) {
        if (c.stored)
            Settings().Write("/Options/OptionsPage", c.stored);
        else
            Settings().DeleteEntry("/Options/OptionsPage");
        // Runs with a body that does nothing and ends with Cancel. firstPageShown and
        // firstHeaderShown are then read from the fixture.
        ASSERT_TRUE(RunOptions(wxID_PREFERENCES, [](COptionsDlg&) {}, wxID_CANCEL));
        EXPECT_EQ(firstPageShown, c.shown) << (c.stored ? c.stored : "(none)");
        EXPECT_EQ(firstHeaderShown, c.shown) << (c.stored ? c.stored : "(none)");
    }
}

TEST_F(OptionsDialog, BackupAndSynchronizeOptionsOpenTheirPage)
{
    // Each menu command opens the dialog on its own page, as the header shows.
    ASSERT_TRUE(RunOptions(ID_BACKUP_OPTIONS, [](COptionsDlg&) {}, wxID_CANCEL));
    EXPECT_EQ(firstHeaderShown, "Backup");
    ASSERT_TRUE(RunOptions(ID_SYNC_OPTIONS, [](COptionsDlg&) {}, wxID_CANCEL));
    EXPECT_EQ(firstHeaderShown, "Synchronize");
}

TEST_F(OptionsDialog, TreeListsThePagesAndShowsOneAtATime)
{
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        // The eight pages in tree order.
        EXPECT_EQ(wxJoin(PageLabels(dialog), ','),
                  "General,Hot key,Interface,Database,Backup,Synchronize,Applications filter,Advanced");
        EXPECT_EQ(ShownPages(dialog), 1);
        ShowPage(dialog, "Synchronize");
        EXPECT_EQ(ShownPages(dialog), 1);
        EXPECT_TRUE(dialog.pSync->IsShown());
        EXPECT_FALSE(dialog.pGeneral->IsShown());
        EXPECT_EQ(dialog.headerText->GetLabel(), "Synchronize");
        EXPECT_GE(dialog.pageSizer->GetSize().GetWidth(), 470);
        EXPECT_GE(dialog.pageSizer->GetSize().GetHeight(), 330);
        // The dialog's minimum size equals its fitted size, so the user cannot shrink it below
        // that.
        EXPECT_EQ(dialog.GetMinSize(), dialog.GetSize()) << "no smaller than its fitted size";
    }));
    // After OK the last page shown is stored, and the next run opens on it.
    EXPECT_EQ(SettingsFile()->Read("/Options/OptionsPage", ""), "Synchronize");
    ASSERT_TRUE(RunOptions(wxID_PREFERENCES, [](COptionsDlg&) {}, wxID_CANCEL));
    EXPECT_EQ(firstPageShown, "Synchronize") << "the last page opens next time";
}

TEST_F(OptionsDialog, RunsModallyUnderTheGuard)
{
    // The guard flag is off before and after the run. modalFlagWhileShown, recorded while the
    // dialog ran, must be on.
    EXPECT_FALSE(frame->isModalDialogShown);
    ASSERT_TRUE(RunOptions(wxID_PREFERENCES, [](COptionsDlg&) {}, wxID_OK));
    EXPECT_TRUE(modalFlagWhileShown);
    EXPECT_FALSE(frame->isModalDialogShown);
}

// Cancel drops the edits on every page, but the name of the page shown last is still written, and
// the .bak copy is refreshed to match the new file.
TEST_F(OptionsDialog, CancelStoresOnlyThePageAndRefreshesTheSafetyCopy)
{
    // Flushes so the file on disk holds the current settings before it is copied and snapshotted.
    Settings().Flush();
    const wxString cfg = dataDir / "tarnwick3.cfg";
    // The .bak starts equal to the old file. Since the file then changes, the final equality
    // proves the copy was rewritten.
    ASSERT_TRUE(wxCopyFile(cfg, cfg + ".bak"));
    const wxString before = FileBytes(cfg);
    ASSERT_TRUE(RunOptions(
        wxID_PREFERENCES,
        [](COptionsDlg& dialog) {
            Tick(dialog.pGeneral->FindWindow(COPGeneral::ID_MINIMIZE_ON_RUN), true);
            Tick(dialog.pGeneral->FindWindow(COPGeneral::ID_MINIMIZE_ON_CLOSE), false);
            dynamic_cast<wxTextCtrl*>(dialog.pSync->FindWindow(COPSync::ID_INSTANCE_NAME))
                ->SetValue("laptop");
            ShowPage(dialog, "Advanced");
        },
        wxID_CANCEL));
    // The frame did not take the unticked box.
    EXPECT_TRUE(frame->minimizeOnClose);
    const auto file = SettingsFile();
    // MinimizeOnRun stays false, as the fixture stored it; the tick was discarded.
    EXPECT_FALSE(file->ReadBool("/Options/MinimizeOnRun", true));
    EXPECT_FALSE(file->HasEntry("/Options/MinimizeOnClose"));
    EXPECT_FALSE(file->HasEntry("/Options/Sync/InstanceName"));
    EXPECT_EQ(file->Read("/Options/OptionsPage", ""), "Advanced");
    EXPECT_NE(FileBytes(cfg), before);
    EXPECT_EQ(FileBytes(cfg + ".bak"), FileBytes(cfg)) << "the safety copy follows the file";
}

// Another program destroys the dialog's window: the dialog ends as with
// Cancel, and the program goes on (the options open and work again).
TEST_F(OptionsDialog, DestroyedFromOutsideEndsAsCancel)
{
    // Installs the handling that the program's start installs, which is what lets an outside close
    // end the dialog.
    Platform::EndDialogsDestroyedFromOutside(); // as the program's start does
    bool ended = false;
    ASSERT_TRUE(RunOptions(
        wxID_PREFERENCES,
        [&ended](COptionsDlg& dialog) {
            Tick(dialog.pGeneral->FindWindow(COPGeneral::ID_MINIMIZE_ON_CLOSE), false);
            // xdotool closes the window by its X window id. timeout 10 stops the command if it
            // hangs.
            RunCommand(wxString::Format("timeout 10 xdotool windowclose %lu",
                                        Platform::WindowIdOf(dialog)));
            // ended records whether the modal loop ended within the wait.
            ended = WaitFor([&] { return !dialog.IsModal(); });
        },
        wxID_OK));
    EXPECT_TRUE(ended) << "the dialog still runs";
    // As with Cancel, the unticked box was neither applied nor stored, and the modal guard was
    // released.
    EXPECT_TRUE(frame->minimizeOnClose);
    EXPECT_FALSE(SettingsFile()->HasEntry("/Options/MinimizeOnClose"));
    EXPECT_FALSE(frame->isModalDialogShown);

    // A second run with OK applies the same change, showing that the program still works after the
    // outside close.
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        Tick(dialog.pGeneral->FindWindow(COPGeneral::ID_MINIMIZE_ON_CLOSE), false);
    }));
    EXPECT_FALSE(frame->minimizeOnClose);
}
