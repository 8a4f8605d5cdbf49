// The main window's note commands: new note, new child note, rename, delete,
// move up and down, sort, and the two ways other parts put text into notes.
// Adding, renaming and deleting change the note store first and the tree
// only when the store has done its part; moves and sorts, whose order the
// tree decides, show the stored order again when the store refuses the new one.
#include "MainFrame.h"

#include "Core/ExTimeMacros.h"
#include "Core/MyDataProvider.h"
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "Gui/AddNoteDlg.h"
#include "Gui/SortOptionsDlg.h"
#include "Utility/ModalGuard.h"
#include "Utility/begutils.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <vector>

namespace
{
// The note ids of `parent`'s children, in tree order.
std::vector<int> ChildIds(const CMyTWTreeCtrl& tree, const wxTreeItemId& parent)
{
    std::vector<int> ids;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk();
         child = tree.GetNextChild(parent, cookie))
        ids.push_back(tree.GetItemDataID(child));
    return ids;
}

// Pastes the clipboard's text into `editor` and selects all of it; false
// when the editor cannot take the text (nothing is pasted then). The text
// control's own Paste asks the clipboard's owner and inserts the answer
// whenever it arrives, after the selection would be made; the text is
// therefore fetched first.
bool FillFromClipboard(CMyTWTextCtrl& editor)
{
    wxString text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data))
            text = data.GetText();
        wxTheClipboard->Close();
    }
    const bool pasted = text.empty() || editor.WriteTextWhole(text);
    if (pasted && !text.empty())
        editor.MarkDirty(); // pasted text is the user's edit
    editor.SelectAll();
    return pasted;
}
} // namespace

wxTreeItemId MainFrame::SelectedNoteItem() const
{
    if (!treeCtrl)
        return wxTreeItemId();
    const wxTreeItemId item = treeCtrl->GetSelection();
    if (!item.IsOk() || item == treeCtrl->GetRootItem())
        return wxTreeItemId();
    const CMyTWTreeCtrl::MyItemData* data = treeCtrl->GetNoteData(item);
    return data && data->noteId > 0 ? item : wxTreeItemId();
}

wxTreeItemId MainFrame::NoteToChange(bool changesOrder)
{
    SaveNote();
    // Search results hide siblings: there is no order to change there.
    if (!dataProvider || (changesOrder && isSearchResultsMode))
        return wxTreeItemId();
    return SelectedNoteItem();
}

bool MainFrame::AddNote(const wxTreeItemId& parent, int position, const wxString& name,
                        const wxString& text)
{
    if (!treeCtrl || !dataProvider || !parent.IsOk())
        return false;
    // Stored, a text the editor cannot show would make a note nobody can edit.
    if (!BegUtils::IsShowableText(text)) {
        wxLogError(_("The note was not added: its text holds a NUL or other data that a note "
                     "cannot hold."));
        return false;
    }
    // The note being left must be stored before the selection moves; when it
    // cannot be, its text stays on show and nothing is added.
    if (!SaveNote())
        return false;
    const int pid = treeCtrl->GetItemDataID(parent);
    int id = 0;
    if (position < 0) {
        // After every stored sibling, whatever gaps earlier deletes left, so
        // the note is still last after a restart.
        const int folderPos = dataProvider->NextFolderPos(pid);
        if (folderPos < 1)
            return false;
        id = dataProvider->AddNote(pid, folderPos, name, text, 1);
    } else {
        id = dataProvider->AddNoteAt(pid, static_cast<size_t>(position),
                                     ChildIds(*treeCtrl, parent), name, text, 1);
    }
    if (id < 1)
        return false; // reported by the store; the tree stays as it is
    const wxDateTime now = wxDateTime::Now();
    const wxTreeItemId item = treeCtrl->AppendNoteItem(name, id, now, now, parent, position);
    treeCtrl->SelectItem(item);
    if (textCtrl)
        textCtrl->SetFocus();
    return treeCtrl->GetSelection() == item;
}

bool MainFrame::AppendNoteText(const wxString& text)
{
    // A note that may not be edited is never written: the text would be lost.
    if (!textCtrl || !textCtrl->IsEnabled() || !SelectedNoteItem().IsOk())
        return false;
    // Only what the editor took is stored and counted as appended.
    if (!textCtrl->AppendTextWhole(text))
        return false;
    textCtrl->MarkDirty();
    SaveNote();
    return true;
}

void MainFrame::OnNewNoteClick(wxCommandEvent& event)
{
    if (!treeCtrl || !SaveNote())
        return;
    // Search results hide notes of each level, so there is no place to put one.
    if (isSearchResultsMode)
        return;
    bool asChild = event.GetId() == ID_NEW_CHILD_NOTE;
    bool atTop = false;
    wxString name = GetNewNoteName();
    if (confirmationNewNote) {
        ModalGuard guard(isModalDialogShown);
        AddNoteDlg dialog(this, name, asChild);
        if (dialog.ShowModal() != wxID_OK)
            return;
        asChild = dialog.IsAsChild();
        atTop = dialog.IsAtTop();
        name = dialog.GetNoteName();
    }
    wxTreeItemId place = treeCtrl->GetSelection();
    if (!place.IsOk())
        place = treeCtrl->GetRootItem();
    if (!asChild && place.IsOk())
        place = treeCtrl->GetItemParent(place);
    if (!place.IsOk())
        place = treeCtrl->GetRootItem();
    // A failed add leaves the previous note on show: no paste goes into it.
    if (!AddNote(place, atTop ? 0 : -1, name, wxEmptyString))
        return;
    if (fillNewFromClipboard && textCtrl && !FillFromClipboard(*textCtrl)) {
        ModalGuard guard(isModalDialogShown);
        wxMessageBox(_("The clipboard's text was not pasted into the new note: it holds a NUL or "
                       "other data that a note cannot hold."),
                     wxTheApp->GetAppDisplayName(), wxOK | wxICON_ERROR, this);
    }
}

void MainFrame::OnRenameNoteClick(wxCommandEvent& /*event*/)
{
    const wxTreeItemId item = NoteToChange(false);
    if (!item.IsOk())
        return;
    const int noteId = treeCtrl->GetItemDataID(item);
    const wxString label = treeCtrl->GetItemText(item);
    wxString name;
    {
        ModalGuard guard(isModalDialogShown);
        wxTextEntryDialog dialog(this, wxString::Format(_("Enter new name for '%s':"), label),
                                 _("Rename note"), label, wxOK | wxCANCEL | wxCENTRE);
        if (dialog.ShowModal() != wxID_OK)
            return;
        name = dialog.GetValue();
    }
    name.Trim(true).Trim(false);
    if (name.empty() || !dataProvider->SetNoteName(noteId, name))
        return;
    // Found again by its id: the tree may have been rebuilt meanwhile.
    const wxTreeItemId renamed = treeCtrl->FindItemById(noteId);
    if (renamed.IsOk())
        treeCtrl->SetItemText(renamed, name);
}

void MainFrame::OnDeleteNoteClick(wxCommandEvent& /*event*/)
{
    const wxTreeItemId item = NoteToChange(false);
    if (!item.IsOk())
        return;
    const int noteId = treeCtrl->GetItemDataID(item);
    const wxString label = treeCtrl->GetItemText(item);
    // Search results may show only some of them: the store counts there.
    // The whole tree shows every note below the item (a note only the store
    // could count would be one no branch leads to), and asking the store
    // reads the whole table (0.2 s at 100,000 notes) before the question.
    const int subnotes = isSearchResultsMode
                             ? dataProvider->CountDescendants(noteId)
                             : static_cast<int>(treeCtrl->GetChildrenCount(item, true));
    if (subnotes < 0)
        return; // reported by the store
    const wxString question =
        subnotes > 0
            ? wxString::Format(_("Do you want to delete '%s' and %i its subnotes?"), label, subnotes)
            : wxString::Format(_("Do you want to delete '%s'?"), label);
    ModalGuard guard(isModalDialogShown);
    if (wxMessageBox(question, _("Confirm"), wxOK | wxCANCEL | wxICON_QUESTION | wxCANCEL_DEFAULT,
                     this) != wxOK)
        return;
    // The whole tree lists the branch the user was asked about; search
    // results may show only part of it, so the store reads its own.
    const bool deleted =
        isSearchResultsMode
            ? dataProvider->DeleteNote(noteId, subnotes > 0)
            : dataProvider->DeleteNoteAndBelow(noteId, treeCtrl->GetBranchIds(item));
    if (!deleted)
        return;
    RemoveDeletedNote(noteId);
}

void MainFrame::RemoveDeletedNote(int noteId)
{
    const wxTreeItemId item = treeCtrl->FindItemById(noteId);
    if (item.IsOk()) {
        // The neighbour takes the selection, as the user expects of a list.
        const wxTreeItemId root = treeCtrl->GetRootItem();
        const wxTreeItemId parent = treeCtrl->GetItemParent(item);
        wxTreeItemId next = treeCtrl->GetNextSibling(item);
        if (!next.IsOk())
            next = treeCtrl->GetPrevSibling(item);
        if (!next.IsOk() && parent != root)
            next = parent;
        ignoreTreeSelection = true;
        treeCtrl->Delete(item);
        if (parent.IsOk() && treeCtrl->GetChildrenCount(parent, false) == 0)
            treeCtrl->SetItemHasChildren(parent, false);
        if (next.IsOk())
            treeCtrl->SelectItem(next);
        ignoreTreeSelection = false;
        treeCtrl->LayOutNow(); // a long level is painted by its rows in view only once laid out
    }
    // Only a store without notes gets the replacement: a filtered tree can be
    // empty while the store is not. (Asked only then: the store reads its
    // whole table to answer.)
    if (treeCtrl->GetChildrenCount(treeCtrl->GetRootItem(), false) == 0 &&
        dataProvider->CountChildren(0) == 0) {
        AddNote(treeCtrl->GetRootItem(), -1, GetNewNoteName(), _("Write your note here"));
        return;
    }
    if (SelectedNoteItem().IsOk()) {
        LoadNote(false);
    } else if (textCtrl) {
        textCtrl->ChangeValue(wxEmptyString); // nothing is on show to edit
        textCtrl->Enable(false);
    }
    treeCtrl->Refresh();
}

void MainFrame::MoveNeighbour(const wxTreeItemId& neighbour, const wxTreeItemId& after)
{
    // The neighbour moves, not the selected note: it keeps its item, its
    // selection and the editor as they are.
    if (!treeCtrl->CopyBranch(neighbour, treeCtrl->GetItemParent(neighbour), after, true).IsOk())
        return;
    // A failed move rebuilds the tree, so the item is taken afresh.
    const wxTreeItemId item = treeCtrl->GetSelection();
    if (item.IsOk() && !treeCtrl->IsVisible(item))
        treeCtrl->EnsureVisible(item);
}

void MainFrame::OnMoveUPClick(wxCommandEvent& /*event*/)
{
    const wxTreeItemId item = NoteToChange(true);
    const wxTreeItemId prev = item.IsOk() ? treeCtrl->GetPrevSibling(item) : wxTreeItemId();
    if (prev.IsOk())
        MoveNeighbour(prev, item);
}

void MainFrame::OnMoveDownClick(wxCommandEvent& /*event*/)
{
    const wxTreeItemId item = NoteToChange(true);
    const wxTreeItemId next = item.IsOk() ? treeCtrl->GetNextSibling(item) : wxTreeItemId();
    if (!next.IsOk())
        return;
    // Right before the selected note; the branch itself as the place means
    // the first place of the level.
    const wxTreeItemId prev = treeCtrl->GetPrevSibling(item);
    MoveNeighbour(next, prev.IsOk() ? prev : next);
}

void MainFrame::OnSortNotesClick(wxCommandEvent& /*event*/)
{
    const wxTreeItemId item = NoteToChange(true);
    if (!item.IsOk())
        return;
    ModalGuard guard(isModalDialogShown);
    CSortOptionsDlg dialog(this, treeCtrl->GetChildrenCount(item, false) > 0,
                           CSortOptionsDlg::ID_DIALOG, _("Sort options"), wxDefaultPosition,
                           wxSize(400, 300), wxCAPTION | wxTAB_TRAVERSAL | wxCLOSE_BOX | wxSYSTEM_MENU);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxTreeItemId root = dialog.GetTarget() == 1 ? item : treeCtrl->GetItemParent(item);
    if (!root.IsOk())
        return;
    const bool recursive = dialog.IsRecursive();
    treeCtrl->SortItems(root, recursive, dialog.GetSortBy(), dialog.IsDescending(),
                        dialog.IsFolderFirst());
    // The store keeps the old order when it cannot take the new one; the
    // tree then shows that order again.
    if (!dataProvider->ResetFolderPosFromTreeToDataBase(treeCtrl, root, recursive))
        treeCtrl->ReloadFromStore(*dataProvider);
}
