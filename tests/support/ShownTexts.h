// Gathers the texts a user can read in the program's windows and menus:
// titles, labels, tooltips, list entries, property grids, toolbar tips and
// menu items. The notes themselves (tree and editor) are the user's, and are
// left out.
#pragma once

#include <wx/string.h>

#include <vector>

class wxMenu;
class wxMenuBar;
class wxToolBar;
class wxWindow;

class ShownTexts
{
public:
    struct Text
    {
        wxString where; ///< the window or menu it was seen in
        wxString text;
    };

    /// One text seen in `where`; empty ones are skipped.
    void Add(const wxString& where, const wxString& text);
    /// `window`'s title or label and every text of its shown controls, down
    /// to the last child; other top-level windows are left to their own call.
    void Window(const wxString& where, const wxWindow& window);
    /// The items of `menu` and of its submenus: label (without access key and
    /// accelerator) and help text.
    void Menu(const wxString& where, const wxMenu& menu);
    /// Every menu of `bar`, titles included.
    void MenuBar(const wxString& where, const wxMenuBar& bar);
    /// The message box on the screen, its text and its buttons as GTK draws
    /// them; false when none is shown.
    bool MessageBox(const wxString& where);

    const std::vector<Text>& All() const { return texts; }
    /// Every text, one a line, with where it was seen.
    wxString Listing() const;

private:
    void Controls(const wxString& where, const wxWindow& parent);
    void Control(const wxString& where, const wxWindow& control);
    void Tools(const wxString& where, const wxToolBar& bar);

    std::vector<Text> texts;
};
