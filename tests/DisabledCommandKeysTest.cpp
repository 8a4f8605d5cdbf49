// A key whose menu command is disabled does nothing at all, typed for real
// into the tree or the editor: it never reaches the pane as a key of its own
// (Ctrl+Up on the first note of a level would move the tree's cursor up to
// the parent, and the next Ctrl+Up would move the parent's whole branch).
#include "Core/MyTWTextCtrl.h"
#include "support/NoteCommandsFixture.h"
#include "support/WindowFocus.h"
#include "support/XWindows.h"

#include <wx/filefn.h>
#include <wx/uiaction.h>

namespace
{
struct MoveKeyCase
{
    const char* name;
    int key;
    bool inEditor; // else in the tree
};

const MoveKeyCase kMoveKeys[] = {
    {"Ctrl+Up on the second child, in the tree", WXK_UP, false},
    {"Ctrl+Down on the first child, in the tree", WXK_DOWN, false},
    {"Ctrl+Up on the second child, in the editor", WXK_UP, true},
    {"Ctrl+Down on the first child, in the editor", WXK_DOWN, true},
};
} // namespace

class DisabledCommandKeys : public NoteCommandsFixture
{
protected:
    /// The sample notes in a new database, A open.
    void OpenSampleNotes()
    {
        if (frame)
            CloseFrame();
        wxRemoveFile(dbPath);
        AddSampleNotes();
        OpenFrame();
        frame->treeCtrl->Expand(frame->treeCtrl->FindItemById(a));
    }

    /// Types `key` with `modifiers` on the X server and waits until the
    /// program has read and handled it.
    void Press(int key, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator keys;
        keys.Char(key, modifiers);
        ASSERT_TRUE(XWindows::ReachedThisProgram(*frame)) << "the key was not read";
        ASSERT_TRUE(WaitUntilIdle()) << "the key was not handled to its end";
    }

    /// Types `text` on the X server; true once the editor holds `expected`.
    bool TypeText(const char* text, const wxString& expected)
    {
        wxUIActionSimulator keys;
        keys.Text(text);
        return WaitFor([&] { return frame->textCtrl->GetValue() == expected; });
    }
};

TEST_F(DisabledCommandKeys, AMoveKeyAtTheEndOfALevelDoesNothingAndTheTypingStaysInTheMovedNote)
{
    const Lines moved = {"1 One", "2 A", "  1 a2", "  2 a1", "3 B"};
    for (const MoveKeyCase& c : kMoveKeys) {
        SCOPED_TRACE(c.name);
        OpenSampleNotes();
        const int note = c.key == WXK_UP ? a2 : a1;
        SelectNote(note);
        const wxString text = frame->textCtrl->GetValue();
        const long caret = 4;
        frame->textCtrl->SetSelection(caret, caret);
        wxWindow* pane = c.inEditor ? static_cast<wxWindow*>(frame->textCtrl)
                                    : static_cast<wxWindow*>(frame->treeCtrl);
        ASSERT_TRUE(FocusForTyping(*pane));
        for (int press = 0; press < 3; ++press)
            Press(c.key, wxMOD_CONTROL);
        EXPECT_EQ(Stored(), moved);
        EXPECT_EQ(Shown(), moved);
        EXPECT_EQ(SelectedNote(), note);
        EXPECT_TRUE(IsFocusOfItsWindow(*pane)) << "the focus moved";
        if (!c.inEditor)
            Press(WXK_TAB); // to the editor
        ASSERT_TRUE(IsFocusOfItsWindow(*frame->textCtrl));
        EXPECT_TRUE(TypeText("typed", wxString(text).insert(caret, "typed")))
            << "the editor holds \"" << frame->textCtrl->GetValue() << "\"";
        EXPECT_EQ(SelectedNote(), note) << "typed into another note";
        frame->SaveNote();
        EXPECT_EQ(StoredText(note), frame->textCtrl->GetValue());
        EXPECT_EQ(StoredText(a), "text of A");
    }
}
