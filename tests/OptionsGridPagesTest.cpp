// The Advanced and Interface pages of the options: property grids whose
// edited values reach the main window and the settings at OK.
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MainFrame.h"
#include "Options/OPAdvanced.h"
#include "Options/OPInterface.h"
#include "Options/OptionsGrid.h"
#include "Options/OptionsDlg.h"
#include "support/BuiltCatalogs.h"
#include "support/EventWait.h"
#include "support/OptionsDialogFixture.h"

#include <wx/fileconf.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/manager.h>

#include <memory>
#include <string>
#include <tuple>

namespace
{
// Changes a value as the user does in the grid (it counts as an edit).
void Edit(wxPropertyGridPage* page, const char* name, const wxVariant& value)
{
    // Looks the property up by its grid name; a wrong name fails here with that name in the
    // message, and because this helper returns void, ASSERT_TRUE ends only this helper and not the
    // test.
    wxPGProperty* property = page->GetProperty(name);
    ASSERT_TRUE(property) << name;
    wxPropertyGrid* grid = page->GetGrid();
    // The user clicks the property first.
    grid->SelectProperty(property, true);
    // ChangePropertyValue goes through the grid's change handling, so the page sees a user edit,
    // unlike setting the value directly; it returns false when the property refuses the value, and
    // the name is then reported.
    ASSERT_TRUE(grid->ChangePropertyValue(property, value)) << name;
}

wxColour GridColour(wxPropertyGridPage* grid, const char* name)
{
    // Takes the value the grid holds and turns it into a wxColour with the grid's own helper, so
    // tests compare colours rather than variants.
    return OptionsGrid::ColourOf(grid->GetPropertyValue(name));
}

wxVariant ColourValue(const wxColour& colour)
{
    // The wxWidgets streaming operator wraps the colour in a variant, the form ChangePropertyValue
    // takes for a colour property.
    wxVariant value;
    value << colour;
    return value;
}

wxVariant FontValue(const wxFont& font)
{
    // Same wrapping for a font, the value a font property takes.
    wxVariant value;
    value << font;
    return value;
}

// The settings keys of the six switches of the Advanced page, in the same order as the cases of
// EachSwitchReachesTheWindowAndTheSettings, which relies on this order when it checks which keys
// exist so far.
const char* const kSwitchKeys[] = {
    "/Options/FillNewFromClipboard", "/Options/AllowTabInTextEditor",
    "/Options/HideFindDialogAfterFirstFind", "/Options/ConfirmationNewNote",
    "/Options/ConfirmationExit", "/Options/ConfirmationPushPop"};

// All eight keys the Interface page stores: an untouched OK must write none of them, and one edit
// writes every one.
const char* const kInterfaceKeys[] = {
    "/Options/ToolbarSettings",         "/Options/Font",
    "/Options/ForegroundColour",        "/Options/BackgroundColour",
    "/Options/UseNoteFontColorForTree", "/Options/TreeFont",
    "/Options/TreeForegroundColour",    "/Options/TreeBackgroundColour"};
} // namespace

class AdvancedPage : public OptionsDialogFixture
{
protected:
    // Shows the page by its label first and then hands out that page's grid; the tests call it
    // again at each use rather than keeping the pointer.
    static wxPropertyGridPage* Grid(COptionsDlg& dialog)
    {
        ShowPage(dialog, "Advanced");
        return dialog.pAdvanced->page;
    }
};

// OK with no edit must leave the settings without the name template, the search string and every
// switch key, while the grid still shows the values in force.
TEST_F(AdvancedPage, UntouchedOkWritesNothing)
{
    ASSERT_TRUE(ChangeOptions([this](COptionsDlg& dialog) {
        // The grid starts from the values in force: the note name template and the window's
        // current search string.
        EXPECT_EQ(Grid(dialog)->GetPropertyValueAsString("NewNoteName"), "New Note %ExTime(#c)%");
        EXPECT_EQ(Grid(dialog)->GetPropertyValueAsString("SearchString"), frame->searchString);
    }));
    // Read after the dialog has closed with OK, so it shows what OK wrote.
    const auto file = SettingsFile();
    EXPECT_FALSE(file->HasEntry("/Macros/NewNoteName"));
    EXPECT_FALSE(file->HasEntry("/Options/SearchString"));
    for (const char* key : kSwitchKeys)
        EXPECT_FALSE(file->HasEntry(key)) << key;
}

TEST_F(AdvancedPage, EachSwitchReachesTheWindowAndTheSettings)
{
    // Ties each grid property name to its settings key and to the MainFrame member it drives,
    // reached through a pointer to member.
    struct Case
    {
        const char* name;
        const char* key;
        bool MainFrame::*member;
    };
    const Case cases[] = {
        {"FillNewFromClipboard", kSwitchKeys[0], &MainFrame::fillNewFromClipboard},
        {"AllowTabInTextEditor", kSwitchKeys[1], &MainFrame::allowTabInTextEditor},
        {"HideFindDialogAfterFirstFind", kSwitchKeys[2], &MainFrame::hideFindDialogAfterFirstFind},
        {"ConfirmationNewNote", kSwitchKeys[3], &MainFrame::confirmationNewNote},
        {"ConfirmationExit", kSwitchKeys[4], &MainFrame::confirmationExit},
        {"ConfirmationPushPop", kSwitchKeys[5], &MainFrame::confirmationPushPop},
    };
    // Each pass flips one switch and closes with OK; keys written by earlier passes stay in the
    // file, which the check at the end of the pass counts on.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The value before the edit: the grid must show it, and the edit sets its opposite, so the
        // check holds whatever the switch's default is.
        const bool before = frame->*c.member;
        ASSERT_TRUE(ChangeOptions([&](COptionsDlg& dialog) {
            EXPECT_EQ(Grid(dialog)->GetPropertyValueAsBool(c.name), before) << c.name;
            Edit(Grid(dialog), c.name, !before);
        }));
        EXPECT_EQ(frame->*c.member, !before) << c.name;
        const auto file = SettingsFile();
        // The old value is the default of ReadBool, so a key that was not written reads as
        // unchanged and the check fails.
        EXPECT_EQ(file->ReadBool(c.key, before), !before) << c.name;
        EXPECT_EQ(file->Read("/Macros/NewNoteName", ""), "New Note %ExTime(#c)%")
            << "the template is written with any edit";
        // After pass i exactly the keys of cases 0 to i exist; for example at i = 2 the first
        // three are there and the last three not, so each OK wrote only the switch it changed.
        for (size_t k = 0; k < std::size(cases); ++k)
            EXPECT_EQ(file->HasEntry(cases[k].key), k <= i) << "only the edited switch: " << c.name;
    }
    // After the six passes every key is stored, so each member read back by the new window must
    // equal its stored value.
    Restart();
    for (const Case& c : cases)
        EXPECT_EQ(frame->*c.member, SettingsFile()->ReadBool(c.key, true)) << c.name;
}

// Setting false and then true again counts as an edit, so the template is written, but the switch
// ends as it was, so its key is not written and the window keeps true.
TEST_F(AdvancedPage, SwitchToggledBackCountsAsAnEditButIsNotWritten)
{
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        Edit(Grid(dialog), "ConfirmationExit", false);
        Edit(Grid(dialog), "ConfirmationExit", true);
    }));
    const auto file = SettingsFile();
    EXPECT_TRUE(file->HasEntry("/Macros/NewNoteName"));
    EXPECT_FALSE(file->HasEntry("/Options/ConfirmationExit"));
    EXPECT_TRUE(frame->confirmationExit);
}

TEST_F(AdvancedPage, TextsAreStoredAsTyped)
{
    // A web address with query characters and braces; it must come back unchanged from the window,
    // from the file and after a restart.
    const wxString search = "https://search.example/?q={SelectedText}&Lang=DE";
    ASSERT_TRUE(ChangeOptions([&](COptionsDlg& dialog) {
        Edit(Grid(dialog), "SearchString", search);
        // An empty template is an edit too: the key is written with an empty value, which the "x"
        // default below tells apart from a missing key.
        Edit(Grid(dialog), "NewNoteName", wxString());
    }));
    EXPECT_EQ(frame->searchString, search);
    const auto file = SettingsFile();
    EXPECT_EQ(file->Read("/Options/SearchString", ""), search);
    EXPECT_TRUE(file->HasEntry("/Macros/NewNoteName"));
    EXPECT_EQ(file->Read("/Macros/NewNoteName", "x"), "");
    // Text edits write no switch key.
    for (const char* key : kSwitchKeys)
        EXPECT_FALSE(file->HasEntry(key)) << key;
    Restart();
    EXPECT_EQ(frame->searchString, search);
}

class InterfacePage : public OptionsDialogFixture
{
protected:
    // Shows the Interface page before handing out its grid, as on the Advanced page.
    static wxPropertyGridPage* Grid(COptionsDlg& dialog)
    {
        ShowPage(dialog, "Interface");
        return dialog.pInterface->page;
    }
};

// By default the tree follows the note's font and colours and shows black on white; OK without
// edits writes none of the Interface keys.
TEST_F(InterfacePage, UntouchedOkWritesNothing)
{
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        EXPECT_TRUE(Grid(dialog)->GetPropertyValueAsBool("UseNoteFontColorForTree"));
        EXPECT_EQ(GridColour(Grid(dialog), "TreeFgColour"), *wxBLACK);
        EXPECT_EQ(GridColour(Grid(dialog), "TreeBgColour"), *wxWHITE);
    }));
    const auto file = SettingsFile();
    for (const char* key : kInterfaceKeys)
        EXPECT_FALSE(file->HasEntry(key)) << key;
}

// With UseNoteFontColorForTree left on, the font edited for the note reaches the tree as well; any
// edit writes all eight keys, the untouched colours and toolbar mode included.
TEST_F(InterfacePage, NoteFontAndColoursApplyAtOnceAndStoreEveryKey)
{
    wxFont big = frame->noteFont;
    // A point size checked on the note and on the tree after OK, and on the note again after the
    // restart.
    big.SetPointSize(17);
    ASSERT_TRUE(ChangeOptions([&](COptionsDlg& dialog) {
        Edit(Grid(dialog), "NoteFont", FontValue(big));
        Edit(Grid(dialog), "NoteBgColour", ColourValue(wxColour(0x20, 0x30, 0x40)));
    }));
    EXPECT_EQ(frame->textCtrl->GetFont().GetPointSize(), 17);
    EXPECT_EQ(frame->textCtrl->GetBackgroundColour(), wxColour(0x20, 0x30, 0x40));
    EXPECT_EQ(frame->treeCtrl->GetFont().GetPointSize(), 17) << "the tree follows the note";
    const auto file = SettingsFile();
    for (const char* key : kInterfaceKeys)
        EXPECT_TRUE(file->HasEntry(key)) << key;
    // Colours are stored as "#RRGGBB": red 0x20, green 0x30, blue 0x40 give "#203040", and the
    // untouched colours their own values.
    EXPECT_EQ(file->Read("/Options/BackgroundColour", ""), "#203040");
    EXPECT_EQ(file->Read("/Options/ForegroundColour", ""), "#000000");
    EXPECT_EQ(file->Read("/Options/TreeBackgroundColour", ""), "#FFFFFF");
    // The toolbar mode is written with the window's current value, though nothing changed it.
    EXPECT_EQ(file->ReadLong("/Options/ToolbarSettings", -1), frame->toolbarSettings);
    Restart();
    EXPECT_EQ(frame->textCtrl->GetFont().GetPointSize(), 17);
    EXPECT_EQ(frame->textCtrl->GetBackgroundColour(), wxColour(0x20, 0x30, 0x40));
}

// With the tree no longer following the note, the edited foreground goes to the tree alone; its
// background stays white and the note text stays black.
TEST_F(InterfacePage, TreeWithItsOwnSettingsTakesThemAtOnce)
{
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        Edit(Grid(dialog), "UseNoteFontColorForTree", false);
        Edit(Grid(dialog), "TreeFgColour", ColourValue(wxColour(0xAA, 0x11, 0x22)));
    }));
    EXPECT_EQ(frame->treeCtrl->GetForegroundColour(), wxColour(0xAA, 0x11, 0x22));
    EXPECT_EQ(frame->treeCtrl->GetBackgroundColour(), *wxWHITE);
    EXPECT_EQ(frame->textCtrl->GetForegroundColour(), *wxBLACK);
    // 0xAA, 0x11, 0x22 is stored as "#AA1122".
    EXPECT_EQ(SettingsFile()->Read("/Options/TreeForegroundColour", ""), "#AA1122");
    // The page shows the tree's own values from the window now.
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        EXPECT_FALSE(Grid(dialog)->GetPropertyValueAsBool("UseNoteFontColorForTree"));
        EXPECT_EQ(GridColour(Grid(dialog), "TreeFgColour"), wxColour(0xAA, 0x11, 0x22));
    }));
}

TEST_F(InterfacePage, ToolbarModeIsStoredForTheNextStartAndOutOfRangeShowsTheNearest)
{
    // As a hand-edited settings file would give it.
    frame->toolbarSettings = 7;
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        // A stored 7 is outside the grid's choices, which shows 2 for it instead; choosing 0 then
        // writes 0 to the window and to the settings.
        EXPECT_EQ(Grid(dialog)->GetPropertyValueAsLong("ToolbarSettings"), 2);
        Edit(Grid(dialog), "ToolbarSettings", 0L);
    }));
    EXPECT_EQ(frame->toolbarSettings, 0);
    EXPECT_EQ(SettingsFile()->ReadLong("/Options/ToolbarSettings", -1), 0);
}

// Every label and every value of both grids is shown whole at the size the
// dialog opens with, in English and in Russian, whose labels are longer:
// the font's description and the web address are the longest values.
class GridColumns : public OptionsDialogFixture,
                    public testing::WithParamInterface<std::tuple<const char*, const char*>>
{
protected:
    void SetUp() override
    {
        // The second parameter is the language; empty means English and loads nothing.
        const wxString language = std::get<1>(GetParam());
        if (!language.empty())
            catalogs = std::make_unique<BuiltCatalogs>(language);
        // A language that fails to load stops the test here instead of measuring English labels
        // under a Russian name.
        ASSERT_TRUE(language.empty() || catalogs->Loaded());
        // The catalogs are loaded before the fixture's own SetUp, so the dialog is built with
        // translated labels.
        OptionsDialogFixture::SetUp();
    }
    void TearDown() override
    {
        // The fixture goes first and the catalogs last, the reverse of SetUp, so the translations
        // outlast the windows.
        OptionsDialogFixture::TearDown();
        catalogs.reset();
    }
    // Stays null for English.
    std::unique_ptr<BuiltCatalogs> catalogs;
};

TEST_P(GridColumns, EveryLabelAndValueIsWhole)
{
    // The English label of the page; it is translated to find the page, and compared as it stands
    // to pick the grid.
    const wxString label = std::get<0>(GetParam());
    ASSERT_TRUE(RunOptions(
        wxID_PREFERENCES,
        [&](COptionsDlg& dialog) {
            ShowPage(dialog, wxGetTranslation(label));
            wxPropertyGridPage* page =
                label == "Advanced" ? dialog.pAdvanced->page : dialog.pInterface->page;
            // Waits for idle time so the grid has laid out its columns before any width is read.
            ASSERT_TRUE(WaitUntilIdle());
            int properties = 0;
            // The parts of a font too, shown when it is opened.
            for (wxPropertyGridIterator it = page->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd();
                 ++it) {
                // Categories span both columns, so only properties are measured and counted.
                if ((*it)->IsCategory())
                    continue;
                ++properties;
                // What the label and the value need, indent and colour swatch
                // included, against the room they have.
                EXPECT_LE(page->GetColumnFullWidth(*it, 0), page->GetColumnWidth(0))
                    << (*it)->GetLabel();
                // Column 1 holds the value; a failure names the property and the text it shows.
                EXPECT_LE(page->GetColumnFullWidth(*it, 1), page->GetColumnWidth(1))
                    << (*it)->GetLabel() << ": " << (*it)->GetDisplayedString();
            }
            // At least eight properties must be measured, so an empty or half-built page cannot
            // pass.
            EXPECT_GE(properties, 8);
            // And the grid itself inside the dialog.
            const wxRect grid = page->GetGrid()->GetScreenRect();
            // The grid's screen rectangle must lie inside the dialog's, not cut off by its edges.
            EXPECT_TRUE(dialog.GetScreenRect().Contains(grid));
        },
        wxID_CANCEL));
}

// Four instances, each page in English and in Russian, named for example "AdvancedRussian" by the
// lambda below.
INSTANTIATE_TEST_SUITE_P(
    PagesAndLanguages, GridColumns,
    testing::Combine(testing::Values("Advanced", "Interface"), testing::Values("", "ru")),
    [](const testing::TestParamInfo<std::tuple<const char*, const char*>>& info) {
        const std::string language = std::get<1>(info.param);
        return std::string(std::get<0>(info.param)) + (language.empty() ? "English" : "Russian");
    });
