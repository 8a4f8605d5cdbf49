// The note commands of the main window, sent as the menus send them: new note
// and new child note, rename, delete, move up and down; the database after
// each matches the tree, also after a restart.
#include "Core/MyTWTextCtrl.h"
#include "Gui/AddNoteDlg.h"
#include "support/NoteCommandsFixture.h"
#include "support/WindowFocus.h"

#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/fileconf.h>
#include <wx/file.h>
#include <wx/process.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

namespace
{
wxTextCtrl& NameField(AddNoteDlg& dialog)
{
    return *wxStaticCast(dialog.FindWindow(AddNoteDlg::ID_NAME), wxTextCtrl);
}
wxCheckBox& Box(wxDialog& dialog, int id)
{
    return *wxStaticCast(dialog.FindWindow(id), wxCheckBox);
}
// `window` or a window below it shows the label `text`.
bool ShowsLabel(const wxWindow& window, const wxString& text)
{
    // Checks the window itself only when it is a wxStaticText, then searches every child
    // depth-first, so a prompt nested inside panels is still found.
    if (dynamic_cast<const wxStaticText*>(&window) && window.GetLabel() == text)
        return true;
    for (const wxWindow* child : window.GetChildren())
        if (ShowsLabel(*child, text))
            return true;
    return false;
}

// Another program holding `text` on the clipboard (xclip) while it lives.
// (Inside this file only: the support's ClipboardOwner is another class.)
class ClipboardOwner
{
public:
    // Writes the text as UTF-8 to clip.txt in its own temporary directory. If the file cannot be
    // opened or written, no process starts and m_pid stays 0, so Ready() reports false and the
    // destructor does nothing.
    explicit ClipboardOwner(const wxString& text)
    {
        wxFile file;
        if (!file.Open(m_file / "clip.txt", wxFile::write) || !file.Write(text, wxConvUTF8))
            return;
        file.Close();
        // In the foreground (-quiet), so that it ends with its process id;
        // its chatter goes nowhere.
        const wxString command = "exec xclip -selection clipboard -i -quiet '" +
                                 m_file / "clip.txt" + "' 2>/dev/null";
        // Keeps the UTF-8 bytes alive for the wxExecute call, because argv points into this
        // buffer.
        const wxScopedCharBuffer utf8 = command.utf8_str();
        // Running through /bin/sh lets "exec" replace the shell with xclip. The pid that wxExecute
        // returns is then xclip's own, so the destructor's SIGTERM reaches the program holding the
        // clipboard.
        const char* argv[] = {"/bin/sh", "-c", utf8.data(), nullptr};
        // Asynchronous: returns at once with the child's pid, or 0 when it could not start.
        m_pid = wxExecute(argv, wxEXEC_ASYNC);
    }
    // Ends xclip so that it stops owning the clipboard, and waits until the process is gone so
    // that the next test does not find it still running.
    ~ClipboardOwner()
    {
        if (m_pid > 0 && wxProcess::Exists(m_pid)) {
            wxProcess::Kill(m_pid, wxSIGTERM);
            EXPECT_TRUE(WaitFor([this] { return !wxProcess::Exists(m_pid); }))
                << "the clipboard's owner did not end";
        }
    }
    /// The clipboard offers the text.
    bool Ready()
    {
        // Polls with WaitFor, because xclip takes the clipboard only some time after it starts and
        // a single check could come too early. Each attempt that opens the clipboard also closes
        // it, so it is never left open between polls.
        return m_pid > 0 && WaitFor([] {
                   if (!wxTheClipboard->Open())
                       return false;
                   const bool ready = wxTheClipboard->IsSupported(wxDF_UNICODETEXT);
                   wxTheClipboard->Close();
                   return ready;
               });
    }

private:
    TempDir m_file{"clip"};
    // Stays 0 when no process was started; Ready() and the destructor both test it first.
    long m_pid = 0;
};
} // namespace

class NoteCommands : public NoteCommandsFixture
{
protected:
    // Reads the place setting through a fresh wxFileConfig on the file itself, not through the
    // program's settings in memory, so it sees the value only once it has been flushed. An absent
    // key reads as false.
    bool StoredAtTop() const
    {
        wxFileConfig onDisk("", "", dataDir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
        return onDisk.ReadBool("/Options/DefaultPlaceForNewNoteAtTop", false);
    }
};

TEST_F(NoteCommands, NewNoteDialogProposesTheTemplateNameAndAddsTheNoteWhereChosen)
{
    AddSampleNotes();
    OpenFrame();
    struct Case
    {
        const char* what;
        int command;
        bool atTop, asChild;
        // Case fields: command is the menu id sent; atTop and asChild are ticked in the dialog;
        // parent is the expected pid of the new note; stored is the whole tree afterwards.
        const char* name; // typed over the proposal; null keeps it
        int parent;
        Lines stored;
    };
    // The cases share one tree and run in order, so each expected list builds on the one before.
    // In the third case "top" renumbers the whole top level, so "2 A" becomes "3 A" and "4 Fresh"
    // becomes "5 Fresh".
    const Case cases[] = {
        {"New note: last of the selected note's level", ID_NEW_NOTE, false, false, nullptr, 0,
         {"1 One", "2 A", "  1 a1", "  2 a2", "3 B", "4 Fresh 2024-03-15"}},
        {"New child note: last child", ID_NEW_CHILD_NOTE, false, true, "child at end", a,
         {"1 One", "2 A", "  1 a1", "  2 a2", "  3 child at end", "3 B", "4 Fresh 2024-03-15"}},
        {"New note, to the top: the level is renumbered", ID_NEW_NOTE, true, false, "top", 0,
         {"1 top", "2 One", "3 A", "  1 a1", "  2 a2", "  3 child at end", "4 B",
          "5 Fresh 2024-03-15"}},
        {"New child note to the top", ID_NEW_CHILD_NOTE, true, true, "first child", a,
         {"1 top", "2 One", "3 A", "  1 first child", "  2 a1", "  3 a2", "  4 child at end",
          "4 B", "5 Fresh 2024-03-15"}},
        {"New note made a child in the dialog", ID_NEW_NOTE, false, true, "", a,
         {"1 top", "2 One", "3 A", "  1 first child", "  2 a1", "  3 a2", "  4 child at end",
          "  5 ", "4 B", "5 Fresh 2024-03-15"}},
    };
    // The at-top box reopens as the previous OK left it: unticked for the first dialog, then as
    // each earlier case ticked it.
    bool lastAtTop = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with A selected, so a plain new note joins A's level and a child note
        // goes below A.
        SelectNote(a);
        frame->treeCtrl->SetFocus();
        // The new note has to take the focus away from the tree, so the tree must hold it before
        // the command.
        ASSERT_TRUE(IsFocusOfItsWindow(*frame->treeCtrl));
        // Answers the next AddNoteDlg: checks the proposed name and both boxes, types the case's
        // name and choices, then closes the dialog with OK.
        answers.Drive<AddNoteDlg>(
            [&](AddNoteDlg& dialog) {
                EXPECT_EQ(NameField(dialog).GetValue(), kTemplateName);
                // The child box opens ticked only for the child command. The fifth case ticks it
                // for ID_NEW_NOTE, and the note becomes A's child anyway.
                EXPECT_EQ(Box(dialog, AddNoteDlg::ID_AS_CHILD).GetValue(),
                          c.command == ID_NEW_CHILD_NOTE);
                EXPECT_EQ(Box(dialog, AddNoteDlg::ID_AT_TOP).GetValue(), lastAtTop)
                    << "as the last OK left it";
                if (c.name)
                    NameField(dialog).SetValue(c.name);
                Box(dialog, AddNoteDlg::ID_AT_TOP).SetValue(c.atTop);
                Box(dialog, AddNoteDlg::ID_AS_CHILD).SetValue(c.asChild);
            },
            wxID_OK);
        Command(c.command);
        // The script saw the frame's modal flag set while the dialog was up, and the flag is
        // cleared again afterwards.
        EXPECT_TRUE(answers.EachFoundModalFlag());
        EXPECT_FALSE(frame->isModalDialogShown);
        EXPECT_EQ(StoredAtTop(), c.atTop) << "written to the file at once";
        lastAtTop = c.atTop;

        // New notes get ids above every sample note, so an id of b or less means that no note was
        // added and selected.
        const int added = SelectedNote();
        ASSERT_GT(added, b);
        EXPECT_EQ(Name(added), c.name ? c.name : kTemplateName);
        EXPECT_EQ(Column(added, "type"), 1);
        // pid 0 is the top level; a marks a child of A.
        EXPECT_EQ(Column(added, "pid"), c.parent);
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(Shown(), c.stored);
        EXPECT_TRUE(frame->textCtrl->IsEnabled());
        EXPECT_TRUE(IsFocusOfItsWindow(*frame->textCtrl)) << "typing goes into the new note";
    }
    // A restart rebuilds the tree from the database, so it must show the same tree as before.
    const Lines before = Shown();
    Restart();
    EXPECT_EQ(Shown(), before);
}

TEST_F(NoteCommands, ACancelledNewNoteDialogChangesNothing)
{
    AddSampleNotes();
    OpenFrame();
    SelectNote(a);
    const Lines before = Stored();
    // Ticks at-top and then cancels. StoredAtTop() afterwards shows that Cancel wrote nothing to
    // the file.
    answers.Drive<AddNoteDlg>([](AddNoteDlg& d) { Box(d, AddNoteDlg::ID_AT_TOP).SetValue(true); },
                              wxID_CANCEL);
    Command(ID_NEW_NOTE);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(SelectedNote(), a);
    EXPECT_FALSE(StoredAtTop());
    EXPECT_FALSE(frame->isModalDialogShown);
}

TEST_F(NoteCommands, WithoutConfirmationANewNoteGoesToTheEndAtOnce)
{
    AddSampleNotes();
    OpenFrame();
    // With confirmation off, no dialog opens (answers.Count() stays 0). Clipboard filling is off
    // so that the clipboard cannot affect the notes.
    frame->confirmationNewNote = false;
    frame->fillNewFromClipboard = false;

    SelectNote(a);
    Command(ID_NEW_CHILD_NOTE);
    const int child = SelectedNote();
    SelectNote(a1);
    Command(ID_NEW_NOTE);
    const int sibling = SelectedNote();
    // With nothing selected, ID_NEW_NOTE adds a note at the top level, with pid 0.
    frame->treeCtrl->Unselect();
    Command(ID_NEW_NOTE);
    const int topLevel = SelectedNote();

    // The child of A comes after a2 as 3, a1's new sibling follows it as 4, and the top-level note
    // goes after B.
    const Lines expected = {"1 One",   "2 A", "  1 a1", "  2 a2", "  3 " + std::string(kTemplateName),
                            "  4 " + std::string(kTemplateName), "3 B",
                            "4 " + std::string(kTemplateName)};
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(Column(child, "pid"), a);
    EXPECT_EQ(Column(sibling, "pid"), a);
    EXPECT_EQ(Column(topLevel, "pid"), 0);
    EXPECT_EQ(answers.Count(), 0u);
}

// Positions left with gaps (deletes elsewhere, an older program) or a level
// whose notes have branches of their own: the new note is stored after every
// sibling, so it is still last after a restart.
TEST_F(NoteCommands, ANoteAddedAtTheEndStaysLastAfterARestart)
{
    AddSampleNotes();
    // Moving C to position 20 leaves a gap after B. Adding x, y and z below a1 gives a1's level a
    // note with a branch of its own.
    const int c = AddNote("C", "text of C");
    {
        MyDataProvider store;
        // The store is closed when the block ends, before the frame opens the same database file.
        ASSERT_TRUE(store.Open(dbPath, wxString()));
        store.db->ExecuteUpdate(wxString::Format("UPDATE notes3 SET folderpos=20 WHERE id=%d;", c));
        for (const char* name : {"x", "y", "z"})
            store.AddNote(a1, 1, name, "", 1);
    }
    OpenFrame();
    frame->confirmationNewNote = false;
    frame->fillNewFromClipboard = false;
    SelectNote(c);
    Command(ID_NEW_NOTE);
    const int added = SelectedNote();
    // 21 is the largest stored top-level position, 20, plus one. Counting the four top-level notes
    // and adding one would give 5, and after a restart that note would sort before C.
    EXPECT_EQ(Column(added, "folderpos"), 21) << "after the largest stored position";
    // A restart gives a new frame, so both flags are set again.
    Restart();
    frame->confirmationNewNote = false;
    frame->fillNewFromClipboard = false;
    const wxTreeItemId root = frame->treeCtrl->GetRootItem();
    // After reloading from the database, the added note is still the last top-level item.
    EXPECT_EQ(frame->treeCtrl->GetItemDataID(frame->treeCtrl->GetLastChild(root)), added);

    SelectNote(a1); // a level of two, the first with three notes below it
    Command(ID_NEW_NOTE);
    // a1 and a2 hold positions 1 and 2, so the new note gets 3. x, y and z below a1 are not
    // counted.
    EXPECT_EQ(Column(SelectedNote(), "folderpos"), 3);
    EXPECT_EQ(frame->treeCtrl->GetItemDataID(frame->treeCtrl->GetLastChild(
                  frame->treeCtrl->FindItemById(a))),
              SelectedNote());
}

// The clipboard is usually another program's: its text arrives over the X
// server, later than text this program holds itself.
TEST_F(NoteCommands, ANewNoteIsFilledFromTheClipboardWithItsTextSelected)
{
    OpenFrame();
    frame->confirmationNewNote = false;
    ClipboardOwner otherProgram("from another program\nsecond line");
    // Fails here if xclip never comes to offer the text, before the new note is tried.
    ASSERT_TRUE(otherProgram.Ready());

    // Checked before other events are handled: another test selecting text
    // on the shared X server takes the selection away from every program.
    Command(ID_NEW_NOTE, false);
    const int added = SelectedNote();
    // Note 1 exists before the command (it is selected again below), so a selection of 1 means
    // that no note was added.
    ASSERT_NE(added, 1);
    EXPECT_EQ(frame->textCtrl->GetValue(), "from another program\nsecond line");
    // The whole pasted text is selected, so the first key typed replaces it.
    EXPECT_EQ(frame->textCtrl->GetStringSelection(), "from another program\nsecond line")
        << "typing replaces what was pasted";
    ASSERT_TRUE(WaitUntilIdle()) << "the new note was not handled to its end"; // nothing more arrives
    EXPECT_EQ(frame->textCtrl->GetValue(), "from another program\nsecond line");
    // Leaves the new note before reading back what the database holds for it.
    SelectNote(1);
    EXPECT_EQ(StoredText(added), "from another program\nsecond line");
}

TEST_F(NoteCommands, AFailedAddPastesNothingAndLeavesTheShownNoteAlone)
{
    AddSampleNotes();
    OpenFrame();
    frame->confirmationNewNote = false;
    ASSERT_TRUE(wxTheClipboard->Open());
    // Text that this program holds itself is available at once, so a paste would already show when
    // the command returns.
    wxTheClipboard->SetData(new wxTextDataObject("must not land anywhere"));
    wxTheClipboard->Close();
    SelectNote(b);
    // An empty selection at offset 2. After each failed command the selection must still be empty.
    frame->textCtrl->SetSelection(2, 2);
    // The trigger makes every insert into notes3 fail, so both new-note commands fail in the
    // database.
    Db().ExecuteUpdate("CREATE TRIGGER refuse BEFORE INSERT ON notes3 "
                       "BEGIN SELECT RAISE(FAIL, 'refused'); END;");
    const Lines before = Stored();

    for (int command : {ID_NEW_NOTE, ID_NEW_CHILD_NOTE}) {
        Command(command); // handled to its end: a paste would have arrived
        EXPECT_EQ(SelectedNote(), b);
        EXPECT_EQ(frame->textCtrl->GetValue(), "text of B");
        EXPECT_FALSE(frame->textCtrl->IsModified());
        EXPECT_EQ(frame->textCtrl->GetStringSelection(), "") << "nothing selected";
        EXPECT_EQ(Shown(), before);
    }
    EXPECT_EQ(Stored(), before);
}

TEST_F(NoteCommands, RenameStoresTheTrimmedNameAndIgnoresBlanks)
{
    AddSampleNotes();
    OpenFrame();
    struct Case
    {
        const char* typed;
        int button;
        const char* expected;
    };
    // Spaces and tabs around a name are trimmed. A blank name and a cancelled dialog both keep the
    // previous name. Non-ASCII text has to survive the database and a restart.
    const Case cases[] = {
        {"  Renamed A \t", wxID_OK, "Renamed A"},
        {"   ", wxID_OK, "Renamed A"},
        {"Cancelled", wxID_CANCEL, "Renamed A"},
        {"Ä → ünïcode", wxID_OK, "Ä → ünïcode"},
    };
    // The prompt and the proposed value show the current name, which each case updates to its
    // expected result.
    wxString label = "A";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SelectNote(a);
        answers.Drive<wxTextEntryDialog>(
            [&](wxTextEntryDialog& dialog) {
                EXPECT_EQ(dialog.GetTitle(), "Rename note");
                EXPECT_TRUE(ShowsLabel(dialog, "Enter new name for '" + label + "':"));
                EXPECT_EQ(dialog.GetValue(), label) << "the current name is proposed";
                EXPECT_TRUE(dialog.FindWindow(wxID_CANCEL));
                // The literals are UTF-8 bytes, so they are converted with FromUTF8.
                dialog.SetValue(wxString::FromUTF8(c.typed));
            },
            c.button);
        Command(ID_RENAME_NOTE);
        EXPECT_TRUE(answers.EachFoundModalFlag());
        EXPECT_FALSE(frame->isModalDialogShown);
        EXPECT_EQ(Name(a), wxString::FromUTF8(c.expected));
        EXPECT_EQ(frame->treeCtrl->GetItemText(frame->treeCtrl->FindItemById(a)),
                  wxString::FromUTF8(c.expected));
        label = wxString::FromUTF8(c.expected);
    }
    Restart();
    EXPECT_EQ(frame->treeCtrl->GetItemText(frame->treeCtrl->FindItemById(a)),
              wxString::FromUTF8("Ä → ünïcode"));
}

TEST_F(NoteCommands, RenamingToTheSameNameRefreshesTheModificationTime)
{
    AddSampleNotes();
    OpenFrame();
    // A timestamp set far in the past, so any refresh shows up as a different value.
    Db().ExecuteUpdate(wxString::Format(
        "UPDATE notes3 SET modified='2001-01-01 00:00:00' WHERE id=%d;", b));
    SelectNote(b);
    // No script action: OK accepts the proposal, which is the current name "B".
    answers.Drive<wxTextEntryDialog>({}, wxID_OK);
    Command(ID_RENAME_NOTE);
    EXPECT_EQ(Name(b), "B");
    EXPECT_NE(Db().ExecuteQuery(wxString::Format("SELECT modified FROM notes3 WHERE id=%d;", b))
                  .GetAsString(0),
              "2001-01-01 00:00:00");
}

TEST_F(NoteCommands, DeleteAsksFirstAndCountsEverySubnoteOfTheBranch)
{
    AddSampleNotes();
    // A's branch gets x below a1 and y below a2. With a1 and a2 that makes four subnotes, and the
    // message counts them across every level.
    AddNote("x", "", a1);
    AddNote("y", "", a2);
    OpenFrame();
    SelectNote(a);
    wxString message, caption;
    long style = 0;
    // Records what the confirmation box showed. Passed to CommandAnsweringBox along with each
    // answer.
    auto look = [&](wxMessageDialog& box) {
        message = box.GetMessage();
        caption = box.GetCaption();
        style = box.GetMessageDialogStyle();
    };
    CommandAnsweringBox(ID_DELETE_NOTE, wxID_CANCEL, look);
    EXPECT_EQ(message, "Do you want to delete 'A' and 4 its subnotes?");
    EXPECT_EQ(caption, "Confirm");
    // Only these bits are required; the mask lets the box carry other style bits as well.
    const long wanted = wxOK | wxCANCEL | wxICON_QUESTION | wxCANCEL_DEFAULT;
    EXPECT_EQ(style & wanted, wanted);
    // 7 = One, A, a1, a2, B, x and y.
    EXPECT_EQ(Count(), 7) << "cancelled";
    EXPECT_EQ(SelectedNote(), a);

    CommandAnsweringBox(ID_DELETE_NOTE, wxID_OK, look);
    EXPECT_TRUE(boxFoundTheGuardSet);
    EXPECT_FALSE(frame->isModalDialogShown);
    // Deleting A removes its whole branch, and B is renumbered from 3 to 2.
    EXPECT_EQ(Stored(), (Lines{"1 One", "2 B"}));
    EXPECT_EQ(Shown(), Stored());
    EXPECT_EQ(SelectedNote(), b) << "the next note takes the selection";
    EXPECT_EQ(frame->textCtrl->GetValue(), "text of B");
    EXPECT_TRUE(frame->textCtrl->IsEnabled());

    CommandAnsweringBox(ID_DELETE_NOTE, wxID_OK, look);
    EXPECT_EQ(message, "Do you want to delete 'B'?");
    EXPECT_EQ(Stored(), (Lines{"1 One"}));
    EXPECT_EQ(SelectedNote(), 1) << "the previous note, when there is no next one";
    Restart();
    EXPECT_EQ(Shown(), (Lines{"1 One"}));
}

TEST_F(NoteCommands, DeletingAChildSelectsItsNeighbourOrItsParent)
{
    AddSampleNotes();
    const int a3 = AddNote("a3", "text of a3", a);
    OpenFrame();
    struct Case
    {
        int deleted, selected;
        Lines stored;
    };
    // The cases run in order on one tree. Deleting a2 selects a3, which follows it; deleting a3,
    // now the last child, selects a1 before it; deleting a1, the only child left, selects A.
    const Case cases[] = {
        {a2, a3, {"1 One", "2 A", "  1 a1", "  2 a3", "3 B"}},
        {a3, a1, {"1 One", "2 A", "  1 a1", "3 B"}},
        {a1, a, {"1 One", "2 A", "3 B"}},
    };
    for (const Case& c : cases) {
        SelectNote(c.deleted);
        CommandAnsweringBox(ID_DELETE_NOTE, wxID_OK);
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(Shown(), c.stored);
        EXPECT_EQ(SelectedNote(), c.selected);
        EXPECT_EQ(frame->textCtrl->GetValue(), StoredText(c.selected));
    }
    // Once its last child is gone, A's item must report no children.
    EXPECT_FALSE(frame->treeCtrl->ItemHasChildren(frame->treeCtrl->FindItemById(a)))
        << "no expander on a note without children";
}

TEST_F(NoteCommands, DeletingTheLastNoteLeavesOneNewNote)
{
    // Without sample notes, deleting the selected note empties the database, and one fresh note
    // takes its place.
    OpenFrame();
    CommandAnsweringBox(ID_DELETE_NOTE, wxID_OK);
    ASSERT_EQ(Count(), 1);
    const int fresh = SelectedNote();
    // The replacement is a new row, not note 1 kept on.
    EXPECT_NE(fresh, 1);
    EXPECT_EQ(Name(fresh), kTemplateName);
    EXPECT_EQ(StoredText(fresh), "Write your note here");
    EXPECT_EQ(Column(fresh, "type"), 1);
    EXPECT_EQ(Stored(), (Lines{"1 " + std::string(kTemplateName)}));
    EXPECT_EQ(Shown(), Stored());
    EXPECT_EQ(frame->textCtrl->GetValue(), "Write your note here");
    EXPECT_TRUE(frame->textCtrl->IsEnabled());
}

// Search results show a hit without the notes around it: the question names
// what the database will delete, and an empty result is no empty database.
TEST_F(NoteCommands, DeleteInSearchResultsCountsHiddenSubnotesAndMakesNoReplacement)
{
    AddSampleNotes();
    {
        MyDataProvider store;
        ASSERT_TRUE(store.Open(dbPath, wxString()));
        store.SaveNote(a, "the needle", 0, wxDateTime::Now());
    }
    OpenFrame();
    // Fills the tree with the search for "needle". Only A's text matches, so A is shown alone,
    // without One, B or its own children.
    frame->isSearchResultsMode = true;
    frame->treeCtrl->DeleteAllItems();
    ASSERT_TRUE(frame->dataProvider->FillTreeForSearch(frame->treeCtrl, "needle", true, 0,
                                                      wxTreeItemId()));
    ASSERT_EQ(Shown(), (Lines{"1 A"}));
    SelectNote(a);
    wxString message;
    CommandAnsweringBox(ID_DELETE_NOTE, wxID_OK,
                        [&](wxMessageDialog& box) { message = box.GetMessage(); });
    // The 2 subnotes are a1 and a2, counted although the results do not show them.
    EXPECT_EQ(message, "Do you want to delete 'A' and 2 its subnotes?");
    EXPECT_EQ(Stored(), (Lines{"1 One", "2 B"})) << "no replacement note";
    EXPECT_EQ(Shown(), Lines{});
    EXPECT_EQ(frame->textCtrl->GetValue(), "");
    EXPECT_FALSE(frame->textCtrl->IsEnabled()) << "no note is shown";
}

TEST_F(NoteCommands, AFailedDeleteKeepsTheNoteInTheTree)
{
    AddSampleNotes();
    OpenFrame();
    SelectNote(b);
    // The trigger makes every delete from notes3 fail, so B must keep both its item and the
    // selection.
    Db().ExecuteUpdate("CREATE TRIGGER refuse BEFORE DELETE ON notes3 "
                       "BEGIN SELECT RAISE(FAIL, 'refused'); END;");
    CommandAnsweringBox(ID_DELETE_NOTE, wxID_OK);
    EXPECT_EQ(Stored(), (Lines{"1 One", "2 A", "  1 a1", "  2 a2", "3 B"}));
    EXPECT_EQ(Shown(), Stored());
    EXPECT_EQ(SelectedNote(), b);
    EXPECT_FALSE(frame->isModalDialogShown);
}

TEST_F(NoteCommands, MoveUpAndDownCarryWholeBranchesAndKeepTheSelection)
{
    AddSampleNotes();
    const int c = AddNote("C", "text of C");
    AddNote("b1", "", b);
    OpenFrame();
    SelectNote(b);
    // Typed into B without saving. Each move has to store it first, which StoredText(b) checks
    // after the steps.
    Type("typed ");
    struct Step
    {
        int command;
        Lines stored;
    };
    // B, carrying b1, moves up twice to the top, and a third move up changes nothing. It then
    // moves down three times to the end, and a fourth move down changes nothing. Top-level numbers
    // are renumbered at each step, and b1 stays 1 under B.
    const Step steps[] = {
        {ID_MOVE_UP, {"1 One", "2 B", "  1 b1", "3 A", "  1 a1", "  2 a2", "4 C"}},
        {ID_MOVE_UP, {"1 B", "  1 b1", "2 One", "3 A", "  1 a1", "  2 a2", "4 C"}},
        {ID_MOVE_UP, {"1 B", "  1 b1", "2 One", "3 A", "  1 a1", "  2 a2", "4 C"}},
        {ID_MOVE_DOWN, {"1 One", "2 B", "  1 b1", "3 A", "  1 a1", "  2 a2", "4 C"}},
        {ID_MOVE_DOWN, {"1 One", "2 A", "  1 a1", "  2 a2", "3 B", "  1 b1", "4 C"}},
        {ID_MOVE_DOWN, {"1 One", "2 A", "  1 a1", "  2 a2", "3 C", "4 B", "  1 b1"}},
        {ID_MOVE_DOWN, {"1 One", "2 A", "  1 a1", "  2 a2", "3 C", "4 B", "  1 b1"}},
    };
    // Captured once. The moves must keep this same item selected rather than selecting a
    // replacement.
    const wxTreeItemId item = frame->treeCtrl->GetSelection();
    for (const Step& step : steps) {
        Command(step.command);
        EXPECT_EQ(Stored(), step.stored);
        EXPECT_EQ(Shown(), step.stored);
        EXPECT_EQ(frame->treeCtrl->GetSelection(), item) << "the selected note never moves itself";
        EXPECT_EQ(frame->textCtrl->GetValue(), "typed text of B");
    }
    EXPECT_EQ(StoredText(b), "typed text of B") << "stored before the move";
    // C ends third at the top level, and its stored position matches.
    EXPECT_EQ(Column(c, "folderpos"), 3);

    SelectNote(a2);
    // A move below the top level: a2 changes places with a1 under A.
    Command(ID_MOVE_UP);
    const Lines last = {"1 One", "2 A", "  1 a2", "  2 a1", "3 C", "4 B", "  1 b1"};
    EXPECT_EQ(Stored(), last);
    Restart();
    EXPECT_EQ(Shown(), last);
}

TEST_F(NoteCommands, AfterAMoveOrDeleteTheCtrlTabTargetIsFoundByItsId)
{
    AddSampleNotes();
    AddNote("x", "text of x", a1);
    OpenFrame();
    SelectNote(b);
    // Set by hand to A's id. The move makes A's item anew, so SelectPreviousNote has to look the
    // target up by id.
    frame->previousNote = a;
    Command(ID_MOVE_UP); // A's item is made anew below B
    frame->SelectPreviousNote();
    EXPECT_EQ(SelectedNote(), a);
    EXPECT_EQ(frame->textCtrl->GetValue(), "text of A");

    frame->previousNote = a1;
    // Deleting A takes a1 with it, so the previous-note target no longer exists. The selection
    // stays where the delete left it, and previousNote is reset to 0.
    CommandAnsweringBox(ID_DELETE_NOTE, wxID_OK); // A with a1 below it
    const int shown = SelectedNote();
    frame->SelectPreviousNote();
    EXPECT_EQ(SelectedNote(), shown) << "a deleted target is simply gone";
    EXPECT_EQ(frame->previousNote, 0);
}

TEST_F(NoteCommands, AppendedTextIsTheUsersEditAndIsStored)
{
    AddSampleNotes();
    OpenFrame();
    SelectNote(b);
    // Shows the text and stores it at once, then reports true.
    EXPECT_TRUE(frame->AppendNoteText("\ncaptured"));
    EXPECT_EQ(frame->textCtrl->GetValue(), "text of B\ncaptured");
    EXPECT_EQ(StoredText(b), "text of B\ncaptured");

    // With the control disabled, AppendNoteText returns false and changes neither the control nor
    // the database.
    frame->textCtrl->Enable(false); // a note that may not be edited
    EXPECT_FALSE(frame->AppendNoteText(" lost"));
    EXPECT_EQ(frame->textCtrl->GetValue(), "text of B\ncaptured");
    EXPECT_EQ(StoredText(b), "text of B\ncaptured");
}

// On a long level the notes after a deleted one move up after the command
// has returned; a move that comes meanwhile finds them where they belong.
TEST_F(NoteCommands, DeleteInALongLevelLeavesTheMovesToLaterAndAMoveUpFinishesThem)
{
    // The chunk size is static and shared by every MyDataProvider, so it is saved here and
    // restored at the end.
    const int savedChunk = MyDataProvider::folderShiftChunkRows;
    // A small chunk, so that the renumbering after a delete in this long level is left pending.
    MyDataProvider::folderShiftChunkRows = 20;
    std::vector<int> ids;
    {
        MyDataProvider store;
        ASSERT_TRUE(store.Open(dbPath, wxString()));
        // One transaction for all 1999 inserts.
        wxSQLite3Transaction transaction(store.db.get());
        // Positions 2 to 2000 follow note 1 at the top level. ids[0] is n0002, and ids[999], the
        // note deleted below, is n1001.
        for (int i = 2; i <= 2000; ++i)
            ids.push_back(store.AddNote(0, i, wxString::Format("n%04d", i), "", 1));
        transaction.Commit();
    }
    OpenFrame();
    SelectNote(ids[999]);
    CommandAnsweringBox(ID_DELETE_NOTE, wxID_OK);
    // ids[1000] is n1002, the note after the deleted one.
    EXPECT_EQ(SelectedNote(), ids[1000]) << "the next note is selected";
    EXPECT_TRUE(frame->dataProvider->IsFolderShiftPending()) << "the moves wait for later";
    // Built from the tree as it is shown after the delete. expected[999] is n1000 and
    // expected[1000] is the selected n1002.
    Lines expected = Shown();
    ASSERT_EQ(expected.size(), 1999u);

    Command(ID_MOVE_UP, false);
    // The selected note (1001st) changes places with the one before it.
    std::swap(expected[999], expected[1000]);
    // Only the numbers are rewritten. "1001 n1002" moves to index 999 and becomes "1000 n1002";
    // n1000 moves to index 1000 as "1001 n1000".
    expected[999].replace(0, 5, "1000 ");
    expected[1000].replace(0, 5, "1001 ");
    // The move completes the pending shift, so nothing is left pending and the stored positions
    // run 1 to 1999, as the tree shows them.
    EXPECT_FALSE(frame->dataProvider->IsFolderShiftPending());
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(Stored(), expected) << "stored as shown, 1..n";
    EXPECT_EQ(SelectedNote(), ids[1000]);
    MyDataProvider::folderShiftChunkRows = savedChunk;
}
