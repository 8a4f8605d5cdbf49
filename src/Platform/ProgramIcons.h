// Small pictures of programs for lists and menus: the icon that a program's
// desktop entry (*.desktop) names, taken from the icon theme, else the theme's
// generic executable icon.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

#include <map>

namespace Platform
{
class ProgramIcons
{
public:
    /// Reads the desktop entries of the user and of the system once.
    ProgramIcons();

    /// The icon of the program at `exePath` at `size` x `size` pixels: its
    /// desktop entry's, else the generic executable icon; invalid when the
    /// icon theme has neither.
    wxBitmap Icon(const wxString& exePath, int size) const;
    /// The icon name (or picture path) of the desktop entry that runs
    /// `exePath`; empty when no entry runs it.
    wxString EntryIconName(const wxString& exePath) const;

private:
    void ReadEntries(const wxString& dir);
    void ReadEntry(const wxString& path);

    // Both filled in order of precedence: the first entry for a program wins.
    std::map<wxString, wxString> iconByPath; // resolved executable -> icon
    std::map<wxString, wxString> iconByName; // executable file name -> icon
};
} // namespace Platform
