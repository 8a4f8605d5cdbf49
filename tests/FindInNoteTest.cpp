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
    const char* text; // UTF-8, as are the other texts
    const char* find;
    const char* replace;
    int flags;
    Range selection; // before
    const char* result;
    int count; // in the total; 0: nothing found
    Range after; // the selection after
};

// What replacing one match at a time from the caret or selection gives: the
// caret ends after the last replacement (down) or at its start (up); a match
// selected at the start counts; nothing wraps; whole word is never used.
const ReplaceAllCase kReplaceAllCases[] = {
    {"a b a c a", "a", "b", wxFR_DOWN, {0, 0}, "b b b c b", 3, {9, 9}},
    // A replacement holding the term ("cat" to "cats", "foo" to "Foo" without
    // match case) is never found again, upwards neither.
    {"cat dog cat", "cat", "cats", wxFR_DOWN, {0, 0}, "cats dog cats", 2, {13, 13}},
    {"cat dog cat", "cat", "cats", 0, {11, 11}, "cats dog cats", 2, {0, 0}},
    {"aaa", "a", "aa", wxFR_DOWN, {0, 0}, "aaaaaa", 3, {6, 6}},
    {"aaa", "a", "aa", 0, {3, 3}, "aaaaaa", 3, {0, 0}},
    {"foo Foo fOO", "foo", "Foo", wxFR_DOWN, {0, 0}, "Foo Foo Foo", 3, {11, 11}},
    {"foo Foo fOO", "foo", "Foo", 0, {11, 11}, "Foo Foo Foo", 3, {0, 0}},
    {"foo Foo fOO", "foo", "FOO", wxFR_MATCHCASE, {11, 11}, "FOO Foo fOO", 1, {0, 0}},
    // Overlapping matches: from the start down, from the end up.
    {"aaa", "aa", "b", wxFR_DOWN, {0, 0}, "ba", 1, {1, 1}},
    {"aaa", "aa", "b", 0, {3, 3}, "ab", 1, {1, 1}},
    // Letters of any script match in either case.
    {"Привет мир ПРИВЕТ привет", "пРиВеТ", "пока", wxFR_DOWN, {0, 0}, "пока мир пока пока", 3,
     {18, 18}},
    {"Привет мир ПРИВЕТ привет", "привет", "пока", wxFR_DOWN | wxFR_MATCHCASE, {0, 0},
     "Привет мир ПРИВЕТ пока", 1, {22, 22}},
    {"😀a😀A", "a", "b", wxFR_DOWN, {0, 0}, "😀b😀b", 2, {4, 4}},
    // Whole word is not offered: a flag for it changes nothing.
    {"cat concat cats", "cat", "dog", wxFR_DOWN | wxFR_WHOLEWORD, {0, 0}, "dog condog dogs", 3,
     {14, 14}},
    {"a-b-c", "-", "", wxFR_DOWN, {0, 0}, "abc", 2, {2, 2}},
    {"one\ntwo one\none", "one", "1", wxFR_DOWN, {0, 0}, "1\ntwo 1\n1", 3, {9, 9}},
    // From the caret or the selection: only what lies after (down) or
    // before (up) it.
    {"x1 x2 x3 x4", "x", "y", wxFR_DOWN, {4, 4}, "x1 x2 y3 y4", 2, {10, 10}},
    {"x1 x2 x3 x4", "x", "y", 0, {3, 3}, "y1 x2 x3 x4", 1, {0, 0}},
    {"x1 x2 x3 x4", "x", "y", wxFR_DOWN, {3, 5}, "x1 x2 y3 y4", 2, {10, 10}},
    {"x1 x2 x3 x4", "x", "y", 0, {3, 5}, "y1 x2 x3 x4", 1, {0, 0}},
    // A selected match is replaced and counted.
    {"x1 X2 x3", "x", "y", wxFR_DOWN, {3, 4}, "x1 y2 y3", 2, {7, 7}},
    {"x1 X2 x3", "x", "y", 0, {3, 4}, "y1 y2 x3", 2, {0, 0}},
    {"a a a", "a", "b", wxFR_DOWN, {0, 1}, "b b b", 3, {5, 5}},
    {"x a x", "a", "bb", wxFR_DOWN, {2, 3}, "x bb x", 1, {4, 4}},
    {"x a x", "a", "bb", 0, {2, 3}, "x bb x", 1, {2, 2}},
    // Nothing found, also when there is a match on the other side.
    {"nothing", "absent", "x", wxFR_DOWN, {2, 2}, "nothing", 0, {2, 2}},
    {"a b", "a", "x", wxFR_DOWN, {1, 1}, "a b", 0, {1, 1}},
    {"a b", "b", "x", 0, {1, 2}, "a b", 0, {1, 2}},
};

TEST_F(FindInNote, ReplaceAllGivesTheTextCountAndCaretOfReplacingOneMatchAtATime)
{
    OpenOn("");
    for (const ReplaceAllCase& c : kReplaceAllCases) {
        const wxString text = wxString::FromUTF8(c.text);
        const wxString find = wxString::FromUTF8(c.find);
        SCOPED_TRACE(std::string(c.text) + ": " + c.find + " to " + c.replace + ", flags " +
                     std::to_string(c.flags) + ", from " + std::to_string(c.selection.first) +
                     " to " + std::to_string(c.selection.second));
        Editor().ChangeValue(text);
        Editor().SetSelection(c.selection.first, c.selection.second);
        {
            const Deadline deadline("Replace All", std::chrono::seconds(20));
            ExpectOneMessage(
                [&] {
                    Send(wxEVT_FIND_REPLACE_ALL, find, c.flags, wxString::FromUTF8(c.replace));
                },
                c.count ? wxString::Format("Total Replacement: %i", c.count)
                        : "Cannot find \"" + find + "\"",
                "Tarnwick");
        }
        EXPECT_EQ(Editor().GetValue(), wxString::FromUTF8(c.result));
        EXPECT_EQ(Selection(), c.after);
        EXPECT_EQ(Editor().IsModified(), c.count > 0);
    }
}

// One pass over the text, however many matches: the old way read the whole
// text again for every match (minutes for a note of a few thousand).
TEST_F(FindInNote, ALargeReplaceAllIsDoneAtOnceAndStored)
{
    const int other = AddNote("other", "elsewhere");
    const int matches = 100000;
    wxString text, expected;
    for (int i = 0; i < matches; ++i) {
        text << (i % 1000 == 999 ? "Ab\n" : "ab ");
        expected << (i % 1000 == 999 ? "xb\n" : "xb ");
    }
    OpenOn(text);
    {
        const Deadline deadline("Replace All of 100,000 matches", std::chrono::seconds(60));
        ExpectOneMessage([&] { Send(wxEVT_FIND_REPLACE_ALL, "a", wxFR_DOWN, "x"); },
                         "Total Replacement: 100000", "Tarnwick");
    }
    EXPECT_TRUE(Editor().GetValue() == expected) << "the text after is not the replaced one";
    EXPECT_EQ(Selection(), Range(static_cast<long>(text.length()) - 2,
                                 static_cast<long>(text.length()) - 2));
    EXPECT_TRUE(Editor().IsModified());
    SelectNote(other);
    EXPECT_TRUE(StoredText(note) == expected) << "the replaced text was not stored";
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
