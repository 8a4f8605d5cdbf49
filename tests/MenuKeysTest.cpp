// Every accelerator of the menus reaches its command from the tree and from
// the editor, pressed as real keys, although both use some of them themselves.
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MainFrame.h"
#include "Platform/WindowActivation.h"
#include "support/EventWait.h"
#include "support/MainFrameFixture.h"

#include <wx/menu.h>
#include <wx/uiaction.h>

#include <map>

namespace
{
// Ctrl+L (Lock Database) is left out: the item is enabled for an encrypted
// database only.
struct KeyCase
{
    int key;
    int modifiers;
    int command;
    const char* name;
};

const KeyCase kKeys[] = {
    {WXK_F4, wxMOD_NONE, wxID_PREFERENCES, "F4"},
    {'X', wxMOD_ALT, wxID_EXIT, "Alt+X"},
    {WXK_ESCAPE, wxMOD_NONE, ID_MINIMIZE_TO_TRAY, "Esc"},
    {WXK_F4, wxMOD_CONTROL, ID_SYNC_PUSH, "Ctrl+F4"},
    {WXK_F5, wxMOD_CONTROL, ID_SYNC_PULL, "Ctrl+F5"},
    {'P', wxMOD_CONTROL, wxID_PRINT, "Ctrl+P"},
    {'G', wxMOD_CONTROL, ID_GLOBAL_FIND, "Ctrl+G"},
    {'F', wxMOD_CONTROL, wxID_FIND, "Ctrl+F"},
    {WXK_F3, wxMOD_NONE, ID_FIND_NEXT, "F3"},
    {'W', wxMOD_CONTROL, ID_WORD_WRAP, "Ctrl+W"},
    {'N', wxMOD_CONTROL, ID_NEW_NOTE, "Ctrl+N"},
    {'N', wxMOD_CONTROL | wxMOD_SHIFT, ID_NEW_CHILD_NOTE, "Ctrl+Shift+N"},
    {WXK_F2, wxMOD_NONE, ID_RENAME_NOTE, "F2"},
    {WXK_UP, wxMOD_CONTROL, ID_MOVE_UP, "Ctrl+Up"},
    {WXK_DOWN, wxMOD_CONTROL, ID_MOVE_DOWN, "Ctrl+Down"},
    {'O', wxMOD_CONTROL, wxID_OPEN, "Ctrl+O"},
    {'S', wxMOD_CONTROL, wxID_SAVE, "Ctrl+S"},
    {'G', wxMOD_ALT, ID_OPEN_IN_BROWSER, "Alt+G"},
    {WXK_F8, wxMOD_CONTROL, ID_SELECTION_LENGTH, "Ctrl+F8"},
    {WXK_F1, wxMOD_ALT, wxID_ABOUT, "Alt+F1"},
};

class MenuKeys : public MainFrameFixture
{
protected:
    /// Opens the frame on the middle one of three notes, with a selection in
    /// the editor, and counts the commands instead of running them.
    void Open()
    {
        AddNote("second", "two");
        AddNote("third", "three");
        OpenFrame();
        SelectNote(2);
        frame->textCtrl->SetSelection(0, 3);
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { ++commands[event.GetId()]; });
    }

    /// Puts the focus on `pane` in the active frame.
    bool FocusOn(wxWindow* pane)
    {
        if (!frame->IsActive())
            Platform::ActivateWindow(*frame);
        pane->SetFocus();
        return WaitFor([&] { return frame->IsActive() && wxWindow::FindFocus() == pane; });
    }

    /// Presses the key into `pane` until its command arrives (once more when
    /// another window took the focus meanwhile); true when it did.
    bool Reaches(wxWindow* pane, const KeyCase& c)
    {
        const int before = commands[c.command];
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!FocusOn(pane))
                continue;
            sim.Char(c.key, c.modifiers);
            if (WaitFor([&] { return commands[c.command] > before; }, 2000))
                return true;
        }
        return false;
    }

    wxUIActionSimulator sim;
    std::map<int, int> commands;
};
} // namespace

TEST_F(MenuKeys, EveryAcceleratorWorksInTheTreeAndInTheEditor)
{
    Open();
    for (wxWindow* pane : {static_cast<wxWindow*>(frame->treeCtrl),
                           static_cast<wxWindow*>(frame->textCtrl)}) {
        for (const KeyCase& c : kKeys)
            EXPECT_TRUE(Reaches(pane, c)) << c.name << " in " << pane->GetName();
    }
    EXPECT_EQ(SelectedNote(), 2) << "the tree did not move its cursor itself";
}

TEST_F(MenuKeys, ClipboardKeysReachTheEditorCommandsOnlyFromTheEditor)
{
    Open();
    const KeyCase copy = {'C', wxMOD_CONTROL, wxID_COPY, "Ctrl+C"};
    EXPECT_TRUE(Reaches(frame->textCtrl, copy));
    ASSERT_TRUE(FocusOn(frame->treeCtrl));
    const int before = commands[wxID_COPY];
    sim.Char('C', wxMOD_CONTROL);
    Settle(300);
    EXPECT_EQ(commands[wxID_COPY], before) << "Copy is for the editor only";
}

TEST_F(MenuKeys, ADisabledCommandLeavesTheKeyToThePane)
{
    Open();
    SelectNote(1); // the first note: no Move up
    frame->textCtrl->SetFocus();
    ASSERT_TRUE(FocusOn(frame->textCtrl));
    frame->textCtrl->SetInsertionPointEnd();
    const long end = frame->textCtrl->GetInsertionPoint();
    sim.Char(WXK_UP, wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([&] { return frame->textCtrl->GetInsertionPoint() != end; }, 2000))
        << "the editor moves its caret";
    EXPECT_EQ(commands[ID_MOVE_UP], 0);
}
