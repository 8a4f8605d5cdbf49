// The search panel below the editor: the global search over all notes, its
// steps through the tree in pre-order, and the tree filtered to the hits.
#include "MainFrame.h"

#include "Core/MyDataProvider.h"
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MyApp.h"
#include "Utility/begutils.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>
#include <wx/wrapsizer.h>

#include <algorithm>
#include <unordered_set>

namespace
{
const char* const kSearchPanelName = "SearchPanel";
const int kSearchRowHeight = 35;

wxButton* MakeStepButton(wxWindow* parent, int id, const wxString& label, const char* image)
{
    auto* button = new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    const wxImage bitmap =
        BegUtils::GetImageFromZipResource(wxGetApp().resourceFile, image, wxBITMAP_TYPE_PNG);
    if (bitmap.IsOk())
        button->SetBitmap(wxBitmap(bitmap), wxLEFT);
    return button;
}

wxCheckBox* MakeOptionBox(wxWindow* parent, int id, const wxString& label, const char* key)
{
    auto* box = new wxCheckBox(parent, id, label, wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "check");
    const wxConfigBase* config = wxConfigBase::Get(false);
    box->SetValue(config && config->ReadBool(key, false));
    return box;
}

// The height the row's controls need when they wrap at `width`.
int WrappedHeight(wxSizer& sizer, int width)
{
    sizer.InformFirstDirection(wxHORIZONTAL, width, -1);
    return sizer.CalcMin().GetHeight();
}

// The row's controls keep their sizes: where the pane has less room than
// they need (for a moment, while the window takes its size), the row goes
// on past the pane's edge instead of being squeezed; GTK cannot draw a
// control smaller than it is.
void LayOutRow(wxWindow& panel)
{
    wxSizer* sizer = panel.GetSizer();
    const wxSize client = panel.GetClientSize();
    int widest = 0;
    for (const wxSizerItem* item : sizer->GetChildren())
        widest = std::max(widest, item->GetMinSizeWithBorder().GetWidth());
    const int width = std::max(client.x, widest);
    sizer->SetDimension(wxPoint(0, 0),
                        wxSize(width, std::max(client.y, WrappedHeight(*sizer, width))));
}

// Which notes are hits for one step of the global search: with the filter,
// those the filtered tree marks; without it, those whose title (as the tree
// shows it) or stored text contains the term. The first few notes of a step
// are read one by one, the rest in one pass over the table: the pass costs
// as much for a hit in the next note as for one at the end of the tree
// (bench/search, "next note").
class SearchHits
{
public:
    enum Result { NoRecord, Miss, Hit };

    SearchHits(const CMyTWTreeCtrl& tree, MyDataProvider* store, const wxString& term,
               bool matchCase, bool filter)
        : m_tree(tree), m_store(store), m_term(term), m_matchCase(matchCase), m_filter(filter)
    {
    }

    bool TitleContains(const wxTreeItemId& item) const
    {
        const wxString title = m_tree.GetItemText(item);
        return (m_matchCase ? title : BegUtils::ToLowerCase(title)).Contains(m_term);
    }

    Result Test(const wxTreeItemId& item)
    {
        const CMyTWTreeCtrl::MyItemData* data = m_tree.GetNoteData(item);
        if (!data)
            return NoRecord;
        if (m_filter)
            return data->found ? Hit : Miss;
        if (TitleContains(item))
            return Hit;
        if (!m_store)
            return Miss;
        if (!m_textsRead && m_singleReads < kSingleReads) {
            ++m_singleReads;
            bool contains = false;
            if (m_store->NoteTextContains(data->noteId, m_term, m_matchCase, contains))
                return contains ? Hit : Miss;
            m_singleReads = kSingleReads; // failed (reported): on with the pass
        }
        if (!m_textsRead) {
            m_textsRead = true;
            m_store->FindNotesWithText(m_term, m_matchCase, m_textHits);
        }
        return m_textHits.count(data->noteId) ? Hit : Miss;
    }

private:
    const CMyTWTreeCtrl& m_tree;
    MyDataProvider* m_store;
    const wxString m_term;
    const bool m_matchCase;
    const bool m_filter;
    static constexpr int kSingleReads = 64;
    int m_singleReads = 0;
    bool m_textsRead = false;
    std::unordered_set<int> m_textHits;
};

wxTreeItemId Neighbour(const CMyTWTreeCtrl& tree, const wxTreeItemId& item, bool forward)
{
    return forward ? tree.GetNextItem(item, true) : tree.GetPrevItem(item, true);
}
} // namespace

void MainFrame::CreateSearchPanel()
{
    auto* panel = new wxPanel(this, kSearchPanelId, wxDefaultPosition, wxSize(10, 35),
                              wxBORDER_NONE | wxTAB_TRAVERSAL, "panel");
    // The row wraps where the pane is too narrow for it (a long translation,
    // a wide tree): no control is ever past the window's edge.
    auto* sizer = new wxWrapSizer(wxHORIZONTAL, 0);
    sizer->AddSpacer(10);
    sizer->Add(new wxStaticText(panel, wxID_STATIC, _("Global Find") + ":", wxDefaultPosition,
                                wxDefaultSize, 0, "staticText"),
               0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    searchCtrl = new wxSearchCtrl(panel, ID_SEARCH_BOX, wxEmptyString, wxDefaultPosition,
                                  wxSize(150, -1), wxTE_PROCESS_ENTER, wxDefaultValidator,
                                  "searchCtrl");
    searchCtrl->ShowCancelButton(true);
    sizer->Add(searchCtrl, 0, wxALL, 5);
    sizer->Add(MakeStepButton(panel, ID_SEARCH_NEXT, _("Next"), "icons/next.png"), 0, wxALL, 5);
    sizer->Add(MakeStepButton(panel, ID_SEARCH_PREV, _("Previous"), "icons/prev.png"), 0, wxALL,
               5);
    sizer->AddSpacer(10);
    matchCaseCheckBox =
        MakeOptionBox(panel, ID_SEARCH_MATCH_CASE, _("Match case"), "/Options/SearchMatchCase");
    sizer->Add(matchCaseCheckBox, 0, wxALL, 10);
    filterTreeCheckBox =
        MakeOptionBox(panel, ID_SEARCH_FILTER_TREE, _("Filter tree"), "/Options/SearchFilterTree");
    sizer->Add(filterTreeCheckBox, 0, wxALL, 10);
    panel->SetSizer(sizer);
    panel->SetAutoLayout(false);
    panel->Bind(wxEVT_SIZE, [this, panel](wxSizeEvent&) {
        LayOutRow(*panel);
        CallAfter(&MainFrame::FitSearchPanelHeight);
    });

    // 35 pixels hold the row on Windows; GTK's entry and check boxes are
    // taller, and squeezed they neither draw nor measure right.
    const int height = std::max(kSearchRowHeight, sizer->GetMinSize().GetHeight());
    auiManager.AddPane(panel, wxAuiPaneInfo()
                                  .Name(kSearchPanelName)
                                  .Bottom()
                                  .Layer(4)
                                  .BestSize(10, height)
                                  .MinSize(10, height)
                                  .Dockable(false)
                                  .Resizable(false)
                                  .CloseButton(true)
                                  .Floatable(false)
                                  .DestroyOnClose(false)
                                  .Hide());
}

void MainFrame::FitSearchPanelHeight()
{
    wxAuiPaneInfo& pane = auiManager.GetPane(kSearchPanelName);
    if (!pane.IsOk() || !pane.window->GetSizer())
        return;
    const int width = pane.window->GetClientSize().GetWidth();
    if (width <= 0)
        return;
    const int height =
        std::max(kSearchRowHeight, WrappedHeight(*pane.window->GetSizer(), width));
    if (height == pane.min_size.GetHeight())
        return;
    pane.MinSize(10, height).BestSize(10, height);
    auiManager.Update();
}

void MainFrame::KeepRoomForSearchRows()
{
    // The editor and the search pane share the height the other panes
    // leave; the rows take what they need, the editor keeps a few lines.
    // Not at every size the window passes through: one that is taking its
    // size is shown for a moment at others (its minimum, the toolkit's
    // first guess), and would keep a minimum made for that moment.
    const wxAuiPaneInfo& search = auiManager.GetPane(kSearchPanelName);
    const wxAuiPaneInfo& editor = auiManager.GetPane("Notes");
    wxSize minimum(kMinimumWidth, kMinimumHeight);
    if (search.IsOk() && search.IsShown() && editor.IsOk() && textCtrl) {
        const int others =
            GetClientSize().GetHeight() - editor.rect.GetHeight() - search.rect.GetHeight();
        const int needed = others + search.min_size.GetHeight() + 4 * textCtrl->GetCharHeight();
        minimum.IncTo(ClientToWindowSize(wxSize(0, needed)));
        minimum.x = kMinimumWidth;
    }
    // The toolkit makes a lower window as high as that.
    if (minimum != GetMinSize())
        SetMinSize(minimum);
}

int MainFrame::SearchRowWidth()
{
    // Laid out in one line: what the row needs beside the tree at a first start.
    const wxAuiPaneInfo& pane = auiManager.GetPane(kSearchPanelName);
    if (!pane.IsOk() || !pane.window->GetSizer())
        return 0;
    int width = 0;
    for (const wxSizerItem* item : pane.window->GetSizer()->GetChildren()) {
        if (item->IsShown())
            width += item->GetMinSizeWithBorder().GetWidth();
    }
    return width;
}

void MainFrame::OnGlobalFindClick(wxCommandEvent& event)
{
    wxAuiPaneInfo& pane = auiManager.GetPane(kSearchPanelName);
    if (!pane.IsOk())
        return;
    const bool show = !pane.IsShown();
    pane.Show(show);
    if (!show)
        OnGlobalSearchCancel(event);
    auiManager.Update();
    if (show)
        FitSearchPanelHeight();
    KeepRoomForSearchRows();
    // Focus goes to a window once it is shown.
    wxWindow* focus = show ? static_cast<wxWindow*>(searchCtrl) : textCtrl;
    if (focus)
        focus->SetFocus();
}

void MainFrame::OnGlobalSearchNextClick(wxCommandEvent& /*event*/) { GlobalSearchStep(true); }

void MainFrame::OnGlobalSearchPrevClick(wxCommandEvent& /*event*/) { GlobalSearchStep(false); }

void MainFrame::OnGlobalSearchCancel(wxCommandEvent& /*event*/)
{
    isSearchActive = false;
    if (searchCtrl)
        searchCtrl->ChangeValue(wxEmptyString);
    searchTermChanged = true;
    FilterTree(wxEmptyString, false);
}

void MainFrame::OnGlobalSearchChanged(wxCommandEvent& /*event*/) { searchTermChanged = true; }

void MainFrame::OnFilterTreeClick(wxCommandEvent& /*event*/)
{
    searchTermChanged = true;
    if (filterTreeCheckBox && !filterTreeCheckBox->GetValue() && isSearchResultsMode)
        FilterTree(wxEmptyString, false);
}

void MainFrame::OnPaneClose(wxAuiManagerEvent& event)
{
    if (event.GetPane() && event.GetPane()->name == kSearchPanelName) {
        wxCommandEvent cancel(wxEVT_SEARCH_CANCEL, ID_SEARCH_BOX);
        OnGlobalSearchCancel(cancel);
        // Once the pane is gone, the window may be as low as it goes.
        CallAfter(&MainFrame::KeepRoomForSearchRows);
    }
}

void MainFrame::GlobalSearchStep(bool forward)
{
    isSearchActive = true;
    if (!treeCtrl || !textCtrl || !searchCtrl || !matchCaseCheckBox || !filterTreeCheckBox)
        return;
    // The walk reads the stored texts, that of the note on show included.
    // Text that cannot be stored stays in the editor (the store has said why).
    if (!SaveNote())
        return;
    const bool matchCase = matchCaseCheckBox->GetValue();
    const wxString term =
        matchCase ? searchCtrl->GetValue() : BegUtils::ToLowerCase(searchCtrl->GetValue());
    const bool filter = filterTreeCheckBox->GetValue();
    if (filter) {
        // A database opened since the last filtering shows all its notes, none
        // marked as a hit: the same term filters again.
        if (!isSearchResultsMode)
            searchTermChanged = true;
        FilterTree(term, forward);
    }

    wxTreeItemId current = treeCtrl->GetSelection();
    long from = 0, to = 0;
    textCtrl->GetSelection(&from, &to);
    if (FindInText(term, from, to, forward, matchCase)) {
        lastTextHitItem = treeCtrl->GetItemDataID(current);
        return;
    }
    SearchHits hits(*treeCtrl, dataProvider.get(), term, matchCase, filter);
    // One round: every item once, the first of them once more at the end.
    // Notes edited or renamed since the tree was filtered can make a marked
    // hit no hit any more; the round still ends.
    size_t budget = treeCtrl->GetCount() + 1;
    for (;;) {
        const int currentId = treeCtrl->GetItemDataID(current);
        if (current.IsOk() && currentId != lastTextHitItem && currentId != lastTitleHitItem &&
            hits.TitleContains(current)) {
            lastTitleHitItem = currentId;
            return;
        }
        lastTitleHitItem = lastTextHitItem = 0;
        wxTreeItemId target;
        for (wxTreeItemId item = Neighbour(*treeCtrl, current, forward);
             item.IsOk() && budget > 0 && !target.IsOk(); item = Neighbour(*treeCtrl, item, forward)) {
            --budget;
            const SearchHits::Result result = hits.Test(item);
            if (result == SearchHits::NoRecord)
                return;
            if (result == SearchHits::Hit)
                target = item;
        }
        if (!target.IsOk()) {
            ShowSearchMessage(_("String not found :("), wxTheApp->GetAppDisplayName(), wxOK | wxCENTRE, nullptr);
            return;
        }
        treeCtrl->SelectItem(target);
        if (treeCtrl->GetSelection() != target)
            return; // the note on show could not be stored (reported)
        treeCtrl->EnsureVisible(target);
        const long caret = forward ? 0 : textCtrl->GetLastPosition();
        textCtrl->SetSelection(caret, caret);
        current = target;
        if (FindInText(term, caret, caret, forward, matchCase)) {
            lastTextHitItem = treeCtrl->GetItemDataID(current);
            return;
        }
    }
}

void MainFrame::FilterTree(const wxString& term, bool forward)
{
    if (!searchTermChanged || !treeCtrl || !textCtrl)
        return;
    if (term.empty() && !isSearchResultsMode)
        return;
    if (!dataProvider || !dataProvider->IsOpen())
        return;
    // The tree and the editor are emptied below: text that cannot be stored
    // stays where it is (the store has said why).
    if (!SaveNote())
        return;
    isSearchResultsMode = true;
    searchTermChanged = false;
    lastTextHitItem = lastTitleHitItem = 0;
    const int id = treeCtrl->GetItemDataID();
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Write("/Options/LastSelectedNote", static_cast<long>(id));

    ignoreTreeSelection = true;
    treeCtrl->Freeze();
    treeCtrl->DeleteAllItems();
    treeCtrl->Thaw();
    ignoreTreeSelection = false;
    // No note is selected until one is: nothing can be typed into nothing.
    textCtrl->ChangeValue(wxEmptyString);
    textCtrl->Enable(false);

    if (term.empty())
        RestoreFullTree(id);
    else
        ShowSearchResults(term, id, forward);
}

void MainFrame::RestoreFullTree(int id)
{
    dataProvider->FillTree(treeCtrl, 0, wxTreeItemId());
    isSearchResultsMode = false;
    wxTreeItemId item;
    if (id >= 1)
        item = treeCtrl->FindItemById(id);
    if (!item.IsOk())
        item = treeCtrl->GetNextItem(wxTreeItemId(), false); // the first top-level note
    if (item.IsOk())
        treeCtrl->SelectItem(item);
}

void MainFrame::ShowSearchResults(const wxString& term, int id, bool forward)
{
    dataProvider->FillTreeForSearch(treeCtrl, term, matchCaseCheckBox->GetValue(), 0,
                                    wxTreeItemId());
    if (id >= 1) {
        const wxTreeItemId item = treeCtrl->FindItemById(id);
        if (item.IsOk()) {
            treeCtrl->SelectItem(item);
            return;
        }
    }
    const wxTreeItemId item = forward ? treeCtrl->GetNextItem(wxTreeItemId(), false)
                                      : treeCtrl->GetPrevItem(wxTreeItemId(), false);
    if (item.IsOk())
        treeCtrl->SelectItem(item);
    const long caret = forward ? 0 : textCtrl->GetLastPosition();
    textCtrl->SetSelection(caret, caret);
}
