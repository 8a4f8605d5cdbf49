// The hot-key field of the options and the conversion of stored hot keys.
#include "Platform/WindowActivation.h"
#include "Utility/MyHotKeyControlWrapper.h"
#include "support/EventWait.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <memory>

namespace
{
struct ModifierCase
{
    std::uint16_t stored;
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
    FieldFrame()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "hot key field");
        field = new CMyHotKeyControlWrapper(frame, wxID_ANY, wxDefaultPosition, wxSize(120, 20));
    }
    ~FieldFrame() { frame->Destroy(); }
    wxFrame* frame;
    CMyHotKeyControlWrapper* field;
};

std::pair<int, int> Shown(const CMyHotKeyControlWrapper& field)
{
    std::uint16_t key = 0, modifiers = 0;
    field.GetHotKey(key, modifiers);
    return {key, modifiers};
}
} // namespace

TEST(HotKeyHandler, ConvertModifiersGivesRegistrationFlags)
{
    const ModifierCase cases[] = {
        {0, 0},    {1, 4},    {2, 2},    {3, 6},   {4, 1},    {5, 5},  {6, 3},
        {7, 7},    {8, 0},    {13, 5},   {0x40, 8}, {0x42, 10}, {0x46, 11}, {0x4F, 15},
    };
    const MyHotKeyHandler handler;
    for (const ModifierCase& c : cases)
        EXPECT_EQ(handler.ConvertModifiers(c.stored), c.flags) << "stored " << c.stored;
}

TEST(HotKeyHandler, KeyCodeZeroRegistersNothingAndSucceeds)
{
    FieldFrame window;
    const MyHotKeyHandler handler;
    EXPECT_TRUE(handler.MyRegisterHotKey(window.frame, 1, 4, 0, "error"));
    EXPECT_FALSE(handler.MyUnregisterHotKey(window.frame, 1)) << "nothing was registered";
}

TEST(HotKeyField, ShowsKeyWithModifiersWithoutTheWindowsKey)
{
    const TextCase cases[] = {
        {83, 4, "Alt + S"},          {83, 0x44, "Alt + S"},      {0x74, 3, "Ctrl + Shift + F5"},
        {0x2D, 8, "Insert"},         {0x2D, 0x0E, "Ctrl + Alt + Insert"}, {0, 0, "None"},
        {0xBF, 2, "Ctrl + /"},       {0x60, 1, "Shift + Num 0"},
    };
    FieldFrame window;
    for (const TextCase& c : cases) {
        window.field->SetHotKey(c.keyCode, c.modifiers);
        EXPECT_EQ(window.field->GetValue(), c.text) << c.keyCode << "/" << c.modifiers;
        EXPECT_EQ(Shown(*window.field).second, c.modifiers & 0xBF);
    }
}

TEST(HotKeyField, UntouchedFieldGivesBackTheStoredValue)
{
    FieldFrame window;
    window.field->SetHotKey(0x25, 0x0D); // Shift+Alt+Left, extended bit set
    EXPECT_EQ(Shown(*window.field), std::make_pair(0x25, 0x0D));
    window.field->SetHotKey(0x1FF, 4); // only the low byte is a key code
    EXPECT_EQ(Shown(*window.field), std::make_pair(0xFF, 4));
}

// Real key presses into the focused field.
TEST(HotKeyFieldInput, TakesTheCombinationThatIsPressed)
{
    struct PressCase
    {
        int key;
        int modifiers;
        std::pair<int, int> stored;
        const char* text;
    };
    const PressCase cases[] = {
        {'S', wxMOD_ALT, {83, 4}, "Alt + S"},
        {WXK_F5, wxMOD_CONTROL | wxMOD_SHIFT, {0x74, 3}, "Ctrl + Shift + F5"},
        {WXK_INSERT, wxMOD_CONTROL, {0x2D, 0x0A}, "Ctrl + Insert"},
        {'7', wxMOD_CONTROL | wxMOD_ALT, {0x37, 6}, "Ctrl + Alt + 7"},
        {WXK_BACK, wxMOD_NONE, {0, 0}, "None"},
    };
    FieldFrame window;
    window.frame->Show();
    Platform::ActivateWindow(*window.frame);
    window.field->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return window.frame->IsActive() && wxWindow::FindFocus() == window.field; }));
    wxUIActionSimulator sim;
    for (const PressCase& c : cases) {
        window.field->SetHotKey(0x41, 2); // Ctrl+A: every case changes it
        sim.Char(c.key, c.modifiers);
        EXPECT_TRUE(WaitFor([&] { return window.field->GetValue() == c.text; }, 3000))
            << "shows " << window.field->GetValue() << " for " << c.text;
        EXPECT_EQ(Shown(*window.field), c.stored) << c.text;
    }
}
