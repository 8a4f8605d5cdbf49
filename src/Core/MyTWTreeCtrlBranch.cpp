// The notes tree: dragging a note, and moving or copying a branch in the
// tree and the note store together.
#include "Core/MyTWTreeCtrl.h"

#include "Core/MyDataProvider.h"
#include "Core/TarnwickTreeDropTarget.h"
#include "MainFrame.h"

#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/intl.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <cstdint>

namespace
{
MyDataProvider* OpenStore()
{
    MyDataProvider* store = theMainFrame ? theMainFrame->dataProvider.get() : nullptr;
    return store && store->db ? store : nullptr;
}

// After a failure SQLite may already have ended the transaction itself; a
// rollback then has nothing to do and must not throw.
void RollbackQuietly(MyDataProvider& store)
{
    try {
        if (!store.db->GetAutoCommit())
            store.Rollback();
    } catch (const wxSQLite3Exception&) {
    }
}
} // namespace

void CMyTWTreeCtrl::OnBeginDrag(wxTreeEvent& event)
{
    if (!theMainFrame || theMainFrame->isSearchResultsMode)
        return;
    const wxTreeItemId item = event.GetItem();
    // On a busy machine the button may be up again before the drag would
    // start: such a drag would never see its release and stick to the
    // pointer until the next click.
    if (!item.IsOk() || !wxGetMouseState().LeftIsDown())
        return;
    theMainFrame->SaveNote();

    const int noteId = GetItemDataID(item);
    wxString text;
    if (item == GetSelection() && theMainFrame->textCtrl) {
        text = theMainFrame->textCtrl->GetValue();
    } else if (theMainFrame->dataProvider) {
        int pos = 0;
        theMainFrame->dataProvider->LoadNote(noteId, text, pos);
    }

    // The private format carries a token of this drag, never the item
    // itself: the drop target knows the dragged item and checks the token.
    static uint32_t lastToken = 0;
    const uint32_t token = ++lastToken == 0 ? ++lastToken : lastToken;
    auto* itemData =
        new wxCustomDataObject(wxDataFormat(TarnwickTreeDropTarget::kItemFormatName));
    itemData->SetData(sizeof token, &token);
    wxDataObjectComposite data;
    data.Add(itemData, true);
    data.Add(new wxTextDataObject(text));

    auto* target = static_cast<TarnwickTreeDropTarget*>(GetDropTarget());
    if (target)
        target->SetDraggedItem(item, token);
    wxDropSource source(data, this);
    source.DoDragDrop(wxDrag_DefaultMove);
    if (target)
        target->SetDraggedItem(wxTreeItemId(), 0);

    const wxTreeItemId again = FindItemById(noteId);
    if (again.IsOk())
        SelectItem(again);
}

std::vector<int> CMyTWTreeCtrl::GetBranchIds(const wxTreeItemId& item) const
{
    std::vector<int> ids;
    std::vector<wxTreeItemId> open{item};
    while (!open.empty()) {
        const wxTreeItemId parent = open.back();
        open.pop_back();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk();
             child = GetNextChild(parent, cookie)) {
            ids.push_back(GetItemDataID(child));
            open.push_back(child);
        }
    }
    return ids;
}

wxTreeItemId CMyTWTreeCtrl::CopyBranch(wxTreeItemId src, wxTreeItemId parent,
                                       wxTreeItemId insertAfter, bool move)
{
    MyDataProvider* store = OpenStore();
    if (!store || !src.IsOk() || !parent.IsOk())
        return wxTreeItemId();
    // A branch copied into itself would never stop growing.
    for (wxTreeItemId at = parent; at.IsOk(); at = GetItemParent(at))
        wxCHECK_MSG(at != src, wxTreeItemId(), "CopyBranch: target inside the branch");
    wxWindowUpdateLocker frozen(this);
    try {
        store->db->Begin();
        const wxTreeItemId oldParent = GetItemParent(src);
        const wxTreeItemId copy = CopyBranchItems(src, parent, insertAfter, move);
        if (move) {
            store->SetParent(GetItemDataID(copy), GetItemDataID(parent));
            Delete(src);
            if (GetChildrenCount(oldParent, false) == 0)
                SetItemHasChildren(oldParent, false);
            store->ResetFolderPosFromTreeToDataBaseSimple(this, oldParent, false);
            if (oldParent != parent)
                store->ResetFolderPosFromTreeToDataBaseSimple(this, parent, false);
        } else {
            store->ResetFolderPosFromTreeToDataBaseSimple(this, parent, false);
        }
        store->db->Commit();
        return copy;
    } catch (const wxSQLite3Exception& e) {
        RollbackQuietly(*store);
        wxFAIL_MSG(wxString::Format(_("Can't copy branch.\n Error (%d): %s"),
                                    e.GetErrorCode() & 0xFF,
                                    MyDataProvider::StoreMessage(e)));
        // Items made before the failure may name rows that no longer exist.
        ReloadFromStore(*store);
        return wxTreeItemId();
    }
}

wxTreeItemId CMyTWTreeCtrl::CopyBranchItems(wxTreeItemId src, wxTreeItemId parent,
                                            wxTreeItemId insertAfter, bool move)
{
    const wxTreeItemId copy = CopyTreeItem(src, parent, insertAfter);
    if (!move) {
        MyDataProvider* store = OpenStore();
        const wxDateTime now = wxDateTime::Now();
        // Appended items are last: their position is the level's length.
        const int position = insertAfter.IsOk() ? GetFolderPos(copy)
                                                : static_cast<int>(GetChildrenCount(parent, false));
        const int newId =
            store ? store->CopyItem(GetItemDataID(src), GetItemDataID(parent), position, now) : 0;
        if (newId < 1) // reported by the store; no row may go under a bad id
            throw wxSQLite3Exception(WXSQLITE_ERROR, "copy of a note failed");
        SetItemDataID(copy, newId);
        SetItemDataTime(copy, &now, &now);
    }
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(src, cookie); child.IsOk();
         child = GetNextChild(src, cookie))
        CopyBranchItems(child, copy, wxTreeItemId(), move);
    if (IsExpanded(src))
        Expand(copy);
    return copy;
}

wxTreeItemId CMyTWTreeCtrl::CopyTreeItem(wxTreeItemId src, wxTreeItemId parent,
                                         wxTreeItemId insertAfter)
{
    const wxString text = GetItemText(src);
    wxTreeItemId copy;
    if (!insertAfter.IsOk())
        copy = AppendItem(parent, text);
    else if (insertAfter == src)
        copy = InsertItem(parent, 0, text);
    else
        copy = InsertItem(parent, insertAfter, text);

    if (const MyItemData* data = GetNoteData(src))
        SetItemData(copy, new MyItemData(*data));
    for (wxTreeItemIcon which : {wxTreeItemIcon_Normal, wxTreeItemIcon_Selected,
                                 wxTreeItemIcon_Expanded, wxTreeItemIcon_SelectedExpanded}) {
        const int image = GetItemImage(src, which);
        if (image != -1)
            SetItemImage(copy, image, which);
    }
    const wxColour background = GetItemBackgroundColour(src);
    if (background.IsOk())
        SetItemBackgroundColour(copy, background);
    const wxColour foreground = GetItemTextColour(src);
    if (foreground.IsOk())
        SetItemTextColour(copy, foreground);
    if (IsBold(src))
        SetItemBold(copy, true);
    const wxFont font = GetItemFont(src);
    if (font.IsOk())
        SetItemFont(copy, font);
    if (ItemHasChildren(src))
        SetItemHasChildren(copy, true);
    return copy;
}

void CMyTWTreeCtrl::ReloadFromStore(MyDataProvider& store)
{
    const wxTreeItemId selected = GetSelection();
    const int selectedId = selected.IsOk() ? GetItemDataID(selected) : 0;
    DeleteAllItems();
    store.FillTree(this, 0, wxTreeItemId());
    const wxTreeItemId again = selectedId ? FindItemById(selectedId) : wxTreeItemId();
    if (again.IsOk())
        SelectItem(again);
}
