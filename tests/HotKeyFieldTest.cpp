// The hot-key field of the options and the conversion of stored hot keys.
#include "Utility/MyHotKeyControlWrapper.h"
#include "support/DialogScript.h"
#include "support/EventWait.h"
#include "support/KeyInjection.h"
#include "support/WindowFocus.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <memory>

namespace
{
struct ModifierCase
{
    // Stored modifier bits as kept in settings, before conversion.
    std::uint16_t stored;
    // Flags expected from ConvertModifiers for that stored value.
    std::uint16_t flags;
};

struct TextCase
{
    std::uint16_t keyCode;
    std::uint16_t modifiers;
    const char* text;
};

// A frame with the field only, destroyed at the end of the test.
struct FieldFrame
{
    // The field is created as a child of the frame, so destroying the frame in the destructor also
    // takes the field down; the test never deletes the field itself.
    FieldFrame()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "hot key field");
        field = new CMyHotKeyControlWrapper(frame, wxID_ANY, wxDefaultPosition, wxSize(120, 20));
    }
    ~FieldFrame() { frame->Destroy(); }
    wxFrame* frame;
    CMyHotKeyControlWrapper* field;
};

// Returns the field's key and modifiers widened to int, so that the cases can compare them with
// std::make_pair of int literals.
std::pair<int, int> Shown(const CMyHotKeyControlWrapper& field)
{
    std::uint16_t key = 0, modifiers = 0;
    field.GetHotKey(key, modifiers);
    return {key, modifiers};
}
} // namespace

TEST(HotKeyHandler, ConvertModifiersGivesRegistrationFlags)
{
    // The table moves bits: stored 1 gives 4, 4 gives 1, 2 stays 2, 0x40 gives 8, and 8 is
    // dropped; for example 0x46 (0x40|4|2) gives 8|1|2 = 11, and 13 (8|4|1) gives 1|4 = 5.
    const ModifierCase cases[] = {
        {0, 0},    {1, 4},    {2, 2},    {3, 6},   {4, 1},    {5, 5},  {6, 3},
        {7, 7},    {8, 0},    {13, 5},   {0x40, 8}, {0x42, 10}, {0x46, 11}, {0x4F, 15},
    };
    const MyHotKeyHandler handler;
    for (const ModifierCase& c : cases)
        EXPECT_EQ(handler.ConvertModifiers(c.stored), c.flags) << "stored " << c.stored;
}

// With key code 0 the registration call reports success without registering anything, which the
// failing unregister then confirms.
TEST(HotKeyHandler, KeyCodeZeroRegistersNothingAndSucceeds)
{
    FieldFrame window;
    const MyHotKeyHandler handler;
    EXPECT_TRUE(handler.MyRegisterHotKey(window.frame, 1, 4, 0, "error"));
    EXPECT_FALSE(handler.MyUnregisterHotKey(window.frame, 1)) << "nothing was registered";
}

TEST(HotKeyField, ShowsKeyWithModifiersWithoutTheWindowsKey)
{
    // Bit 0x40 never appears in the text (0x44 shows as "Alt + S"), and bit 8 adds nothing either,
    // as 0x2D with 8 shows plain "Insert".
    const TextCase cases[] = {
        {83, 4, "Alt + S"},          {83, 0x44, "Alt + S"},      {0x74, 3, "Ctrl + Shift + F5"},
        {0x2D, 8, "Insert"},         {0x2D, 0x0E, "Ctrl + Alt + Insert"}, {0, 0, "None"},
        {0xBF, 2, "Ctrl + /"},       {0x60, 1, "Shift + Num 0"},
    };
    FieldFrame window;
    for (const TextCase& c : cases) {
        window.field->SetHotKey(c.keyCode, c.modifiers);
        EXPECT_EQ(window.field->GetValue(), c.text) << c.keyCode << "/" << c.modifiers;
        // GetHotKey gives back the set modifiers with bit 0x40 cleared, so 0x44 comes back as 4
        // while 0x0E stays 0x0E.
        EXPECT_EQ(Shown(*window.field).second, c.modifiers & 0xBF);
    }
}

TEST(HotKeyField, UntouchedFieldGivesBackTheStoredValue)
{
    FieldFrame window;
    // The extended bit 8 in 0x0D survives the round trip even though the shown text cannot carry
    // it.
    window.field->SetHotKey(0x25, 0x0D); // Shift+Alt+Left, extended bit set
    EXPECT_EQ(Shown(*window.field), std::make_pair(0x25, 0x0D));
    // For example 0x1FF is cut to its low byte, 0xFF, while the modifiers stay unchanged.
    window.field->SetHotKey(0x1FF, 4); // only the low byte is a key code
    EXPECT_EQ(Shown(*window.field), std::make_pair(0xFF, 4));
}

// Key presses into the focused field, as GTK hands them to it.
TEST(HotKeyField, TakesTheCombinationThatIsPressed)
{
    struct PressCase
    {
        const char* keys;
        std::pair<int, int> stored;
        const char* text;
    };
    // A key from the numeric pad is stored as its plain key, so KP_Left gives 0x25 with Ctrl only;
    // the Ctrl+Insert case also shows bit 8 set in the stored modifiers (0x0A).
    const PressCase cases[] = {
        {"alt+s", {83, 4}, "Alt + S"},
        {"ctrl+shift+F5", {0x74, 3}, "Ctrl + Shift + F5"},
        {"ctrl+Insert", {0x2D, 0x0A}, "Ctrl + Insert"},
        {"ctrl+alt+7", {0x37, 6}, "Ctrl + Alt + 7"},
        {"ctrl+KP_Left", {0x25, 2}, "Ctrl + Left"},
        {"BackSpace", {0, 0}, "None"},
    };
    FieldFrame window;
    window.frame->Show();
    window.field->SetFocus();
    // Without focus the injected keys would not reach the field, so the loop must not start until
    // the field holds its window's focus.
    ASSERT_TRUE(WaitFor([&] { return IsFocusOfItsWindow(*window.field); }));
    for (const PressCase& c : cases) {
        // Ctrl+A differs from every expected result, so a case that the field ignored would fail
        // rather than pass on the old value.
        window.field->SetHotKey(0x41, 2); // Ctrl+A: every case changes it
        PressKeysIn(*window.frame, c.keys);
        EXPECT_EQ(window.field->GetValue(), c.text) << c.keys;
        EXPECT_EQ(Shown(*window.field), c.stored) << c.keys;
    }
}

// A key that types, edits or moves the cursor would be lost to every program:
// alone or with Shift it is refused with a message, and the field keeps what
// it showed; with Ctrl, Alt or the Windows key, or a key that types nothing,
// it is taken.
TEST(HotKeyField, RefusesAKeyThatEveryProgramNeedsAndSaysWhy)
{
    struct PressCase
    {
        const char* keys;
        bool withWin;
        std::pair<int, int> stored; ///< {0, 0}: refused
        const char* text;
    };
    const PressCase cases[] = {
        {"a", false, {0, 0}, "A"},
        {"shift+a", false, {0, 0}, "Shift + A"},
        {"7", false, {0, 0}, "7"},
        {"space", false, {0, 0}, "Space"},
        {"shift+Up", false, {0, 0}, "Shift + Up"},
        {"Insert", false, {0, 0}, "Insert"},
        {"KP_Add", false, {0, 0}, "Num +"},
        {"F7", false, {0x76, 0}, "F7"},
        {"shift+F12", false, {0x7B, 1}, "Shift + F12"},
        {"Pause", false, {0x13, 0}, "Pause"},
        {"a", true, {0x41, 0}, "A"},
        {"alt+a", false, {0x41, 4}, "Alt + A"},
    };
    FieldFrame window;
    window.frame->Show();
    window.field->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return IsFocusOfItsWindow(*window.field); }));
    for (const PressCase& c : cases) {
        window.field->SetHotKey(0x53, 2); // Ctrl+S
        window.field->SetWithWinKey(c.withWin);
        // No accepted case expects key code 0 here, so a zero key code marks the refused cases.
        const bool refused = c.stored.first == 0;
        DialogScript dialogs;
        // The OK answer is queued before the press, so the refusal message can be answered while
        // it shows.
        if (refused)
            dialogs.Message(wxID_OK);
        PressKeysIn(*window.frame, c.keys);
        if (refused) {
            ASSERT_EQ(dialogs.Count(), 1u) << c.keys;
            EXPECT_EQ(dialogs.Shown(0).message,
                      wxString::Format("\"%s\" cannot be the hot key: every program would lose "
                                       "that key.\nPlease, press a combination with Ctrl, Alt or "
                                       "Win, or a key that types nothing, such as F1 to F24 or "
                                       "Pause.",
                                       c.text));
            EXPECT_EQ(dialogs.Shown(0).title, wxTheApp->GetAppDisplayName());
            // After a refusal the field still shows and returns the Ctrl+S set before the press.
            EXPECT_EQ(window.field->GetValue(), "Ctrl + S") << c.keys;
            EXPECT_EQ(Shown(*window.field), std::make_pair(0x53, 2)) << c.keys;
        } else {
            EXPECT_EQ(dialogs.Count(), 0u) << c.keys;
            EXPECT_EQ(window.field->GetValue(), c.text) << c.keys;
            EXPECT_EQ(Shown(*window.field), c.stored) << c.keys;
        }
    }
}

TEST(HotKeyHandler, OnlyCombinationsThatLeaveTypingAloneAreRegistered)
{
    struct Case
    {
        int key;
        std::uint16_t modifiers;
        bool combination;
    };
    // Plain or Shift-only typing and cursor keys are refused, while Ctrl, Alt or bit 0x40 make a
    // combination; 0x87 and 0x88 sit on either side of the accepted range, and key 0 counts as a
    // combination.
    const Case cases[] = {
        {0x41, 0, false},    {0x41, 1, false},   {0x41, 8, false},  {0x20, 0, false},
        {0x25, 8, false},    {0x25, 9, false},   {0x0D, 1, false},  {0x41, 2, true},
        {0x41, 4, true},     {0x41, 0x40, true}, {0x41, 0x41, true}, {0x70, 0, true},
        {0x87, 1, true},     {0x88, 0, false},   {0x13, 0, true},   {0x91, 0, true},
        {0x2C, 8, true},     {0, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsHotKeyCombination(c.key, c.modifiers), c.combination)
            << c.key << "/" << c.modifiers;
}
