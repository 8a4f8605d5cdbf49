// Keys that work in every window of the frame: Ctrl+Tab, Tab between tree
// and editor, moving the tree selection from the editor, Shift+F10 in the
// tree, Esc and F11.
#include "MainFrame.h"

#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"

namespace
{

bool IsTreeNavigationKey(int key)
{
    switch (key) {
    case WXK_LEFT: case WXK_UP: case WXK_RIGHT: case WXK_DOWN: case WXK_PAGEUP:
    case WXK_PAGEDOWN: case WXK_NUMPAD_LEFT: case WXK_NUMPAD_UP: case WXK_NUMPAD_RIGHT:
    case WXK_NUMPAD_DOWN: case WXK_NUMPAD_PAGEUP: case WXK_NUMPAD_PAGEDOWN:
        return true;
    default:
        return false;
    }
}
} // namespace

void MainFrame::OnKeyDown(wxKeyEvent& event)
{
    const int modifiers = event.GetModifiers();
    const int key = event.GetKeyCode();
    wxWindow* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    const bool fromTree = treeCtrl && source == treeCtrl;

    if (key == WXK_TAB && modifiers == wxMOD_CONTROL) {
        SelectPreviousNote();
    } else if ((key == WXK_DELETE || key == WXK_NUMPAD_DELETE) && modifiers == wxMOD_CONTROL &&
               fromTree) {
        // The Delete note command, whoever provides it.
        wxCommandEvent command(wxEVT_MENU, ID_DELETE_NOTE);
        command.SetEventObject(this);
        ProcessWindowEvent(command);
    } else if (modifiers == wxMOD_ALT && IsTreeNavigationKey(key) && !fromTree && treeCtrl) {
        // The tree moves while the focus stays where it is.
        treeCtrl->EmulateKeyPress(key);
    } else if (key == WXK_TAB && modifiers == wxMOD_SHIFT) {
        SwitchFocus(source);
    } else if (key == WXK_TAB && !allowTabInTextEditor) {
        SwitchFocus(source);
    } else if (key == WXK_TAB && fromTree) {
        if (textCtrl)
            textCtrl->SetFocus();
    } else if (key == WXK_F10 && modifiers == wxMOD_SHIFT && fromTree) {
        OpenTreeItemMenuFromKeyboard();
    } else if (key == WXK_ESCAPE) {
        HideToTray();
    } else if (key == WXK_F11) {
        Maximize(!IsMaximized());
    } else {
        event.Skip();
    }
}

void MainFrame::OpenTreeItemMenuFromKeyboard()
{
    const wxTreeItemId item = treeCtrl->GetFocusedItem();
    if (!item.IsOk())
        return;
    // At the item's left edge, half way down, where the Menu key opens it.
    wxRect rect;
    treeCtrl->GetBoundingRect(item, rect, true);
    wxTreeEvent menu(wxEVT_TREE_ITEM_MENU, treeCtrl, item);
    menu.SetPoint(wxPoint(rect.GetX(), rect.GetY() + rect.GetHeight() / 2));
    treeCtrl->GetEventHandler()->ProcessEvent(menu);
}

void MainFrame::SwitchFocus(wxWindow* source)
{
    if (source && source == textCtrl) {
        if (treeCtrl)
            treeCtrl->SetFocus();
    } else if (textCtrl) {
        textCtrl->SetFocus();
    }
}
