// Menus, event wiring, fonts, tree search, the screen and keyboard layouts of
// the shared helpers.
#include "Platform/KeyboardLayouts.h"
#include "Utility/begutils.h"
#include "support/ProgramRun.h"
#include "support/SettingsFixture.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <string>

namespace
{
// Turns the array into a vector so EXPECT_EQ can compare and print whole lists.
std::vector<wxString> ToVector(const wxArrayString& a)
{
    return std::vector<wxString>(a.begin(), a.end());
}

// A solid square; its width is all the tests use to tell which of two bitmaps an item received.
wxBitmap MakeBitmap(int size)
{
    wxImage image(size, size);
    image.SetRGB(wxRect(0, 0, size, size), 200, 40, 40);
    return wxBitmap(image);
}

// Records, in order, the window each key event was sent from.
class KeySink : public wxEvtHandler
{
public:
    void OnKey(wxKeyEvent& event) { reached.push_back(static_cast<wxWindow*>(event.GetEventObject())); }
    std::vector<wxWindow*> reached;
};
} // namespace

TEST(BegUtilsMenu, ItemGetsTheCheckedPictureElseTheUncheckedOne)
{
    wxMenu menu;
    const wxBitmap checked = MakeBitmap(16);
    const wxBitmap unchecked = MakeBitmap(24);
    // With both bitmaps given the checked one (16 wide) is used, and with only the unchecked one
    // that one (24) is used. With neither the item has no bitmap, and an item with a submenu keeps
    // the checked bitmap.
    wxMenuItem* both = BegUtils::AppendMenuItem(&menu, 101, "&Both", "help", checked, unchecked);
    wxMenuItem* onlyUnchecked =
        BegUtils::AppendMenuItem(&menu, 102, "&Second", "", wxNullBitmap, unchecked);
    wxMenuItem* none = BegUtils::AppendMenuItem(&menu, 103, "&None", "", wxNullBitmap, wxNullBitmap,
                                                wxITEM_CHECK);
    auto* sub = new wxMenu;
    wxMenuItem* withSub = BegUtils::AppendMenuItem(&menu, wxID_ANY, "&Sub", "", checked,
                                                   wxNullBitmap, wxITEM_NORMAL, sub);

    ASSERT_EQ(menu.GetMenuItemCount(), 4u);
    EXPECT_EQ(menu.FindItemByPosition(0), both);
    EXPECT_EQ(both->GetItemLabel(), "&Both");
    EXPECT_EQ(both->GetHelp(), "help");
    EXPECT_EQ(both->GetBitmap().GetWidth(), 16);
    EXPECT_EQ(onlyUnchecked->GetBitmap().GetWidth(), 24);
    EXPECT_FALSE(none->GetBitmap().IsOk());
    EXPECT_TRUE(none->IsCheckable());
    EXPECT_EQ(withSub->GetSubMenu(), sub);
    EXPECT_EQ(withSub->GetBitmap().GetWidth(), 16);
}

TEST(BegUtilsEvents, ConnectRecursivelyReachesEveryDescendant)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "keys");
    auto* outer = new wxPanel(frame);
    auto* button = new wxButton(outer, wxID_ANY, "b");
    auto* inner = new wxPanel(outer);
    auto* text = new wxTextCtrl(inner, wxID_ANY);
    KeySink sink;
    // The handler is bound to the frame and to every window below it, nested panels included. Key
    // events do not travel to parent windows, so each recorded entry shows that window had its own
    // handler.
    BegUtils::ConnectRecursively(frame, wxID_ANY, wxEVT_KEY_DOWN,
                                 wxKeyEventHandler(KeySink::OnKey), nullptr, &sink);

    for (wxWindow* w : std::vector<wxWindow*>{text, button, inner, outer, frame}) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(key);
    }
    EXPECT_EQ(sink.reached, (std::vector<wxWindow*>{text, button, inner, outer, frame}));
    frame->Destroy();
}

using BegUtilsFont = SettingsFixture;

TEST_F(BegUtilsFont, DescriptionWithSizeElseTenPointDefault)
{
    struct Case
    {
        const char* stored; // nullptr: no key
        int points;
        bool bold;
    };
    // A missing, empty, sizeless or unreadable value falls back to 10 points, not bold. Every case
    // must also give an upright font without underline.
    const Case cases[] = {
        {nullptr, 10, false},
        {"", 10, false},
        {"Sans Bold 14", 14, true},
        {"Monospace 9", 9, false},
        {"Sans", 10, false}, // no size: not usable
        {"%%%", 10, false},
    };
    for (const Case& c : cases) {
        Settings().DeleteAll();
        if (c.stored)
            Settings().Write("/Options/Font", c.stored);
        const wxFont font = BegUtils::ReadFontFromConfig("/Options/Font");
        ASSERT_TRUE(font.IsOk()) << (c.stored ? c.stored : "(none)");
        EXPECT_EQ(font.GetPointSize(), c.points) << (c.stored ? c.stored : "(none)");
        EXPECT_EQ(font.GetWeight() == wxFONTWEIGHT_BOLD, c.bold);
        EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
        EXPECT_FALSE(font.GetUnderlined());
    }
}

TEST(BegUtilsTree, FirstMatchDepthFirstBelowTheParent)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tree");
    auto* tree = new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT);
    // The hidden root and two items are all named "dup". The search is depth first, so "deep"
    // under A and A1 is found before the sibling b, and the root itself is never compared.
    const wxTreeItemId root = tree->AddRoot("dup");
    const wxTreeItemId a = tree->AppendItem(root, "A");
    const wxTreeItemId a1 = tree->AppendItem(a, "A1");
    const wxTreeItemId deep = tree->AppendItem(a1, "dup");
    const wxTreeItemId b = tree->AppendItem(root, "dup");
    const wxTreeItemId b1 = tree->AppendItem(b, "B1");
    const wxTreeItemId c = tree->AppendItem(root, "C");

    EXPECT_EQ(BegUtils::FindTreeItemByText(tree, "dup"), deep);
    EXPECT_EQ(BegUtils::FindTreeItemByText(tree, "dup", wxTreeItemId()), deep);
    EXPECT_EQ(BegUtils::FindTreeItemByText(tree, "B1"), b1);
    EXPECT_EQ(BegUtils::FindTreeItemByText(tree, "C"), c);
    EXPECT_EQ(BegUtils::FindTreeItemByText(tree, "A1", a), a1);
    // A search below a given parent covers only that parent's descendants, so C is not found below
    // A. Below b, only B1 is compared, because b itself is not.
    EXPECT_FALSE(BegUtils::FindTreeItemByText(tree, "C", a).IsOk());
    EXPECT_FALSE(BegUtils::FindTreeItemByText(tree, "dup", b).IsOk()) << "the parent is not compared";
    EXPECT_FALSE(BegUtils::FindTreeItemByText(tree, "DUP").IsOk()) << "case matters";
    EXPECT_FALSE(BegUtils::FindTreeItemByText(tree, "du").IsOk());
    frame->Destroy();
}

TEST(BegUtilsTree, DeepChainIsSearched)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tree");
    auto* tree = new wxTreeCtrl(frame, wxID_ANY);
    wxTreeItemId item = tree->AddRoot("root");
    // A chain 3000 levels deep, each item the only child of the one before. The search must still
    // find the last item.
    for (int i = 0; i < 3000; ++i)
        item = tree->AppendItem(item, wxString::Format("n%d", i));
    EXPECT_EQ(BegUtils::FindTreeItemByText(tree, "n2999"), item);
    frame->Destroy();
}

TEST(BegUtilsScreen, VirtualScreenIsTheDisplaySize)
{
    // "dimensions:    1280x1024 pixels (...)"
    const wxString info = RunCommand("xdpyinfo | grep dimensions:");
    long w = 0, h = 0;
    // Takes the text after the first colon, drops leading blanks and stops at the next blank,
    // giving for example "1280x1024", which is split at the x.
    const wxString dims = info.AfterFirst(':').Trim(false).BeforeFirst(' ');
    ASSERT_TRUE(dims.BeforeFirst('x').ToLong(&w) && dims.AfterFirst('x').ToLong(&h)) << info;
    EXPECT_EQ(BegUtils::GetVirtualScreenSize(), wxSize(w, h));
}

TEST(BegUtilsKeyboard, LayoutsOutOfTheXkbRulesNames)
{
    using namespace std::string_literals;
    struct Case
    {
        std::string raw;
        std::vector<wxString> layouts;
    };
    // The layouts are the third of the NUL-separated fields, split on commas with empty entries
    // dropped, so "ua,,by" gives ua and by. A string cut off after that field still yields it, and
    // one with fewer fields yields nothing.
    const Case cases[] = {
        {"evdev\0pc105\0us,ru\0,\0grp:alt_shift_toggle\0"s, {"us", "ru"}},
        {"evdev\0pc105\0us\0\0\0"s, {"us"}},
        {"base\0pc104\0ua,,by\0"s, {"ua", "by"}},
        {"evdev\0pc105\0de"s, {"de"}},
        {"evdev\0pc105"s, {}},
        {""s, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToVector(Platform::ParseXkbRulesNames(c.raw)), c.layouts);
}

// Each test has an X server of its own (tests/support/TestMain.cpp): its
// layouts are set here as a user's desktop sets them.
TEST(BegUtilsKeyboard, DisplayLayoutsDecideTheRussianPages)
{
    const auto displayLayouts = [] {
        // xprop prints: _XKB_RULES_NAMES(STRING) = "evdev", "pc105", "us,ru", "", ""
        const wxString line = RunCommand("xprop -root _XKB_RULES_NAMES");
        // Split at double quotes, the xprop line gives its prefix, "evdev", ", ", "pc105", ", "
        // and then the layouts, so index 5 holds "us,ru".
        const wxArrayString quoted = wxSplit(line, '"', '\0');
        return quoted.size() >= 6 ? quoted[5] : "(none in: " + line + ")";
    };
    const wxString original = displayLayouts();
    struct Case
    {
        const char* layouts;
        bool russian;
    };
    // As these cases show, ru, ua, by or uz anywhere in the list turns on the Russian pages, while
    // us, gb, de and fr alone do not.
    for (const Case& c : {Case{"us", false}, Case{"us,ru", true}, Case{"de,ua", true},
                          Case{"by", true}, Case{"fr,uz", true}, Case{"gb,de,fr", false}}) {
        SCOPED_TRACE(c.layouts);
        // The appended echo makes a failed setxkbmap show up as a mismatch instead of letting the
        // test go on with the old layouts.
        ASSERT_EQ(RunCommand(wxString("setxkbmap -layout ") + c.layouts + " && echo set").Trim(),
                  "set");
        ASSERT_EQ(displayLayouts(), c.layouts);
        EXPECT_EQ(wxJoin(Platform::KeyboardLayoutNames(), ',', '\0'), c.layouts);
        EXPECT_EQ(BegUtils::HasRussianKeyboardLayout(), c.russian);
    }
    // Sets the display's layouts back to what they were before the loop.
    RunCommand("setxkbmap -layout " + original);
}
