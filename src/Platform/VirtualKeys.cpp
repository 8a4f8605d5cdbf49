/*
 * Builds one table of the keys the program knows and looks keys up in it by virtual-key code or by
 * the toolkit's key code. The table is made once, on first use. Both lookups search it in order
 * and return the first match, which is why the numeric keypad rows, which share codes with the
 * main keys, sit at the end.
 */
#include "Platform/VirtualKeys.h"

#include <wx/defs.h>

#include <vector>

namespace Platform
{
namespace
{
std::vector<VirtualKey> BuildTable()
{
    std::vector<VirtualKey> keys;
    // Letters use their uppercase ASCII value for both codes, with a lowercase keysym and an
    // uppercase label: 'S' gives {83, 83, "s", "S"}.
    for (char c = 'A'; c <= 'Z'; ++c)
        keys.push_back({c, c, std::string(1, static_cast<char>(c - 'A' + 'a')), std::string(1, c)});
    for (char c = '0'; c <= '9'; ++c)
        keys.push_back({c, c, std::string(1, c), std::string(1, c)});
    for (int n = 1; n <= 24; ++n) {
        const std::string name = "F" + std::to_string(n);
        // F1 is 0x70 and F24 is 0x87, the range TypesNothing tests; the toolkit codes count up
        // from WXK_F1.
        keys.push_back({0x6F + n, WXK_F1 + n - 1, name, name});
    }
    for (int n = 0; n <= 9; ++n) {
        // Keypad digits run from 0x60 for Num 0 to 0x69 for Num 9.
        keys.push_back({0x60 + n, WXK_NUMPAD0 + n, "KP_" + std::to_string(n),
                        "Num " + std::to_string(n)});
    }
    // Only the rows marked true are extended keys; the keypad's Divide is one of them.
    const std::vector<VirtualKey> named = {
        {0x08, WXK_BACK, "BackSpace", "Backspace"},
        {0x09, WXK_TAB, "Tab", "Tab"},
        {0x0D, WXK_RETURN, "Return", "Enter"},
        {0x13, WXK_PAUSE, "Pause", "Pause"},
        {0x1B, WXK_ESCAPE, "Escape", "Esc"},
        {0x20, WXK_SPACE, "space", "Space"},
        {0x21, WXK_PAGEUP, "Prior", "Page Up", true},
        {0x22, WXK_PAGEDOWN, "Next", "Page Down", true},
        {0x23, WXK_END, "End", "End", true},
        {0x24, WXK_HOME, "Home", "Home", true},
        {0x25, WXK_LEFT, "Left", "Left", true},
        {0x26, WXK_UP, "Up", "Up", true},
        {0x27, WXK_RIGHT, "Right", "Right", true},
        {0x28, WXK_DOWN, "Down", "Down", true},
        {0x2C, WXK_PRINT, "Print", "Print Screen", true},
        {0x2D, WXK_INSERT, "Insert", "Insert", true},
        {0x2E, WXK_DELETE, "Delete", "Delete", true},
        {0x6A, WXK_NUMPAD_MULTIPLY, "KP_Multiply", "Num *"},
        {0x6B, WXK_NUMPAD_ADD, "KP_Add", "Num +"},
        {0x6D, WXK_NUMPAD_SUBTRACT, "KP_Subtract", "Num -"},
        {0x6E, WXK_NUMPAD_DECIMAL, "KP_Decimal", "Num Del"},
        {0x6F, WXK_NUMPAD_DIVIDE, "KP_Divide", "Num /", true},
        {0x91, WXK_SCROLL, "Scroll_Lock", "Scroll Lock"},
        {0xBA, ';', "semicolon", ";"},
        {0xBB, '=', "equal", "="},
        {0xBC, ',', "comma", ","},
        {0xBD, '-', "minus", "-"},
        {0xBE, '.', "period", "."},
        {0xBF, '/', "slash", "/"},
        {0xC0, '`', "grave", "`"},
        {0xDB, '[', "bracketleft", "["},
        {0xDC, '\\', "backslash", "\\"},
        {0xDD, ']', "bracketright", "]"},
        {0xDE, '\'', "apostrophe", "'"},
    };
    keys.insert(keys.end(), named.begin(), named.end());
    // The numeric keypad without Num Lock: Windows reports these as the
    // cursor keys without the extended bit. Behind the main keys, so that a
    // code finds the main key.
    const std::vector<VirtualKey> keypad = {
        {0x21, WXK_NUMPAD_PAGEUP, "KP_Prior", "Page Up"},
        {0x22, WXK_NUMPAD_PAGEDOWN, "KP_Next", "Page Down"},
        {0x23, WXK_NUMPAD_END, "KP_End", "End"},
        {0x24, WXK_NUMPAD_HOME, "KP_Home", "Home"},
        {0x25, WXK_NUMPAD_LEFT, "KP_Left", "Left"},
        {0x26, WXK_NUMPAD_UP, "KP_Up", "Up"},
        {0x27, WXK_NUMPAD_RIGHT, "KP_Right", "Right"},
        {0x28, WXK_NUMPAD_DOWN, "KP_Down", "Down"},
        {0x2D, WXK_NUMPAD_INSERT, "KP_Insert", "Insert"},
        {0x2E, WXK_NUMPAD_DELETE, "KP_Delete", "Delete"},
        {0x0D, WXK_NUMPAD_ENTER, "KP_Enter", "Enter"},
    };
    // FindVirtualKey(0x24) still returns the main Home row, while
    // FindVirtualKeyByToolkitKey(WXK_NUMPAD_HOME) reaches the keypad row, which has the same code
    // 0x24 but is not extended.
    keys.insert(keys.end(), keypad.begin(), keypad.end());
    return keys;
}

const std::vector<VirtualKey>& Table()
{
    // A function-local static, so the table is built on the first lookup and shared by all later
    // ones.
    static const std::vector<VirtualKey> table = BuildTable();
    return table;
}

} // namespace

const VirtualKey* FindVirtualKey(int code)
{
    for (const VirtualKey& key : Table()) {
        if (key.code == code)
            return &key;
    }
    return nullptr;
}

const VirtualKey* FindVirtualKeyByToolkitKey(int toolkitKey)
{
    // Lowercase letters fold to the uppercase rows: 'a' (97) becomes 'A' (65). Any key without a
    // row, such as a modifier, gives null.
    if (toolkitKey >= 'a' && toolkitKey <= 'z')
        toolkitKey -= 'a' - 'A';
    for (const VirtualKey& key : Table()) {
        if (key.toolkitKey == toolkitKey)
            return &key;
    }
    return nullptr;
}

bool TypesNothing(int code)
{
    // Decided from the code alone, so it holds even for codes that have no row in the table.
    const bool functionKey = code >= 0x70 && code <= 0x87; // F1 to F24
    return functionKey || code == 0x13 || code == 0x91 || code == 0x2C; // Pause, Scroll, Print
}
} // namespace Platform
