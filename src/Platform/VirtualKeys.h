// Windows virtual-key codes, the form in which the settings keep the hot key
// (files stay interchangeable with the Windows build), and for each one the
// toolkit's key code, the X keysym name and the label the user sees.
#pragma once

#include <string>

namespace Platform
{
struct VirtualKey
{
    int code = 0;           ///< Windows virtual-key code
    int toolkitKey = 0;     ///< the toolkit's key code of a key-down event
    std::string keysymName; ///< X keysym name ("a", "F5", "Insert")
    std::string label;      ///< shown in the hot-key field ("S", "F5", "Insert")
    bool extended = false;  ///< a key of the extended block (cursor keys, Insert...)
};

/// The key with virtual-key code `code`; null for a code the program does not know.
const VirtualKey* FindVirtualKey(int code);
/// The key a key-down event with toolkit key code `toolkitKey` stands for;
/// null for a key that cannot be a hot key (modifiers, lock keys).
const VirtualKey* FindVirtualKeyByToolkitKey(int toolkitKey);
/// The key with virtual-key code `code` neither types nor edits nor moves
/// the cursor in a program: F1 to F24, Pause, Scroll Lock, Print Screen.
bool TypesNothing(int code);
} // namespace Platform
