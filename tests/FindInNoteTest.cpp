// Find and replace in the note on show: the find dialog's events as the
// dialog sends them to the main window, F3, and the messages they end with.
#include "Core/MyDataProvider.h"
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MainFrame.h"
#include "support/Deadline.h"
#include "support/EventWait.h"
#include "support/DialogScript.h"
#include "support/SearchWindowFixture.h"

#include <wx/checkbox.h>
#include <wx/fdrepdlg.h>
#include <wx/srchctrl.h>

#include <utility>
#include <vector>

namespace
{
using Range = std::pair<long, long>;
} // namespace

class FindInNote : public SearchWindowFixture
{
protected:
    /// Opens the window on one note holding `text`, caret at `caret`.
    void OpenOn(const wxString& text, long caret = 0)
    {
        note = AddNote("plain", text);
        Open();
        SelectNote(note);
        Editor().SetSelection(caret, caret);
    }
    /// Sends what the dialog sends for its buttons: `type` with the texts and
    /// flags the user set in it.
    void Send(wxEventType type, const wxString& find, int flags, const wxString& replace = "")
    {
        wxFindDialogEvent event(type, frame->findDialog ? frame->findDialog->GetId() : wxID_ANY);
        event.SetEventObject(frame->findDialog);
        event.SetFindString(find);
        event.SetReplaceString(replace);
        event.SetFlags(flags);
        frame->ProcessWindowEvent(event);
    }
    void Find(const wxString& term, int flags = wxFR_DOWN) { Send(wxEVT_FIND_NEXT, term, flags); }
    Range Selection()
    {
        long from = 0, to = 0;
        Editor().GetSelection(&from, &to);
        return {from, to};
    }

    /// Runs `action`, which must show the Cannot-find box for `term` once.
    void CannotFind(const wxString& term, const std::function<void()>& action)
    {
        ExpectOneMessage(action, "Cannot find \"" + term + "\"", "Tarnwick");
    }

    int note = 0;
};

struct FindCase
{
    const char* term;
    int flags;
    long caret;
    std::vector<Range> selections; // after each search in turn
};

TEST_F(FindInNote, SearchesDownAndUpWithAndWithoutMatchCaseAndWrapsWithoutAMessage)
{
    //                 0         1         2         3
    //                 0123456789012345678901234567890123
    const wxString text = "needle hay Needle\nhay NEEDLE hay";
    const std::vector<FindCase> cases = {
        {"needle", wxFR_DOWN, 0, {{0, 6}, {11, 17}, {22, 28}, {0, 6}}},
        {"needle", wxFR_DOWN | wxFR_MATCHCASE, 0, {{0, 6}, {0, 6}}},
        {"NEEDLE", wxFR_DOWN | wxFR_MATCHCASE, 3, {{22, 28}, {22, 28}}},
        {"needle", 0, 32, {{22, 28}, {11, 17}, {0, 6}, {22, 28}}},
        {"Needle", wxFR_MATCHCASE, 32, {{11, 17}, {11, 17}}},
        // After the last match but before the end: fails, wraps once, finds the first.
        {"needle", wxFR_DOWN, 30, {{0, 6}}},
    };
    OpenOn(text);
    for (const FindCase& c : cases) {
        Editor().SetSelection(c.caret, c.caret);
        for (size_t i = 0; i < c.selections.size(); ++i) {
            Find(c.term, c.flags);
            EXPECT_EQ(Selection(), c.selections[i])
                << c.term << " flags " << c.flags << " search " << i + 1;
        }
    }
}

TEST_F(FindInNote, AMatchAfterLineBreaksIsSelectedExactly)
{
    OpenOn("first\n\nsecond abc\n");
    Find("ABC");
    EXPECT_EQ(Editor().GetStringSelection(), "abc");
    EXPECT_EQ(Selection(), Range(14, 17));
}

TEST_F(FindInNote, AnAbsentTermEndsWithOneCannotFindBox)
{
    OpenOn("needle and hay");
    Editor().SetSelection(3, 3);
    {
        DialogScript dialogs;
        dialogs.Message(wxID_OK);
        Find("thread");
        EXPECT_EQ(dialogs.Last().message, "Cannot find \"thread\"");
        EXPECT_EQ(dialogs.Last().title, "Tarnwick");
        EXPECT_TRUE(dialogs.Last().style & wxICON_INFORMATION);
        EXPECT_TRUE(dialogs.Last().modalFlag);
    }
    EXPECT_FALSE(frame->isModalDialogShown);
    EXPECT_EQ(Selection(), Range(3, 3));
}

TEST_F(FindInNote, F3RepeatsTheDialogsSearchAfterTheDialogClosedAtTheFirstFind)
{
    OpenOn("one needle two needle three");
    frame->hideFindDialogAfterFirstFind = true;
    Command(wxID_FIND);
    ASSERT_NE(frame->findDialog, nullptr);
    EXPECT_EQ(frame->findDialog->GetTitle(), "Find");
    EXPECT_TRUE(frame->findDialog->IsShown());
    EXPECT_TRUE(frame->findDialog->HasFlag(wxFR_NOWHOLEWORD));

    Find("NEEDLE");
    EXPECT_EQ(frame->findDialog, nullptr) << "closed at the first search";
    EXPECT_EQ(Selection(), Range(4, 10));
    Command(ID_FIND_NEXT);
    EXPECT_EQ(Selection(), Range(15, 21));
    Command(ID_FIND_NEXT);
    EXPECT_EQ(Selection(), Range(4, 10)) << "wrapped";
    CannotFind("absent", [&] { Find("absent"); });
    CannotFind("absent", [&] { Command(ID_FIND_NEXT); });
}

TEST_F(FindInNote, F3WithoutAnySearchOpensTheFindDialog)
{
    OpenOn("text");
    Command(ID_FIND_NEXT);
    ASSERT_NE(frame->findDialog, nullptr);
    EXPECT_FALSE(frame->isReplaceDialog);
}

TEST_F(FindInNote, TheReplaceDialogStaysOpenAndClosingItForgetsNothing)
{
    OpenOn("a needle");
    Command(wxID_REPLACE);
    ASSERT_NE(frame->findDialog, nullptr);
    EXPECT_TRUE(frame->isReplaceDialog);
    EXPECT_EQ(frame->findDialog->GetTitle(), "Find & Replace");
    EXPECT_TRUE(frame->findDialog->HasFlag(wxFR_REPLACEDIALOG));
    Find("needle");
    EXPECT_NE(frame->findDialog, nullptr);
    Send(wxEVT_FIND_CLOSE, "needle", wxFR_DOWN);
    EXPECT_EQ(frame->findDialog, nullptr);
    Command(wxID_FIND);
    ASSERT_NE(frame->findDialog, nullptr);
    EXPECT_EQ(frame->findReplaceData.GetFindString(), "needle");
}

struct ReplaceAllCase
{
    const char* text;
    const char* find;
    const char* replace;
    int flags;
    long caret;
    const char* result;
    const char* message;
};

// Upwards, a replacement that contains the term ("cat" to "cats", or "foo"
// to "Foo" without match case) would be found again from its own end.
TEST_F(FindInNote, ReplaceAllEndsWithTheTotalAndTheRightText)
{
    const std::vector<ReplaceAllCase> cases = {
        {"a b a c a", "a", "b", wxFR_DOWN, 0, "b b b c b", "Total Replacement: 3"},
        {"cat dog cat", "cat", "cats", wxFR_DOWN, 0, "cats dog cats", "Total Replacement: 2"},
        {"cat dog cat", "cat", "cats", 0, 11, "cats dog cats", "Total Replacement: 2"},
        {"foo Foo fOO", "foo", "Foo", wxFR_DOWN, 0, "Foo Foo Foo", "Total Replacement: 3"},
        {"foo Foo fOO", "foo", "Foo", 0, 11, "Foo Foo Foo", "Total Replacement: 3"},
        {"foo Foo fOO", "foo", "FOO", wxFR_MATCHCASE, 11, "FOO Foo fOO", "Total Replacement: 1"},
        // From the middle: only what lies after (down) or before (up), no wrap.
        {"x1 x2 x3 x4", "x", "y", wxFR_DOWN, 4, "x1 x2 y3 y4", "Total Replacement: 2"},
        {"x1 x2 x3 x4", "x", "y", 0, 3, "y1 x2 x3 x4", "Total Replacement: 1"},
    };
    OpenOn("");
    for (const ReplaceAllCase& c : cases) {
        Editor().ChangeValue(c.text);
        Editor().SetSelection(c.caret, c.caret);
        {
            const Deadline deadline(std::string("Replace All of ") + c.find + " by " + c.replace,
                                    std::chrono::seconds(20));
            ExpectOneMessage([&] { Send(wxEVT_FIND_REPLACE_ALL, c.find, c.flags, c.replace); },
                             c.message, "Tarnwick");
        }
        EXPECT_EQ(Editor().GetValue(), c.result) << c.text << ": " << c.find << " to " << c.replace;
        EXPECT_EQ(frame->replaceAllCount, 0);
    }
}

// A selected match counts once; when it is the only one, the total alone
// is said, not "Cannot find" as well.
TEST_F(FindInNote, ReplaceAllCountsASelectedFirstMatchOnce)
{
    OpenOn("a a a");
    Editor().SetSelection(0, 1);
    ExpectOneMessage([&] { Send(wxEVT_FIND_REPLACE_ALL, "a", wxFR_DOWN, "b"); },
                     "Total Replacement: 3", "Tarnwick");
    EXPECT_EQ(Editor().GetValue(), "b b b");

    Editor().ChangeValue("x a x");
    Editor().SetSelection(2, 3);
    ExpectOneMessage([&] { Send(wxEVT_FIND_REPLACE_ALL, "a", wxFR_DOWN, "b"); },
                     "Total Replacement: 1", "Tarnwick");
    EXPECT_EQ(Editor().GetValue(), "x b x");
}

TEST_F(FindInNote, ReplaceAllWithoutAMatchSaysCannotFindOnly)
{
    OpenOn("nothing here");
    CannotFind("absent", [&] { Send(wxEVT_FIND_REPLACE_ALL, "absent", wxFR_DOWN, "x"); });
    EXPECT_EQ(Editor().GetValue(), "nothing here");
}

TEST_F(FindInNote, ReplaceChangesTheSelectedMatchAndSelectsTheNext)
{
    OpenOn("cat cat cat");
    Send(wxEVT_FIND_REPLACE, "cat", wxFR_DOWN, "dog");
    EXPECT_EQ(Editor().GetValue(), "cat cat cat") << "nothing selected: only found";
    EXPECT_EQ(Selection(), Range(0, 3));
    Send(wxEVT_FIND_REPLACE, "cat", wxFR_DOWN, "dog");
    EXPECT_EQ(Editor().GetValue(), "dog cat cat");
    EXPECT_EQ(Selection(), Range(4, 7));
    // Upwards the next match is the one before the replaced text.
    Editor().SetSelection(8, 11);
    Send(wxEVT_FIND_REPLACE, "cat", 0, "cats");
    EXPECT_EQ(Editor().GetValue(), "dog cat cats");
    EXPECT_EQ(Selection(), Range(4, 7));
}

TEST_F(FindInNote, ReplacementsAreStoredLikeTyping)
{
    const int other = AddNote("other", "elsewhere");
    OpenOn("cat cat");
    Editor().SetSelection(0, 3);
    Send(wxEVT_FIND_REPLACE, "cat", wxFR_DOWN, "dog");
    EXPECT_TRUE(Editor().IsModified());
    SelectNote(other);
    EXPECT_EQ(StoredText(note), "dog cat");

    // Replacing by nothing is a change too.
    for (wxEventType type : {wxEVT_FIND_REPLACE, wxEVT_FIND_REPLACE_ALL}) {
        SelectNote(note);
        Editor().SetSelection(0, 3);
        // Replace says that nothing is left to find, Replace All how many it replaced.
        ExpectOneMessage([&] { Send(type, "dog", wxFR_DOWN, ""); },
                         type == wxEVT_FIND_REPLACE ? "Cannot find \"dog\""
                                                    : "Total Replacement: 1",
                         "Tarnwick");
        EXPECT_TRUE(Editor().IsModified());
        SelectNote(other);
        EXPECT_EQ(StoredText(note), " cat");
        ASSERT_TRUE(frame->dataProvider->SaveNote(note, "dog cat", 0, wxDateTime::Now()));
    }
}

TEST_F(FindInNote, ReplaceLeavesANoteShownReadOnlyUnchanged)
{
    // In search results a note kept only as the way to a hit is read-only.
    const int parent = AddNote("parent", "cat on the way");
    AddNote("child", "the needle", parent);
    Open();
    frame->filterTreeCheckBox->SetValue(true);
    frame->searchCtrl->ChangeValue("needle");
    frame->searchTermChanged = true;
    SelectNote(parent);
    wxCommandEvent next(wxEVT_BUTTON, ID_SEARCH_NEXT);
    frame->ProcessWindowEvent(next);
    SelectNote(parent);
    ASSERT_TRUE(frame->isSearchResultsMode);
    ASSERT_FALSE(Editor().IsEnabled());
    Editor().SetSelection(0, 3);

    Send(wxEVT_FIND_REPLACE, "cat", wxFR_DOWN, "dog");
    Send(wxEVT_FIND_REPLACE_ALL, "cat", wxFR_DOWN, "dog");
    EXPECT_EQ(Editor().GetValue(), "cat on the way");
    EXPECT_FALSE(Editor().IsModified());
    EXPECT_EQ(StoredText(parent), "cat on the way");
}

// F3 repeats the last search the user made: the global search after a step
// of it, the note's search after the Find dialog was opened or searched from.
TEST_F(FindInNote, F3RepeatsTheSearchTheUserMadeLast)
{
    const int first = AddNote("first", "alpha beta beta alpha");
    const int second = AddNote("second", "alpha");
    Open();
    SelectNote(first);
    Editor().SetSelection(0, 0);
    frame->searchCtrl->SetValue("alpha");
    wxCommandEvent next(wxEVT_BUTTON, ID_SEARCH_NEXT);
    frame->ProcessWindowEvent(next);
    ASSERT_EQ(Selection(), Range(0, 5));

    Command(wxID_FIND);
    Find("beta");
    ASSERT_EQ(Selection(), Range(6, 10));
    Command(ID_FIND_NEXT);
    EXPECT_EQ(SelectedNote(), first);
    EXPECT_EQ(Selection(), Range(11, 15)) << "the note's search, not the global one";

    frame->ProcessWindowEvent(next);
    ASSERT_EQ(Selection(), Range(16, 21));
    Command(ID_FIND_NEXT);
    EXPECT_EQ(SelectedNote(), second) << "the global search";
    EXPECT_EQ(Selection(), Range(0, 5));
}
