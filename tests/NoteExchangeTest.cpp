// Moving between notes in the main window: what is stored, what comes back,
// Ctrl+Tab, the frame-wide keys, and notes that cannot be stored or read.
#include "Core/MyDataProvider.h"
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MainFrame.h"
#include "support/EditorInput.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/MainFrameFixture.h"

#include <wx/config.h>

#include <glib.h>

// Helpers over the main frame's note editor, and direct access to the notes3 table of the
// fixture's database through a second MyDataProvider.
class NoteExchange : public MainFrameFixture
{
protected:
    // Read from the frame on each call, so after CreateNoteEditor the helpers reach whatever
    // control the frame holds then.
    CMyTWTextCtrl& Editor() { return *frame->textCtrl; }
    bool FirstLineIs(int line)
    {
        // False when the line is not the first visible one within 3 seconds.
        return WaitFor([&] { return Editor().GetFirstVisibleLine() == line; }, 3000);
    }
    long Caret()
    {
        long from = 0, to = 0;
        Editor().GetSelection(&from, &to);
        // The start of the selection; with nothing selected, that is the caret.
        return from;
    }
    wxString StoredModified(int id)
    {
        // A separate store opened on the same file with an empty password, next to the one the
        // frame keeps open.
        MyDataProvider store;
        store.Open(dbPath, wxString());
        // The modified column of the note's row, read as a string so two readings can be compared
        // for equality.
        return store.db->ExecuteQuery(wxString::Format("SELECT modified FROM notes3 WHERE id=%d;", id))
            .GetAsString(0);
    }
    void DeleteRow(int id)
    {
        MyDataProvider store;
        store.Open(dbPath, wxString());
        // Removes the row behind the frame's back; the frame's tree still shows the note.
        store.db->ExecuteUpdate(wxString::Format("DELETE FROM notes3 WHERE id=%d;", id));
    }
};

TEST_F(NoteExchange, TypedTextComesBackWithCaretAndScrollAndIsStoredWithLineFeeds)
{
    const int a = AddNote("A", NumberedLines(400, "a line"));
    const int b = AddNote("B", "short");
    OpenFrame();
    SelectNote(a);
    Editor().SetSelection(1000, 1000);
    // The caret is at 1000 and the ten typed characters move it to 1010.
    Type("typed\nmore");
    Editor().LineScroll(120, 0);
    ASSERT_TRUE(FirstLineIs(120));

    SelectNote(b);
    EXPECT_EQ(Editor().GetValue(), "short");
    const wxString stored = StoredText(a);
    EXPECT_EQ(stored.Mid(1000, 10), "typed\nmore");
    // The text is stored with line feeds only, with no carriage return anywhere.
    EXPECT_EQ(stored.Find('\r'), wxNOT_FOUND);
    EXPECT_EQ(StoredPos(a), 1010);

    SelectNote(a);
    EXPECT_EQ(Editor().GetValue(), stored);
    // A note read back from the store shows as unmodified.
    EXPECT_FALSE(Editor().IsModified());
    EXPECT_TRUE(Editor().IsEnabled());
    EXPECT_EQ(Caret(), 1010);
    EXPECT_TRUE(FirstLineIs(120)) << Editor().GetFirstVisibleLine();
}

TEST_F(NoteExchange, ScrollingWithoutTypingIsRememberedAndWritesNothing)
{
    const int a = AddNote("A", NumberedLines(400, "a line"));
    const int b = AddNote("B", NumberedLines(400, "b line"));
    OpenFrame();
    SelectNote(a);
    // Read before the scroll: if it is unchanged at the end, leaving the note wrote nothing to its
    // row.
    const wxString modifiedBefore = StoredModified(a);
    Editor().LineScroll(77, 0);
    ASSERT_TRUE(FirstLineIs(77));
    SelectNote(b);
    EXPECT_TRUE(FirstLineIs(0));
    SelectNote(a);
    EXPECT_TRUE(FirstLineIs(77)) << Editor().GetFirstVisibleLine();
    EXPECT_EQ(StoredModified(a), modifiedBefore);
}

TEST_F(NoteExchange, ALargeNoteLeftFarDownComesBackThereWithItsCaret)
{
    const int a = AddNote("A", NumberedLines(40000, "a line of a large note"));
    const int b = AddNote("B", "short");
    OpenFrame();
    SelectNote(a);
    const long caret = Editor().XYToPosition(3, 30000) + 1;
    Editor().SetSelection(caret - 1, caret - 1);
    Type("x");
    Editor().LineScroll(30000, 0);
    ASSERT_TRUE(FirstLineIs(30000));
    SelectNote(b);
    SelectNote(a);
    EXPECT_EQ(Caret(), caret);
    EXPECT_TRUE(FirstLineIs(30000)) << Editor().GetFirstVisibleLine();
    // Until the view has laid out the rest, in idle moments of the toolkit's loop.
    ASSERT_TRUE(WaitFor([] { return !g_main_context_pending(nullptr); }, 30000));
    EXPECT_EQ(Editor().GetFirstVisibleLine(), 30000) << "moved while the rest was laid out";
}

TEST_F(NoteExchange, AfterRestartTheLastNoteIsSelectedAndOpensAtItsCaret)
{
    AddNote("A", "a");
    const int b = AddNote("B", NumberedLines(400, "b line"));
    OpenFrame();
    SelectNote(b);
    Editor().SetSelection(3000, 3000);
    Type("x");
    Restart();
    EXPECT_EQ(SelectedNote(), b);
    // 3000 plus the one typed character.
    EXPECT_EQ(Caret(), 3001);
    // No first line is kept over a restart: the caret is scrolled into view.
    const int caretLine = Editor().GetValue().Left(3001).Freq('\n');
    EXPECT_TRUE(WaitFor([&] {
        const int first = Editor().GetFirstVisibleLine();
        // Scrolled down from the top, with the caret line at most 39 lines below the first visible
        // one.
        return first > 0 && first <= caretLine && caretLine - first < 40;
    }, 15000)) << Editor().GetFirstVisibleLine() << " caret line " << caretLine;
}

TEST_F(NoteExchange, AMissingLastNoteSelectsTheFirstTopLevelNote)
{
    const int a = AddNote("A", "a");
    AddNote("child", "c", a);
    // No note has id 999.
    Settings().Write("/Options/LastSelectedNote", 999L);
    OpenFrame();
    // Id 1 is A, the first note added; its child is not chosen.
    EXPECT_EQ(SelectedNote(), 1); // the database's first note
}

TEST_F(NoteExchange, AFailedStoreKeepsTheTextTheFlagAndTheNote)
{
    const int a = AddNote("A", "a text");
    const int b = AddNote("B", "b text");
    OpenFrame();
    SelectNote(a);
    // Typing goes on after the row is removed, so the edit cannot be stored.
    DeleteRow(a); // the store will refuse to write it
    Type("typed ");
    // Set up before the note change, so the store's error is caught in the log.
    LogCapture log;
    SelectNote(b);
    // The failed store keeps the tree on a, the typed text and the modified flag.
    EXPECT_EQ(SelectedNote(), a);
    EXPECT_EQ(Editor().GetValue(), "typed a text");
    EXPECT_TRUE(Editor().IsModified());
    EXPECT_FALSE(log.Errors().empty()) << "the user is told";
}

TEST_F(NoteExchange, ANoteThatCannotBeReadIsShownReadOnlyAndNeverStored)
{
    const int a = AddNote("A", "a text");
    const int b = AddNote("B", "b text");
    OpenFrame();
    DeleteRow(b);
    // The row is gone before the note is selected, so nothing can be read for it.
    SelectNote(b);
    EXPECT_EQ(Editor().GetValue(), "");
    EXPECT_FALSE(Editor().IsEnabled());
    // The note comes back meanwhile; the empty editor must not be stored over it.
    {
        MyDataProvider store;
        store.Open(dbPath, wxString());
        store.db->ExecuteUpdate(wxString::Format(
            "INSERT INTO notes3 (id, pid, folderpos, name, note) VALUES (%d, 0, 3, 'B', 'back');", b));
    }
    // Even with the editor flagged as modified, leaving b must not write the empty text over the
    // returned row.
    Editor().MarkDirty();
    SelectNote(a);
    EXPECT_EQ(StoredText(b), "back");
    SelectNote(b);
    EXPECT_EQ(Editor().GetValue(), "back");
    EXPECT_TRUE(Editor().IsEnabled());
}

TEST_F(NoteExchange, TheHiddenRootIsNoNote)
{
    AddNote("A", "a text");
    OpenFrame();
    Type("typed ");
    frame->treeCtrl->SelectItem(frame->treeCtrl->GetRootItem());
    ASSERT_TRUE(WaitUntilIdle()) << "the selection was not handled";
    // Only checked when the tree actually kept the root selected.
    if (frame->treeCtrl->GetSelection() == frame->treeCtrl->GetRootItem()) {
        EXPECT_EQ(Editor().GetValue(), "");
        EXPECT_FALSE(Editor().IsEnabled());
    }
    // Id 1 is A, the note the typing went into before the root was selected.
    EXPECT_TRUE(StoredText(1).StartsWith("typed ")) << "the note left was stored";
}

TEST_F(NoteExchange, CtrlTabReturnsToTheNoteShownBeforeBrowsing)
{
    int notes[5];
    for (int i = 0; i < 5; ++i)
        notes[i] = AddNote(wxString::Format("n%d", i), wxString::Format("text %d", i));
    OpenFrame();
    PressKey(&Editor(), WXK_TAB, wxMOD_CONTROL);
    // Before any note change there is no previous note, so the first note stays selected.
    EXPECT_EQ(SelectedNote(), 1) << "no previous note yet: nothing happens";

    SelectNote(notes[0]);
    // Moving the last change 3000 ms back makes a count as a note the user stayed on, so the quick
    // changes after it leave it as the note Ctrl+Tab returns to.
    frame->lastSelectionChangeTime -= 3000; // the user stayed a while
    for (int i = 1; i < 5; ++i)
        SelectNote(notes[i]); // browsing: each change within 2 s of the last
    PressKey(&Editor(), WXK_TAB, wxMOD_CONTROL);
    EXPECT_EQ(SelectedNote(), notes[0]);
    PressKey(frame->treeCtrl, WXK_TAB, wxMOD_CONTROL);
    // A second Ctrl+Tab, here pressed in the tree, goes back to the last browsed note.
    EXPECT_EQ(SelectedNote(), notes[4]);
}

TEST_F(NoteExchange, CtrlTabToANoteThatIsGoneDoesNothing)
{
    const int a = AddNote("A", "a");
    const int b = AddNote("B", "b");
    OpenFrame();
    SelectNote(a);
    frame->lastSelectionChangeTime -= 3000;
    SelectNote(b);
    ASSERT_EQ(frame->previousNote, a);
    // Only the tree item goes away; previousNote still holds a.
    frame->treeCtrl->Delete(frame->treeCtrl->FindItemById(a));
    PressKey(&Editor(), WXK_TAB, wxMOD_CONTROL);
    EXPECT_EQ(SelectedNote(), b);
}

TEST_F(NoteExchange, AltArrowsInTheEditorMoveTheTreeSelection)
{
    const int a = AddNote("A", "a");
    const int b = AddNote("B", "b");
    OpenFrame();
    SelectNote(a);
    // Alt+Down in the editor moves the tree to the next note and loads its text.
    PressKey(&Editor(), WXK_DOWN, wxMOD_ALT);
    EXPECT_EQ(SelectedNote(), b);
    EXPECT_EQ(Editor().GetValue(), "b");
    PressKey(&Editor(), WXK_UP, wxMOD_ALT);
    EXPECT_EQ(SelectedNote(), a);
}

TEST_F(NoteExchange, InSearchResultsOnlyHitsCanBeEdited)
{
    const int parent = AddNote("parent", "no match");
    const int hit = AddNote("hit", "the match", parent);
    OpenFrame();
    frame->isSearchResultsMode = true;
    // Search results mode is switched on directly, and only the child is marked as found.
    frame->treeCtrl->GetNoteData(frame->treeCtrl->FindItemById(hit))->found = true;
    SelectNote(parent);
    // A note that is no hit is shown disabled.
    EXPECT_FALSE(Editor().IsEnabled());
    SelectNote(hit);
    EXPECT_TRUE(Editor().IsEnabled());
}

TEST_F(NoteExchange, ReloadDropsTheTypingAndShowsTheStoredText)
{
    const int a = AddNote("A", "stored");
    OpenFrame();
    SelectNote(a);
    Type("typed ");
    wxCommandEvent reload(wxEVT_MENU, 10027);
    // The frame handles the menu command with id 10027 as if it came from the menu. Afterwards the
    // editor holds the stored text, is unmodified, and has its caret at 0.
    frame->ProcessWindowEvent(reload);
    EXPECT_EQ(Editor().GetValue(), "stored");
    EXPECT_FALSE(Editor().IsModified());
    EXPECT_EQ(Caret(), 0);
}

TEST_F(NoteExchange, WordWrapKeepsTextEditsStateAndCaret)
{
    const int a = AddNote("A", "some text");
    const int b = AddNote("B", "b");
    OpenFrame();
    ASSERT_TRUE(Editor().HasFlag(wxTE_WORDWRAP));
    SelectNote(a);
    Editor().SetSelection(5, 5);
    Type("new ");
    // Called with false, the frame's editor then has wxTE_DONTWRAP. The typed text, modified flag,
    // enabled state and caret are all kept across the change.
    frame->CreateNoteEditor(false);
    EXPECT_TRUE(Editor().HasFlag(wxTE_DONTWRAP));
    EXPECT_EQ(Editor().GetValue(), "some new text");
    EXPECT_TRUE(Editor().IsModified());
    EXPECT_TRUE(Editor().IsEnabled());
    // "some " is 5 characters and the typed "new " is 4, so the caret ends at 9.
    EXPECT_EQ(Caret(), 9);
    SelectNote(b);
    // The kept modified flag makes leaving a store the text.
    EXPECT_EQ(StoredText(a), "some new text");

    // a has no found mark, so in search results mode it opens disabled.
    frame->isSearchResultsMode = true; // a is no hit: read-only
    SelectNote(a);
    ASSERT_FALSE(Editor().IsEnabled());
    frame->CreateNoteEditor(true);
    // A new editor also keeps the disabled state.
    EXPECT_FALSE(Editor().IsEnabled());
}
