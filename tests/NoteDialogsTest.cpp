// The new-note dialog and the sort options dialog on their own: what they
// show when they open, what they hand back, and what they remember.
#include "Gui/AddNoteDlg.h"
#include "Gui/SortOptionsDlg.h"
#include "support/EventWait.h"
#include "support/DialogScript.h"
#include "support/SettingsFixture.h"
#include "support/WindowFocus.h"

#include <wx/checkbox.h>
#include <wx/fileconf.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <map>

namespace
{
wxTextCtrl& NameField(AddNoteDlg& dialog)
{
    return *wxStaticCast(dialog.FindWindow(AddNoteDlg::ID_NAME), wxTextCtrl);
}
wxCheckBox& Box(wxDialog& dialog, int id)
{
    return *wxStaticCast(dialog.FindWindow(id), wxCheckBox);
}
// Like Box, but for a radio button; the id must belong to one.
wxRadioButton& Radio(wxDialog& dialog, int id)
{
    return *wxStaticCast(dialog.FindWindow(id), wxRadioButton);
}
} // namespace

class NoteDialogs : public SettingsFixture
{
protected:
    /// The settings file as it is on disk.
    std::unique_ptr<wxFileConfig> OnDisk() const
    {
        return std::make_unique<wxFileConfig>("", "", settingsDir / "tarnwick3.cfg", "",
                                              wxCONFIG_USE_LOCAL_FILE);
    }
    // Builds the sort dialog with no parent. hasSubNotes decides whether the sub-notes target can
    // be chosen at all.
    std::unique_ptr<CSortOptionsDlg> SortDialog(bool hasSubNotes)
    {
        return std::make_unique<CSortOptionsDlg>(nullptr, hasSubNotes, CSortOptionsDlg::ID_DIALOG,
                                                 "Sort options", wxDefaultPosition,
                                                 wxSize(400, 300),
                                                 wxCAPTION | wxTAB_TRAVERSAL | wxCLOSE_BOX |
                                                     wxSYSTEM_MENU);
    }
    DialogScript answers;
};

TEST_F(NoteDialogs, TheNewNoteDialogOpensWithTheProposedNameSelectedAndFocused)
{
    const wxString longName(wxString('n', 150));
    struct Case
    {
        wxString name;
        long selectedTo;
    };
    // "Fresh note" has 10 characters, all of them selected. The 150-character name has only its
    // first 100 selected, yet GetNoteName hands back all 150.
    for (const Case& c : {Case{"Fresh note", 10}, Case{longName, 100}}) {
        // Looked at before it is shown: once on screen, another test selecting
        // text on the shared X server would take the selection away.
        AddNoteDlg dialog(nullptr, c.name, false);
        long from = -1, to = -1;
        NameField(dialog).GetSelection(&from, &to);
        EXPECT_EQ(from, 0);
        EXPECT_EQ(to, c.selectedTo);
        // Focus is checked while the dialog is shown modally.
        answers.Drive<AddNoteDlg>(
            [&](AddNoteDlg& d) {
                EXPECT_TRUE(IsFocusOfItsWindow(NameField(d))) << "typing goes into the name";
            },
            wxID_OK);
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_EQ(dialog.GetNoteName(), c.name);
    }
}

TEST_F(NoteDialogs, TheNewNoteDialogHandsBackWhatWasTypedAndTickedEvenAnEmptyName)
{
    // The third argument ticks the child box.
    AddNoteDlg dialog(nullptr, "proposal", true);
    EXPECT_TRUE(Box(dialog, AddNoteDlg::ID_AS_CHILD).GetValue());
    EXPECT_FALSE(Box(dialog, AddNoteDlg::ID_AT_TOP).GetValue()) << "nothing stored yet";
    // Empties the name and unticks the child box. OK must hand back both as they are, an empty
    // name included.
    answers.Drive<AddNoteDlg>(
        [](AddNoteDlg& d) {
            NameField(d).SetValue("");
            Box(d, AddNoteDlg::ID_AS_CHILD).SetValue(false);
        },
        wxID_OK);
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(dialog.GetNoteName(), "");
    EXPECT_FALSE(dialog.IsAsChild());
    EXPECT_FALSE(dialog.IsAtTop());
}

TEST_F(NoteDialogs, TheNewNoteDialogStoresThePlaceOnlyWhenOkChangesIt)
{
    struct Step
    {
        const char* what;
        bool tick;
        int button;
        bool openedTicked;
        const char* onDisk; // the key's value in the file afterwards, "" = absent
    };
    // The steps share one settings file and run in order, so each dialog opens with the box as the
    // step before left it.
    const Step steps[] = {
        {"OK without a change writes nothing", false, wxID_OK, false, ""},
        {"ticking is written and flushed at once", true, wxID_OK, false, "1"},
        {"the next dialog opens ticked; Cancel keeps the setting", false, wxID_CANCEL, true, "1"},
        {"unticking is written", false, wxID_OK, true, "0"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        AddNoteDlg dialog(nullptr, "name", false);
        EXPECT_EQ(Box(dialog, AddNoteDlg::ID_AT_TOP).GetValue(), step.openedTicked);
        answers.Drive<AddNoteDlg>(
            [&](AddNoteDlg& d) { Box(d, AddNoteDlg::ID_AT_TOP).SetValue(step.tick); },
            step.button);
        dialog.ShowModal();
        const auto disk = OnDisk();
        // Read as a string: an absent key gives "", and a written bool gives "1" or "0".
        EXPECT_EQ(disk->Read("/Options/DefaultPlaceForNewNoteAtTop", ""), step.onDisk);
        if (step.button == wxID_OK) {
            EXPECT_EQ(dialog.IsAtTop(), step.tick);
        }
    }
    // A new run reads the file.
    InstallSettings();
    AddNoteDlg dialog(nullptr, "name", false);
    EXPECT_FALSE(Box(dialog, AddNoteDlg::ID_AT_TOP).GetValue());
}

TEST_F(NoteDialogs, TheSortDialogOpensWithTheStoredChoices)
{
    struct Case
    {
        const char* what;
        bool hasSubNotes;
        std::map<wxString, long> stored;
        int target, sortBy;
        bool recursive, folderFirst, descending;
    };
    // Each case's map is written under /Options/SortOptions; a target of 1 selects sub-notes, 0
    // the current level.
    const Case cases[] = {
        {"nothing stored: current level, name, nothing ticked", true, {}, 0, 0, false, false, false},
        {"a stored target of 1 is used on a note with sub-notes", true,
         {{"Target", 1}, {"SortBy", 2}, {"Recursive", 1}, {"FolderFirst", 1}, {"Descending", 1}},
         1, 2, true, true, true},
        {"without sub-notes the current level, whatever is stored", false,
         {{"Target", 1}, {"SortBy", 1}}, 0, 1, false, false, false},
        {"a stored key out of range chooses no key, which reads as name", true,
         {{"SortBy", 7}, {"Target", 5}}, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the group so that no key from the previous case remains.
        Settings().DeleteGroup("/Options/SortOptions");
        for (const auto& [key, value] : c.stored)
            Settings().Write("/Options/SortOptions/" + key, value);
        const auto dialog = SortDialog(c.hasSubNotes);
        // The sub-notes choice can be picked only when the note has sub-notes.
        EXPECT_EQ(Radio(*dialog, CSortOptionsDlg::ID_SUB_NOTES).IsEnabled(), c.hasSubNotes);
        EXPECT_EQ(dialog->GetTarget(), c.target);
        EXPECT_EQ(dialog->GetSortBy(), c.sortBy);
        EXPECT_EQ(dialog->IsRecursive(), c.recursive);
        EXPECT_EQ(dialog->IsFolderFirst(), c.folderFirst);
        EXPECT_EQ(dialog->IsDescending(), c.descending);
        EXPECT_EQ(dialog->GetTitle(), "Sort options");
    }
}

TEST_F(NoteDialogs, TheSortDialogSavesOnOkOnlyAndLeavesTheFlushToLater)
{
    Settings().Write("/Options/SortOptions/Target", 1L);
    Settings().Write("/Options/SortOptions/SortBy", 7L);
    // Flushed, so the file holds SortBy 7 before either dialog runs.
    Settings().Flush();
    {
        const auto dialog = SortDialog(true);
        answers.Drive<CSortOptionsDlg>(
            [](CSortOptionsDlg& d) {
                Radio(d, CSortOptionsDlg::ID_BY_MODIFICATION).SetValue(true);
                Box(d, CSortOptionsDlg::ID_DESCENDING).SetValue(true);
            },
            wxID_CANCEL);
        EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
        EXPECT_EQ(Settings().ReadLong("/Options/SortOptions/SortBy", 0), 7) << "Cancel saves nothing";
        EXPECT_FALSE(Settings().HasEntry("/Options/SortOptions/Descending"));
    }
    {
        // No sub-notes: OK stores the current level, so the stored 1 is lost;
        // no key was chosen, so the name is stored.
        const auto dialog = SortDialog(false);
        answers.Drive<CSortOptionsDlg>({}, wxID_OK);
        EXPECT_EQ(dialog->ShowModal(), wxID_OK);
        // Without sub-notes the stored target 1 becomes 0. SortBy 7 is out of range, so no key is
        // chosen and 0 is stored.
        EXPECT_EQ(Settings().ReadLong("/Options/SortOptions/Target", -1), 0);
        EXPECT_EQ(Settings().ReadLong("/Options/SortOptions/SortBy", -1), 0);
        EXPECT_FALSE(Settings().ReadBool("/Options/SortOptions/Recursive", true));
        // The file still holds 7 until the settings are next flushed.
        EXPECT_EQ(OnDisk()->ReadLong("/Options/SortOptions/SortBy", -1), 7)
            << "the file is written at the next flush";
    }
}
