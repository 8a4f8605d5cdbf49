// A database that another program wrote with note ids beyond the int the
// program names notes by: the window opens it read-only and says why, every
// note on show is the note it says it is, and neither typing nor Delete
// changes anything in the file.
#include "support/NoteCommandsFixture.h"
#include "support/ProgramRun.h"

#include <wx/statusbr.h>
#include <wx/textctrl.h>

namespace
{
const char* const kNotice =
    "The database is read-only here: some of its notes have ids that Tarnwick cannot handle (it "
    "was written by another program). Those notes, and the notes below them, are not shown.";
} // namespace

class LargeNoteIds : public NoteCommandsFixture
{
protected:
    /// What the sqlite3 tool reads from the file for `sql`.
    wxString Sqlite(const wxString& sql) const
    {
        return RunCommand("sqlite3 -batch '" + dbPath + "' \"" + sql + "\"");
    }
    /// Every column of every row.
    wxString Rows() const { return Sqlite("SELECT * FROM notes3 ORDER BY id;"); }

    wxString Status() const
    {
        return frame->GetStatusBar() ? frame->GetStatusBar()->GetStatusText() : wxString();
    }

    /// The labels of the tree's items, in pre-order.
    std::vector<wxString> Labels() const
    {
        std::vector<wxString> labels;
        CMyTWTreeCtrl& tree = *frame->treeCtrl;
        for (wxTreeItemId item = tree.GetNextItem(wxTreeItemId(), false); item.IsOk();
             item = tree.GetNextItem(item, false))
            labels.push_back(tree.GetItemText(item));
        return labels;
    }
    wxTreeItemId ItemLabelled(const wxString& label) const
    {
        CMyTWTreeCtrl& tree = *frame->treeCtrl;
        for (wxTreeItemId item = tree.GetNextItem(wxTreeItemId(), false); item.IsOk();
             item = tree.GetNextItem(item, false))
            if (tree.GetItemText(item) == label)
                return item;
        return wxTreeItemId();
    }
};

TEST_F(LargeNoteIds, OpenReadOnlyAndNoCommandReachesAnotherNote)
{
    ASSERT_EQ(AddNote("Two", "text2"), 2);
    // As a script would write them; 4294967298 cut to an int is 2.
    Sqlite("INSERT INTO notes3(id,pid,folderpos,name,note) VALUES"
           "(4294967298,0,2,'Big','textBig'),(3,4294967298,1,'Child','textChild');");
    const wxString before = Rows();
    ASSERT_TRUE(before.Contains("4294967298|0|2|Big|textBig|")) << before;
    ASSERT_TRUE(before.Contains("\n2|0|2|Two|text2|")) << before;

    OpenFrame();
    EXPECT_TRUE(frame->dataProvider->IsReadOnly());
    EXPECT_EQ(Status(), kNotice);

    const std::vector<wxString> labels = Labels();
    EXPECT_EQ(labels.size(), 2u);
    for (const wxString& label : labels) {
        const wxTreeItemId item = ItemLabelled(label);
        ASSERT_TRUE(item.IsOk()) << label;
        frame->treeCtrl->SelectItem(item);
        const wxString stored = Sqlite("SELECT note FROM notes3 WHERE name='" + label + "';");
        EXPECT_EQ(frame->textCtrl->GetValue() + "\n", stored) << label << " shows its own text";
        EXPECT_FALSE(frame->textCtrl->IsEnabled()) << label;
        EXPECT_EQ(Status(), kNotice) << label;

        // What a user can try on it: type (the editor lets nothing in) and
        // delete it after its question.
        if (frame->textCtrl->IsEnabled())
            Type("typed ");
        frame->SaveNote();
        CommandAnsweringBox(ID_DELETE_NOTE, wxID_OK);
        EXPECT_TRUE(ItemLabelled(label).IsOk()) << label << " was not deleted";
    }
    for (const char* hidden : {"Big", "Child"})
        EXPECT_FALSE(ItemLabelled(hidden).IsOk())
            << hidden << " could only be shown as another note";

    CloseFrame();
    EXPECT_EQ(Rows(), before) << "the file is unchanged";
}

// The note selected last is remembered by its id: a number past int in the
// settings names no note, not the one its low bits give.
TEST_F(LargeNoteIds, ALastSelectedNumberPastIntSelectsTheFirstNote)
{
    ASSERT_EQ(AddNote("Two", "text2"), 2);
    Settings().Write("/Options/LastSelectedNote", 4294967298L);
    OpenFrame();
    EXPECT_EQ(SelectedNote(), 1);
    EXPECT_EQ(Status(), "");
}
