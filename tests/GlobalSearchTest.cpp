// The search panel of the main window: its controls, Next and Previous over
// the notes in tree order, the tree filtered to the hits, and leaving it.
#include "Core/MyDataProvider.h"
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MainFrame.h"
#include "support/Deadline.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/DialogScript.h"
#include "support/SearchWindowFixture.h"

#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>

#include <set>
#include <vector>

namespace
{
// Where a step stopped: the selected note and the editor's selection.
struct Stop
{
    // Id of the selected note, as SelectedNote() gives it; 0 when no note is selected, as in a
    // filtered tree without hits.
    int note;
    // The editor's selection as GetSelection reports it: start and end, half-open. Equal values
    // are a bare caret, as after a hit found only in a title.
    long from, to;
    // All three fields must agree. EXPECT_EQ compares stops through this operator.
    bool operator==(const Stop& o) const { return note == o.note && from == o.from && to == o.to; }
};

// Lets gtest print a failing stop readably, for example "note 4 [6, 12)" for the first "Needle" in
// Plans.
std::ostream& operator<<(std::ostream& out, const Stop& s)
{
    return out << "note " << s.note << " [" << s.from << ", " << s.to << ")";
}
} // namespace

// Fixture over the main window's search panel. MakeNotes fills the id fields, and the helpers
// drive the panel through the same events a user's clicks and typing raise.
class GlobalSearch : public SearchWindowFixture
{
protected:
    // The notes, in tree order:
    //   first                "Write your note here"
    //   Garden               "apples and pears"
    //     Plans              "buy a Needle here and a needle there"
    //       Deep             "nothing"
    //         needle title   "x"
    //   Home                 "no match"
    //     Встреча            "взять ИГОЛКУ"
    //     Notes              "last NEEDLE"
    void MakeNotes()
    {
        // AddNote returns the new note's id, and the optional third argument is its parent. The
        // order of these calls gives the tree order the expected stops depend on.
        garden = AddNote("Garden", "apples and pears");
        plans = AddNote("Plans", "buy a Needle here and a needle there", garden);
        deep = AddNote("Deep", "nothing", plans);
        title = AddNote("needle title", "x", deep);
        home = AddNote("Home", "no match");
        // FromUTF8 keeps the Cyrillic source bytes read as UTF-8, whatever the locale.
        meeting = AddNote(wxString::FromUTF8("Встреча"), wxString::FromUTF8("взять ИГОЛКУ"), home);
        last = AddNote("Notes", "last NEEDLE", home);
    }
    // Puts the caret at the very start of note 1, which holds no hit, so the first Next begins at
    // the top of the tree.
    void OpenOnFirstNote()
    {
        Open();
        SelectNote(1);
        Editor().SetSelection(0, 0);
    }
    // Looks a control up among the frame's children. A missing one records a failure and the frame
    // itself is returned, so the caller still gets a window.
    wxWindow& Control(int id)
    {
        wxWindow* window = frame->FindWindow(id);
        EXPECT_NE(window, nullptr) << "control " << id;
        return window ? *window : *frame;
    }
    /// Types `term` into the search box, as the user does (a change event).
    void SearchFor(const wxString& term) { frame->searchCtrl->SetValue(term); }
    // A checkbox's SetValue raises no event of its own. The event a click sends is built here,
    // with the new state in its int, and the test waits for idle so any deferred work finishes
    // first.
    void SetBox(wxCheckBox* box, bool value)
    {
        box->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(value);
        box->GetEventHandler()->ProcessEvent(event);
        EXPECT_TRUE(WaitUntilIdle()) << "the box was not handled to its end";
    }
    /// Presses a button of the panel; where the step stopped.
    Stop Press(int id)
    {
        // Sends the button's click event through the control's own handler, then reads where the
        // selection landed.
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(&Control(id));
        Control(id).GetEventHandler()->ProcessEvent(event);
        return Where();
    }
    Stop Next() { return Press(ID_SEARCH_NEXT); }
    /// Ticks "Filter tree", types `term` and steps: the tree shows its hits.
    Stop FilterFor(const wxString& term)
    {
        // The box is ticked before the term is typed, so the step that follows filters the tree.
        SetBox(frame->filterTreeCheckBox, true);
        SearchFor(term);
        return Next();
    }
    Stop Previous() { return Press(ID_SEARCH_PREV); }
    Stop Where()
    {
        long from = 0, to = 0;
        Editor().GetSelection(&from, &to);
        return {SelectedNote(), from, to};
    }
    /// The note ids in the tree.
    std::set<int> TreeNotes()
    {
        // Starts GetNextItem from an empty id and collects each item's note id until an invalid
        // item comes back. A set makes the comparisons ignore order.
        std::set<int> ids;
        CMyTWTreeCtrl& tree = *frame->treeCtrl;
        for (wxTreeItemId item = tree.GetNextItem(wxTreeItemId(), false); item.IsOk();
             item = tree.GetNextItem(item, false))
            ids.insert(tree.GetItemDataID(item));
        return ids;
    }
    // The panel is the AUI pane named "SearchPanel"; its shown flag is the one the manager holds.
    bool PanelShown() { return frame->auiManager.GetPane("SearchPanel").IsShown(); }

    // Note ids filled by MakeNotes; they stay 0 in tests that never call it.
    int garden = 0, plans = 0, deep = 0, title = 0, home = 0, meeting = 0, last = 0;
    /// Runs `step`, which must find nothing and say so in one box.
    void NotFound(const std::function<void()>& step)
    {
        // The box must carry this text and the application's display name as its caption.
        ExpectOneMessage(step, "String not found :(", wxTheApp->GetAppDisplayName());
    }

};

TEST_F(GlobalSearch, ThePanelHoldsTheBoxTheButtonsWithPicturesAndTheStoredOptions)
{
    // Stored before Open, so the Match case box must start ticked from the settings.
    Settings().Write("/Options/SearchMatchCase", true);
    Open();
    auto& label = dynamic_cast<wxStaticText&>(Control(wxID_STATIC));
    auto& next = dynamic_cast<wxButton&>(Control(ID_SEARCH_NEXT));
    auto& previous = dynamic_cast<wxButton&>(Control(ID_SEARCH_PREV));
    EXPECT_EQ(label.GetLabel(), "Global Find:");
    EXPECT_EQ(next.GetLabel(), "Next");
    EXPECT_EQ(previous.GetLabel(), "Previous");
    EXPECT_TRUE(next.GetBitmap().IsOk());
    EXPECT_TRUE(previous.GetBitmap().IsOk());
    EXPECT_EQ(frame->searchCtrl->GetName(), "searchCtrl");
    EXPECT_EQ(frame->matchCaseCheckBox->GetLabel(), "Match case");
    EXPECT_EQ(frame->filterTreeCheckBox->GetLabel(), "Filter tree");
    EXPECT_TRUE(frame->matchCaseCheckBox->GetValue());
    EXPECT_FALSE(frame->filterTreeCheckBox->GetValue());
    // Left to right, in one row.
    const std::vector<wxWindow*> row = {&label, frame->searchCtrl, &next, &previous,
                                        frame->matchCaseCheckBox, frame->filterTreeCheckBox};
    // Each control must sit to the right of the one before it. That is how "one row, left to
    // right" is checked.
    for (size_t i = 1; i < row.size(); ++i)
        EXPECT_GT(row[i]->GetPosition().x, row[i - 1]->GetPosition().x) << "control " << i;

    // Both boxes are flipped from their starting state. Closing the frame must write both new
    // values back.
    SetBox(frame->filterTreeCheckBox, true);
    SetBox(frame->matchCaseCheckBox, false);
    CloseFrame();
    EXPECT_FALSE(Settings().ReadBool("/Options/SearchMatchCase", true));
    EXPECT_TRUE(Settings().ReadBool("/Options/SearchFilterTree", false));
}

// Matching ignores case by default. "buy a " is 6 characters, so "Needle" spans [6, 12) and the
// later "needle" spans [24, 30). In "last NEEDLE" the hit is [5, 11).
TEST_F(GlobalSearch, NextVisitsTheHitsInTreeOrderAndWraps)
{
    MakeNotes();
    OpenOnFirstNote();
    SearchFor("needle");
    const std::vector<Stop> expected = {
        {plans, 6, 12}, {plans, 24, 30},
        {title, 0, 0}, // a hit in the title only: the note, nothing in its text
        {last, 5, 11},  {plans, 6, 12},
    };
    for (const Stop& stop : expected)
        EXPECT_EQ(Next(), stop);
}

// Going backwards, a title-only hit leaves the caret at the end of the note's text: "x" has length
// 1, so the stop is {title, 1, 1}.
TEST_F(GlobalSearch, PreviousVisitsThemBackwardsAndWraps)
{
    MakeNotes();
    OpenOnFirstNote();
    SearchFor("needle");
    ASSERT_EQ(Next(), (Stop{plans, 6, 12}));
    const std::vector<Stop> expected = {
        {last, 5, 11}, {title, 1, 1}, {plans, 24, 30}, {plans, 6, 12}, {last, 5, 11},
    };
    for (const Stop& stop : expected)
        EXPECT_EQ(Previous(), stop);
}

// A step reads the first notes it passes one by one and the rest of the
// table in one pass; the hits are the same either way.
TEST_F(GlobalSearch, HitsFarDownALongTreeAreVisitedInOrder)
{
    // 149 notes. Each note past 100 is a child of ids[90], which is note 92. That puts the hit at
    // 140 deep in the tree, far from the start.
    std::vector<int> ids;
    for (int n = 2; n <= 150; ++n) {
        // Text hits at 10, 80 and 140. Note 120 matches only through its title.
        const bool textHit = n == 10 || n == 80 || n == 140;
        ids.push_back(AddNote(n == 120 ? wxString("a Needle here") : wxString::Format("note %d", n),
                              textHit ? "some needle" : "hay", n > 100 ? ids[90] : 0));
    }
    // Maps note number n to its id; ids starts at n = 2, hence the offset.
    auto id = [&](int n) { return ids[static_cast<size_t>(n - 2)]; };
    OpenOnFirstNote();
    SearchFor("needle");
    for (const Stop& stop : {Stop{id(10), 5, 11}, Stop{id(80), 5, 11}, Stop{id(120), 0, 0},
                             Stop{id(140), 5, 11}, Stop{id(10), 5, 11}})
        EXPECT_EQ(Next(), stop);
    // Backwards from note 10 the step wraps to 140. Note 120's title hit stops at {3, 3}, the end
    // of its text "hay".
    for (const Stop& stop : {Stop{id(140), 5, 11}, Stop{id(120), 3, 3}, Stop{id(80), 5, 11}})
        EXPECT_EQ(Previous(), stop);
}

// "взять " is 6 characters, so "ИГОЛКУ" spans [6, 12). A single hit wraps onto itself, which is
// why it is listed twice.
TEST_F(GlobalSearch, CaseIsIgnoredForCyrillicUnlessMatchCaseIsTicked)
{
    struct Case
    {
        const char* term;
        bool matchCase;
        std::vector<Stop> stops;
    };
    MakeNotes();
    const std::vector<Case> cases = {
        {"иголку", false, {{meeting, 6, 12}, {meeting, 6, 12}}},
        {"ВСТРЕЧА", false, {{meeting, 0, 0}}}, // the title
        {"ИГОЛКУ", true, {{meeting, 6, 12}}},
        {"Needle", true, {{plans, 6, 12}, {plans, 6, 12}}},
    };
    Open();
    for (const Case& c : cases) {
        // Each case starts again at the top of note 1. The box is set before the term is typed.
        SelectNote(1);
        Editor().SetSelection(0, 0);
        SetBox(frame->matchCaseCheckBox, c.matchCase);
        SearchFor(wxString::FromUTF8(c.term));
        for (const Stop& stop : c.stops)
            EXPECT_EQ(Next(), stop) << c.term;
    }

    SelectNote(1);
    Editor().SetSelection(0, 0);
    // Match case is still ticked from the last case, so this mixed-case term matches nowhere and
    // the caret stays put.
    SearchFor(wxString::FromUTF8("иГОЛКУ"));
    Stop stop{};
    NotFound([&] { stop = Next(); });
    EXPECT_EQ(stop, (Stop{1, 0, 0})) << "match case: nowhere";
}

TEST_F(GlobalSearch, ATermFoundNowhereSaysSoOnceAndChangesNothing)
{
    MakeNotes();
    OpenOnFirstNote();
    // A caret away from 0 shows that a failed step leaves the selection exactly where it was.
    Editor().SetSelection(3, 3);
    SearchFor("thread");
    Stop stop{};
    NotFound([&] { stop = Next(); });
    EXPECT_EQ(stop, (Stop{1, 3, 3}));
    // The box has been closed, so the main window must no longer be marked as showing a dialog.
    EXPECT_FALSE(frame->isModalDialogShown);
}

TEST_F(GlobalSearch, AnEmptyTermStaysPutWithoutAMessage)
{
    MakeNotes();
    OpenOnFirstNote();
    // With an empty search box, neither direction moves the caret.
    Editor().SetSelection(4, 4);
    EXPECT_EQ(Next(), (Stop{1, 4, 4}));
    EXPECT_EQ(Previous(), (Stop{1, 4, 4}));
}

TEST_F(GlobalSearch, TheFilteredTreeShowsHitsWithTheirAncestorsAndOnlyHitsAreEditable)
{
    MakeNotes();
    OpenOnFirstNote();
    // Hits stay in the tree together with every ancestor on their way, such as Deep above the
    // title hit. The first note and Встреча drop out.
    EXPECT_EQ(FilterFor("needle"), (Stop{plans, 6, 12}));
    EXPECT_TRUE(frame->isSearchResultsMode);
    EXPECT_EQ(TreeNotes(), (std::set<int>{garden, plans, deep, title, home, last}));
    // Ancestors kept only as the path to a hit show with the editor disabled.
    for (int id : {garden, deep, home}) {
        SelectNote(id);
        EXPECT_FALSE(Editor().IsEnabled()) << "note " << id << " is only on the way to a hit";
    }
    for (int id : {plans, title, last}) {
        SelectNote(id);
        EXPECT_TRUE(Editor().IsEnabled()) << "note " << id;
    }
    SelectNote(plans);
    Editor().SetSelection(0, 0);
    for (const Stop& stop : {Stop{plans, 6, 12}, Stop{plans, 24, 30}, Stop{title, 0, 0},
                             Stop{last, 5, 11}, Stop{plans, 6, 12}})
        EXPECT_EQ(Next(), stop);

    // A new term filters again at the next step.
    SearchFor(wxString::FromUTF8("ИГОЛКУ"));
    // Typing a new term refilters at the next step: only Home and its hit remain.
    EXPECT_EQ(Next(), (Stop{meeting, 6, 12}));
    EXPECT_EQ(TreeNotes(), (std::set<int>{home, meeting}));
}

TEST_F(GlobalSearch, CancellingBringsTheWholeTreeBackWithTheNoteChosenAmongTheResults)
{
    MakeNotes();
    OpenOnFirstNote();
    const std::set<int> all = TreeNotes();
    FilterFor("needle");
    SelectNote(last);

    // The event the search control's cancel button raises, sent with the search box's id.
    wxCommandEvent cancel(wxEVT_SEARCH_CANCEL, ID_SEARCH_BOX);
    cancel.SetEventObject(frame->searchCtrl);
    frame->searchCtrl->GetEventHandler()->ProcessEvent(cancel);
    ASSERT_TRUE(WaitUntilIdle()) << "the cancel was not handled to its end";
    EXPECT_FALSE(frame->isSearchResultsMode);
    EXPECT_EQ(TreeNotes(), all);
    // The note picked in the filtered tree stays selected once the whole tree returns, and it is
    // stored as the last selected note.
    EXPECT_EQ(SelectedNote(), last);
    EXPECT_EQ(Editor().GetValue(), "last NEEDLE");
    EXPECT_TRUE(Editor().IsEnabled());
    EXPECT_EQ(frame->searchCtrl->GetValue(), "");
    EXPECT_EQ(Settings().ReadLong("/Options/LastSelectedNote", 0), last);
}

TEST_F(GlobalSearch, UntickingTheFilterBringsTheWholeTreeBackAtOnce)
{
    MakeNotes();
    OpenOnFirstNote();
    const std::set<int> all = TreeNotes();
    FilterFor("needle");
    SelectNote(title);
    // Unticking removes the filter straight away but keeps the term, so the next steps search the
    // whole tree.
    SetBox(frame->filterTreeCheckBox, false);
    EXPECT_FALSE(frame->isSearchResultsMode);
    EXPECT_EQ(TreeNotes(), all);
    EXPECT_EQ(SelectedNote(), title);
    EXPECT_EQ(frame->searchCtrl->GetValue(), "needle") << "only the filter ends";
    Editor().SetSelection(0, 0);
    // With the caret at 0, the selected note's own title hit comes first, before any later note.
    EXPECT_EQ(Next(), (Stop{title, 0, 0})) << "the selected note's title is the first hit";
    EXPECT_EQ(Next(), (Stop{last, 5, 11}));
}

TEST_F(GlobalSearch, AFilterWithoutHitsLeavesNoNoteAndAnEmptyReadOnlyEditor)
{
    MakeNotes();
    OpenOnFirstNote();
    // With no hits the filter empties the tree, and a box says the term was not found.
    NotFound([&] { FilterFor("thread"); });
    EXPECT_TRUE(TreeNotes().empty());
    EXPECT_EQ(SelectedNote(), 0);
    EXPECT_EQ(Editor().GetValue(), "");
    EXPECT_FALSE(Editor().IsEnabled()) << "nothing to type into";
    Stop stop{};
    // On an empty tree, a step backwards shows the box again and no note is selected.
    NotFound([&] { stop = Previous(); });
    EXPECT_EQ(stop, (Stop{0, 0, 0}));
}

TEST_F(GlobalSearch, AStepStoresTheNoteOnShowFirst)
{
    // The typed text is not yet stored when the step starts. The step must store it first to find
    // the hit at [21, 27), just after "Write your note here ".
    const int other = AddNote("other", "two");
    OpenOnFirstNote();
    Editor().SetInsertionPointEnd();
    Type(" needle");
    // The caret is past the typed word: only the stored text leads back to it.
    SearchFor("needle");
    EXPECT_EQ(Next(), (Stop{1, 21, 27}));
    EXPECT_EQ(StoredText(1), "Write your note here needle");
    EXPECT_EQ(StoredText(other), "two");
}

TEST_F(GlobalSearch, TextThatCannotBeStoredStaysWhenTheTreeWouldBeFiltered)
{
    MakeNotes();
    Open();
    SelectNote(plans);
    {
        // A second connection deletes the note's row. Leaving the scope closes that connection
        // before the typing.
        MyDataProvider store; // the note goes from under the window
        store.Open(dbPath, wxString());
        store.db->ExecuteUpdate(wxString::Format("DELETE FROM notes3 WHERE id=%d;", plans));
    }
    Editor().SetInsertionPointEnd();
    Type(" unsaved");
    // The capture starts before the step so the save error lands in it.
    const LogCapture log;
    FilterFor("needle");
    EXPECT_TRUE(log.AllErrors().Contains("Can't save Note.")) << log.AllErrors();
    // Saving failed, so the filter is not applied. The unsaved text stays in the editor, still
    // marked modified, and all eight notes stay in the tree.
    EXPECT_FALSE(frame->isSearchResultsMode);
    EXPECT_EQ(SelectedNote(), plans);
    EXPECT_EQ(Editor().GetValue(), "buy a Needle here and a needle there unsaved");
    EXPECT_TRUE(Editor().IsModified());
    EXPECT_EQ(TreeNotes().size(), 8u);
}

TEST_F(GlobalSearch, AStepEndsAfterOneRoundWhenTheMarkedHitsNoLongerMatch)
{
    MakeNotes();
    OpenOnFirstNote();
    FilterFor("needle");
    // Every hit edited and renamed since the tree was filtered.
    for (int id : {plans, title, last}) {
        SelectNote(id);
        // ChangeValue raises no change event. MarkDirty marks the text as unsaved so a step has to
        // store it.
        Editor().ChangeValue("gone");
        Editor().MarkDirty();
        frame->treeCtrl->SetItemText(frame->treeCtrl->FindItemById(id), "renamed");
    }
    SelectNote(garden);
    for (bool forward : {true, false}) {
        // Bounds each direction to 20 seconds, so a step that never ends fails the test instead of
        // hanging it.
        const Deadline deadline(forward ? "Next" : "Previous", std::chrono::seconds(20));
        NotFound([&] { forward ? Next() : Previous(); });
    }
    // The step stored the edited text of the last hit before it searched.
    EXPECT_EQ(StoredText(last), "gone");
}

TEST_F(GlobalSearch, AReopenedDatabaseIsFilteredAgainWithTheSameTerm)
{
    MakeNotes();
    OpenOnFirstNote();
    ASSERT_EQ(FilterFor("needle"), (Stop{plans, 6, 12}));
    const std::set<int> filtered = TreeNotes();

    // Reopening drops the filter. The term left in the box makes the next step filter again, to
    // the same notes as before.
    frame->OpenDatabase(wxString()); // as switching, locking, pulling and restoring do
    ASSERT_FALSE(frame->isSearchResultsMode);
    ASSERT_EQ(TreeNotes().size(), 8u);
    EXPECT_EQ(Next(), (Stop{plans, 6, 12}));
    EXPECT_TRUE(frame->isSearchResultsMode);
    EXPECT_EQ(TreeNotes(), filtered);
}

TEST_F(GlobalSearch, GlobalFindShowsThePanelAtTheBoxAndHidesItCancelling)
{
    MakeNotes();
    OpenOnFirstNote();
    ASSERT_TRUE(PanelShown());
    FilterFor("needle");
    ASSERT_TRUE(frame->isSearchResultsMode);

    // The first command hides the panel, and hiding it also ends the search: the term is cleared
    // and the tree restored.
    Command(ID_GLOBAL_FIND);
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(frame->isSearchResultsMode);
    EXPECT_EQ(TreeNotes().size(), 8u);
    EXPECT_EQ(frame->searchCtrl->GetValue(), "");
    EXPECT_FALSE(frame->isSearchActive);

    Command(ID_GLOBAL_FIND);
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(WaitFor([&] {
        // Focus may sit in a child window of the search control, so the check walks up the
        // parents.
        for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
            if (w == frame->searchCtrl)
                return true;
        return false;
    })) << "the search box has the focus";
}

TEST_F(GlobalSearch, ClosingThePanelCancelsTheSearch)
{
    MakeNotes();
    OpenOnFirstNote();
    FilterFor("needle");
    ASSERT_TRUE(frame->isSearchResultsMode);

    // The event AUI sends when a pane's close button is pressed. The handler must let the panel
    // close, not veto it.
    wxAuiManagerEvent close(wxEVT_AUI_PANE_CLOSE);
    close.SetManager(&frame->auiManager);
    close.SetPane(&frame->auiManager.GetPane("SearchPanel"));
    frame->GetEventHandler()->ProcessEvent(close);
    ASSERT_TRUE(WaitUntilIdle()) << "the closing was not handled to its end";
    EXPECT_FALSE(close.GetVeto());
    EXPECT_FALSE(frame->isSearchResultsMode);
    EXPECT_EQ(TreeNotes().size(), 8u);
    EXPECT_EQ(frame->searchCtrl->GetValue(), "");

    // Another pane's closing leaves the search alone.
    SearchFor("needle");
    Next();
    ASSERT_TRUE(frame->isSearchResultsMode);
    // The same event is reused with only its pane changed, so only the pane decides whether the
    // search ends.
    close.SetPane(&frame->auiManager.GetPane("NotesTree"));
    frame->GetEventHandler()->ProcessEvent(close);
    EXPECT_TRUE(frame->isSearchResultsMode);
}
