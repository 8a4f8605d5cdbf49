// The Hot key page of the options: the stored hot key shown in the key field,
// and OK moving the system-wide registration to a new key, or keeping the old
// one when the new one is refused.
#include "MainFrame.h"
#include "Options/OPHotKeys.h"
#include "Options/OptionsDlg.h"
#include "Platform/WindowActivation.h"
#include "Utility/MyHotKeyControlWrapper.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/OptionsDialogFixture.h"
#include "support/ProgramRun.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <wx/checkbox.h>
#include <wx/fileconf.h>

namespace
{
// Key code stored under /Options/HotKey for F9; the page shows it as "Ctrl + Alt + F9" with
// modifiers 0x46.
const std::uint16_t kVkF9 = 0x78;

// A key grab of another X client, as another program holding a hot key has.
class OtherClientGrab
{
public:
    // Its own connection to the X server makes the grab belong to a client other than the program
    // under test; without a display grabbed stays false.
    OtherClientGrab(KeySym key, unsigned int modifiers) : display(XOpenDisplay(nullptr))
    {
        if (!display)
            return;
        code = XKeysymToKeycode(display, key);
        mask = modifiers;
        failed = false;
        // A refused grab comes back later as an X error; the handler only sets failed, and XSync
        // waits for the server's answer before the old handler is restored.
        XErrorHandler previous = XSetErrorHandler(OnError);
        XGrabKey(display, code, mask, DefaultRootWindow(display), True, GrabModeAsync,
                 GrabModeAsync);
        XSync(display, False);
        XSetErrorHandler(previous);
        // True only when the grab succeeded, so false means some client already holds that key
        // with that mask.
        grabbed = !failed;
    }
    // Ungrabs only what this object grabbed, then closes its connection, which frees the key for
    // the next check.
    ~OtherClientGrab()
    {
        if (!display)
            return;
        if (grabbed)
            XUngrabKey(display, code, mask, DefaultRootWindow(display));
        XCloseDisplay(display);
    }
    /// False when another client already held the key.
    bool grabbed = false;

private:
    // Returning 0 lets Xlib go on instead of running the default handler, which ends the process.
    static int OnError(Display*, XErrorEvent*)
    {
        failed = true;
        return 0;
    }
    // Static because an Xlib error handler gets no user data; shared by every instance and reset
    // at each construction.
    static bool failed;
    Display* display;
    KeyCode code = 0;
    unsigned int mask = 0;
};
bool OtherClientGrab::failed = false;

// Sends a key down with the given modifiers straight to the field's handlers, as a press in the
// field would; nothing goes through the X server.
void PressKey(CMyHotKeyControlWrapper& field, int key, bool ctrl, bool alt, bool shift)
{
    wxKeyEvent press(wxEVT_KEY_DOWN);
    press.m_keyCode = key;
    press.SetControlDown(ctrl);
    press.SetAltDown(alt);
    press.SetShiftDown(shift);
    press.SetEventObject(&field);
    field.ProcessWindowEvent(press);
}
} // namespace

class HotKeyPage : public OptionsDialogFixture
{
protected:
    static COPHotKeys& Page(COptionsDlg& dialog)
    {
        ShowPage(dialog, "Hot key");
        return *dialog.pHotKey;
    }
    // The stored key code and modifier bits, -1 for a key that is absent.
    std::pair<long, long> StoredKey() const
    {
        const auto file = SettingsFile();
        return {file->ReadLong("/Options/HotKey", -1), file->ReadLong("/Options/HotKeyVK", -1)};
    }
};

TEST_F(HotKeyPage, StoredKeyIsShownAndAnUntouchedOkChangesNothing)
{
    struct Case
    {
        long key;
        long modifiers;
        const char* shown;
        bool win;
    };
    // The Win box shows bit 0x40: 0x46 is 6 with 0x40 added, shown as "Ctrl + Alt + F9" with the
    // box ticked; with nothing stored the field shows "Alt + S".
    const Case cases[] = {{-1, -1, "Alt + S", false},
                          {0x25, 0x0D, "Shift + Alt + Left", false},
                          {kVkF9, 0x46, "Ctrl + Alt + F9", true}};
    for (const Case& c : cases) {
        if (c.key >= 0) {
            Settings().Write("/Options/HotKey", c.key);
            Settings().Write("/Options/HotKeyVK", c.modifiers);
        } else {
            // Nothing stored (the window was made without a hot key).
            Settings().DeleteEntry("/Options/HotKey");
            Settings().DeleteEntry("/Options/HotKeyVK");
        }
        // Flushed so the dialog opened next reads these values.
        Settings().Flush();
        LogCapture log;
        ASSERT_TRUE(ChangeOptions([&](COptionsDlg& dialog) {
            COPHotKeys& page = Page(dialog);
            EXPECT_EQ(page.hotKeyField->GetValue(), c.shown);
            EXPECT_EQ(page.winCheck->GetValue(), c.win);
        }));
        // The pair comes back unchanged, (-1, -1) in the first case, so an untouched OK neither
        // stores nor deletes.
        EXPECT_EQ(StoredKey(), std::make_pair(c.key, c.modifiers)) << c.shown;
        // An untouched OK registers nothing, so nothing may be logged as an error.
        EXPECT_TRUE(log.Errors().empty()) << "no registration at all: " << log.AllErrors();
    }
}

TEST_F(HotKeyPage, TickingWinStoresTheKeyWithTheWindowsBit)
{
    Settings().Write("/Options/HotKey", kVkF9);
    Settings().Write("/Options/HotKeyVK", 6L); // Ctrl+Alt+F9: free on the test display
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) { Tick(Page(dialog).winCheck, true); }));
    // Only the box changed: 6 becomes 6 | 0x40 = 0x46, the key code stays.
    EXPECT_EQ(StoredKey(), std::make_pair(long(kVkF9), 0x46L));
}

TEST_F(HotKeyPage, ClearedFieldStoresNoHotKeyAndReleasesTheOldOne)
{
    Settings().Write("/Options/HotKey", kVkF9);
    Settings().Write("/Options/HotKeyVK", 7L);
    // After the restart the window has registered the stored key, which the grab below checks.
    Restart(); // registered now
    {
        // Inside its own block, so this grab object is gone before the dialog opens.
        OtherClientGrab other(XK_F9, ControlMask | Mod1Mask | ShiftMask);
        EXPECT_FALSE(other.grabbed) << "the window holds Ctrl+Shift+Alt+F9";
    }
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        // Backspace clears the field, which then shows "None".
        PressKey(*Page(dialog).hotKeyField, WXK_BACK, false, false, false);
        EXPECT_EQ(Page(dialog).hotKeyField->GetValue(), "None");
    }));
    // No hot key is stored as (0, 0), and the old key becomes free for other clients.
    EXPECT_EQ(StoredKey(), std::make_pair(0L, 0L));
    OtherClientGrab other(XK_F9, ControlMask | Mod1Mask | ShiftMask);
    EXPECT_TRUE(other.grabbed) << "released";
}

TEST_F(HotKeyPage, ARefusedKeyIsReportedAndTheOldOneStays)
{
    Settings().Write("/Options/HotKey", kVkF9);
    Settings().Write("/Options/HotKeyVK", 7L); // Ctrl+Shift+Alt+F9
    Restart();
    // Another client takes Ctrl+Alt+F8 first, so the window's registration of it must fail.
    OtherClientGrab other(XK_F8, ControlMask | Mod1Mask);
    ASSERT_TRUE(other.grabbed);
    LogCapture log;
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        PressKey(*Page(dialog).hotKeyField, WXK_F8, true, true, false);
        EXPECT_EQ(Page(dialog).hotKeyField->GetValue(), "Ctrl + Alt + F8");
    }));
    EXPECT_TRUE(log.AllErrors().Contains("Error while registering main hot key combination."))
        << log.AllErrors();
    // The refused key is not stored; the old code and modifiers 7 stay.
    EXPECT_EQ(StoredKey(), std::make_pair(long(kVkF9), 7L));
    OtherClientGrab again(XK_F9, ControlMask | Mod1Mask | ShiftMask);
    EXPECT_FALSE(again.grabbed) << "the old key is registered again";
}

// Real key presses on the shared X server (input lock).
TEST_F(HotKeyPage, NewHotKeyTogglesTheWindowAndTheOldOneIsFree)
{
    Settings().Write("/Options/HotKey", kVkF9);
    Settings().Write("/Options/HotKeyVK", 6L); // Ctrl+Alt+F9
    Restart();
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) {
        // Shift added to Ctrl+Alt: the modifiers go from 6 to 7 and the key code stays F9.
        PressKey(*Page(dialog).hotKeyField, WXK_F9, true, true, true);
    }));
    EXPECT_EQ(StoredKey(), std::make_pair(long(kVkF9), 7L));
    {
        OtherClientGrab old(XK_F9, ControlMask | Mod1Mask);
        EXPECT_TRUE(old.grabbed) << "the old key is released";
    }
    // The window is made active first; the first real press through xdotool hides it and the
    // second shows it again, so the new key works both ways.
    Platform::ActivateWindow(*frame);
    ASSERT_TRUE(WaitFor([this] { return frame->IsActive(); }));
    RunCommand("timeout 10 xdotool key ctrl+alt+shift+F9");
    // Hidden or iconized both count as gone.
    EXPECT_TRUE(WaitFor([this] { return !frame->IsShown() || frame->IsIconized(); }))
        << "the new key hides the window";
    RunCommand("timeout 10 xdotool key ctrl+alt+shift+F9");
    EXPECT_TRUE(WaitFor([this] { return frame->IsShown() && !frame->IsIconized(); }))
        << "and brings it back";
}

// A key that types would be lost to every program as the hot key.
TEST_F(HotKeyPage, AStoredKeyThatTypesIsNotRegisteredAndTheUserIsToldOnce)
{
    struct Case
    {
        long key;
        long modifiers;
        KeySym sym;
        unsigned int mask;
        const char* text;
    };
    // Each stored key types a character, a letter, a shifted letter and a space, so registering it
    // would take it from other programs.
    const Case cases[] = {{0x41, 0, XK_a, 0, "A"},
                          {0x41, 1, XK_a, ShiftMask, "Shift + A"},
                          {0x20, 8, XK_space, 0, "Space"}};
    for (const Case& c : cases) {
        Settings().Write("/Options/HotKey", c.key);
        Settings().Write("/Options/HotKeyVK", c.modifiers);
        LogCapture log;
        // Each start reads the stored key and must log exactly one error, naming the key as the
        // page shows it.
        Restart();
        ASSERT_EQ(log.Errors().size(), 1u) << log.AllErrors();
        EXPECT_EQ(log.Errors()[0],
                  wxString::Format("The hot key \"%s\" was not registered: every program would "
                                   "lose that key.\nPlease, select another combination in the "
                                   "Options.",
                                   c.text));
        // Another client can still grab the key, so the window did not take it.
        OtherClientGrab other(c.sym, c.mask);
        EXPECT_TRUE(other.grabbed) << c.text << " still reaches the programs";
        EXPECT_EQ(StoredKey(), std::make_pair(c.key, c.modifiers)) << "kept as stored";
    }
}

TEST_F(HotKeyPage, WithTheWindowsKeyAnyKeyMakesACombinationAndWithoutItNot)
{
    Settings().Write("/Options/HotKey", kVkF9);
    Settings().Write("/Options/HotKeyVK", 6L); // Ctrl+Alt+F9
    Restart();
    ASSERT_TRUE(ChangeOptions([this](COptionsDlg& dialog) {
        COPHotKeys& page = Page(dialog);
        // With Win ticked a bare letter is a valid combination, stored as 0x41 with modifiers
        // 0x40.
        Tick(page.winCheck, true);
        PressKey(*page.hotKeyField, 'A', false, false, false);
        EXPECT_EQ(page.hotKeyField->GetValue(), "A");
        // No message box was shown to refuse the key.
        EXPECT_EQ(dialogs.Count(), 0u) << "no refusal";
    }));
    EXPECT_EQ(StoredKey(), std::make_pair(0x41L, 0x40L));
    {
        // Mod4 is the mask the grab uses for the Windows key.
        OtherClientGrab held(XK_a, Mod4Mask);
        EXPECT_FALSE(held.grabbed) << "Win+A is the hot key";
    }

    // The box unticked under the bare key: refused, the old key stays.
    LogCapture log;
    // Unticking leaves the bare letter alone: it is refused with one error, and the stored key and
    // its registration stay as they were.
    ASSERT_TRUE(ChangeOptions([](COptionsDlg& dialog) { Tick(Page(dialog).winCheck, false); }));
    ASSERT_EQ(log.Errors().size(), 1u) << log.AllErrors();
    EXPECT_TRUE(log.Errors()[0].StartsWith("\"A\" cannot be the hot key")) << log.AllErrors();
    EXPECT_EQ(StoredKey(), std::make_pair(0x41L, 0x40L));
    // Nothing holds the bare letter, so another client can grab it.
    OtherClientGrab bare(XK_a, 0);
    EXPECT_TRUE(bare.grabbed) << "the bare key was not taken";
    OtherClientGrab held(XK_a, Mod4Mask);
    EXPECT_FALSE(held.grabbed) << "Win+A is still the hot key";
}
