// The note on show: moving text, caret and scroll position between the editor
// and the note store as the tree's selection changes, and Ctrl+Tab back to the
// note shown before.
#include "MainFrame.h"

#include "Core/MyDataProvider.h"
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"

#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/time.h>

#include <algorithm>

namespace
{
// Selection changes closer together than this are one browsing run: only the
// note where the run started becomes the Ctrl+Tab target.
const long kBrowsingGapMs = 2000;

// The record of a tree item that is a note; the hidden root never is one.
CMyTWTreeCtrl::MyItemData* NoteData(const CMyTWTreeCtrl& tree, const wxTreeItemId& item)
{
    if (!item.IsOk() || item == tree.GetRootItem())
        return nullptr;
    CMyTWTreeCtrl::MyItemData* data = tree.GetNoteData(item);
    return data && data->noteId > 0 ? data : nullptr;
}
} // namespace

bool MainFrame::SaveNote()
{
    if (!treeCtrl || !textCtrl)
        return true;
    CMyTWTreeCtrl::MyItemData* data = NoteData(*treeCtrl, treeCtrl->GetSelection());
    if (!data)
        return true;
    data->firstVisibleLine = textCtrl->GetFirstVisibleLine();
    // A disabled editor shows a note that may not be changed (or could not be
    // read): nothing of it is ever stored.
    if (!textCtrl->IsModified() || !textCtrl->IsEnabled())
        return true;
    const wxDateTime now = wxDateTime::Now();
    long from = 0, to = 0;
    textCtrl->GetSelection(&from, &to);
    if (!dataProvider ||
        !dataProvider->SaveNote(data->noteId, textCtrl->GetValue(), static_cast<int>(from), now))
        return false; // reported by the store; the text stays modified
    data->modified = now;
    textCtrl->DiscardEdits();
    return true;
}

void MainFrame::LoadNote(bool reloadOnly)
{
    if (!treeCtrl || !textCtrl)
        return;
    const wxTreeItemId item = treeCtrl->GetSelection();
    if (!item.IsOk())
        return;
    CMyTWTreeCtrl::MyItemData* data = NoteData(*treeCtrl, item);
    wxString text;
    int pos = 0;
    bool shownUnchanged = true;
    textCtrl->Freeze(); // text, caret and scroll position show as one repaint
    const bool loaded = data && dataProvider &&
                        dataProvider->LoadNote(data->noteId, text, pos, &shownUnchanged);
    textCtrl->ChangeValue(text);
    pos = std::max(pos, 0);
    if (loaded && !reloadOnly)
        textCtrl->SetSelection(pos, pos);
    // Saving what the editor shows would destroy what it cannot show.
    SetEditorEditable(item, loaded && shownUnchanged);
    ShowStatusMessage(loaded && !shownUnchanged
                          ? _("This note holds data the editor cannot show unchanged (binary data, "
                              "a NUL or invalid UTF-8); it is read-only so that nothing of it is lost.")
                          : wxString());
    textCtrl->Thaw();
    if (!loaded || reloadOnly)
        return;
    // The view scrolls once it has laid out the new text (see the editor).
    if (data->firstVisibleLine == -1)
        textCtrl->ShowPosition(pos);
    else
        textCtrl->LineScroll(data->firstVisibleLine, 0);
}

void MainFrame::ShowStatusMessage(const wxString& message)
{
    const wxString text = message.empty() ? readOnlyNotice : message;
    if (!GetStatusBar()) {
        if (text.empty())
            return;
        CreateStatusBar();
    }
    SetStatusText(text);
}

void MainFrame::SetEditorEditable(const wxTreeItemId& item, bool loaded)
{
    // In search results a note kept only as the way to a hit is read-only;
    // so is every note of a database that cannot be written: typing that can
    // never be stored would only trap the user at the next save.
    const CMyTWTreeCtrl::MyItemData* data = NoteData(*treeCtrl, item);
    textCtrl->Enable(loaded && data && (!isSearchResultsMode || data->found) &&
                     !(dataProvider && dataProvider->IsReadOnly()));
}

void MainFrame::OnTreeSelChanging(wxTreeEvent& event)
{
    if (ignoreTreeSelection)
        return;
    // The user's text must not be replaced by the next note while it is not
    // stored: the selection stays where it is.
    if (!SaveNote())
        event.Veto();
}

void MainFrame::OnTreeSelChanged(wxTreeEvent& event)
{
    if (ignoreTreeSelection)
        return;
    const wxLongLong now = wxGetLocalTimeMillis();
    const wxLongLong elapsed = now - lastSelectionChangeTime;
    if (elapsed >= 0 && elapsed > kBrowsingGapMs) {
        const CMyTWTreeCtrl::MyItemData* old = NoteData(*treeCtrl, event.GetOldItem());
        if (old)
            previousNote = old->noteId;
    }
    lastSelectionChangeTime = now;
    LoadNote(false);
    treeCtrl->Refresh();
}

void MainFrame::SelectPreviousNote()
{
    if (previousNote == 0 || !treeCtrl)
        return;
    const wxTreeItemId target = treeCtrl->FindItemById(previousNote);
    if (!target.IsOk()) {
        previousNote = 0; // deleted, or not in the tree as it is now
        return;
    }
    const int current = treeCtrl->GetItemDataID();
    treeCtrl->SelectItem(target);
    if (treeCtrl->GetSelection() == target) // not held back by a failed save
        previousNote = current;
}

void MainFrame::OnTreeItemMenu(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk())
        return;
    if (item != treeCtrl->GetSelection())
        treeCtrl->SelectItem(item);
    if (!treePopupMenu)
        return;
    const wxPoint screen = treeCtrl->ClientToScreen(event.GetPoint());
    const wxPoint at = event.GetPoint() == wxPoint(-1, -1)
                           ? wxPoint(GetSize().x / 2, GetSize().y / 2)
                           : ScreenToClient(screen);
    PopupMenu(treePopupMenu.get(), at);
}

void MainFrame::OnReloadNoteClick(wxCommandEvent& /*event*/) { LoadNote(true); }
