// The searches as the keyboard drives them: a term typed into the search
// panel and Enter, a term typed into the find dialog and its Find button. Real key
// presses and clicks on the test's X server (the x-input group).
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MainFrame.h"
#include "support/EventWait.h"
#include "support/SearchWindowFixture.h"
#include "support/XWindows.h"

#include <wx/button.h>
#include <wx/fdrepdlg.h>
#include <wx/srchctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace
{
// The dialog's find field and Find button.
wxString FindText(const wxWindow& dialog)
{
    for (wxWindow* child : dialog.GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child))
            return text->GetValue();
    return wxString();
}

wxButton* FindButton(const wxWindow& dialog)
{
    return dynamic_cast<wxButton*>(dialog.FindWindow(wxID_FIND));
}
} // namespace

class SearchTyping : public SearchWindowFixture
{
protected:
    /// True once the keyboard focus is in `window` or one of its children,
    /// and its window has the X server's focus (the toolkit names a window's
    /// focused control before the window manager hands it the keys).
    bool FocusIn(wxWindow* window)
    {
        return WaitFor([window] {
            auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
            if (!top || !top->IsActive())
                return false;
            for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
                if (w == window)
                    return true;
            return false;
        });
    }
    long SelectionStart()
    {
        long from = 0, to = 0;
        frame->textCtrl->GetSelection(&from, &to);
        return from;
    }

    wxUIActionSimulator keys;
};

TEST_F(SearchTyping, EnterInTheSearchBoxMakesOneStep)
{
    const int first = AddNote("first", "one needle");
    AddNote("second", "two needle");
    Open();
    SelectNote(1);
    frame->Raise();
    frame->searchCtrl->SetFocus();
    ASSERT_TRUE(FocusIn(frame->searchCtrl));
    keys.Text("needle");
    ASSERT_TRUE(WaitFor([&] { return frame->searchCtrl->GetValue() == "needle"; }));
    keys.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return SelectedNote() == first && SelectionStart() == 4; }));
    // Every key sent has been read and handled: a second step would have
    // moved on to the next note.
    ASSERT_TRUE(XWindows::ReachedThisProgram(*frame)) << "the keys were not all read";
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(SelectedNote(), first);
    EXPECT_EQ(SelectionStart(), 4);
}

TEST_F(SearchTyping, ATermTypedIntoTheFindDialogIsFoundAndTheDialogCloses)
{
    AddNote("other", "text");
    Open();
    SelectNote(1); // "Write your note here"
    frame->hideFindDialogAfterFirstFind = true;
    frame->Raise();
    Command(wxID_FIND);
    ASSERT_NE(frame->findDialog, nullptr);
    wxFindReplaceDialog* dialog = frame->findDialog;
    ASSERT_TRUE(WaitFor([&] { return dialog->IsShownOnScreen(); }));
    ASSERT_TRUE(FocusIn(dialog));
    keys.Text("NOTE");
    ASSERT_TRUE(WaitFor([&] { return FindText(*dialog) == "NOTE"; })) << FindText(*dialog);
    wxButton* button = FindButton(*dialog);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(WaitFor([&] { return button->IsEnabled(); }));
    const wxRect place = button->GetScreenRect();
    keys.MouseMove(place.GetX() + place.GetWidth() / 2, place.GetY() + place.GetHeight() / 2);
    keys.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return SelectionStart() == 11; }));
    EXPECT_EQ(frame->findDialog, nullptr);
    EXPECT_EQ(frame->findReplaceData.GetFindString(), "NOTE");
}
