/*
 * Resolves a pointer position in the notes tree into a parent and an item to insert after, and
 * lights that spot while a drag moves. On a drop it either hands a branch dragged inside this tree
 * to CopyBranch or adds dropped text as a new note through the main frame. OnDrop and OnData
 * compute the target again with the Shift and Ctrl state that OnDragOver saved. The tree's own
 * drag is told apart by the token SetDraggedItem stores, which the private data must carry.
 */
#include "Core/TarnwickTreeDropTarget.h"

#include "Core/ExTimeMacros.h"
#include "Core/MyTWTreeCtrl.h"
#include "MainFrame.h"

#include <wx/dataobj.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstring>

const char* const TarnwickTreeDropTarget::kItemFormatName = "TarnwickTreeItemFormat";

TarnwickTreeDropTarget::TarnwickTreeDropTarget(CMyTWTreeCtrl* tree) : tree(tree)
{
    // The private item format is the preferred one and plain text the fallback; the composite owns
    // both objects, and the kept pointers only read what arrived.
    auto* composite = new wxDataObjectComposite;
    m_itemData = new wxCustomDataObject(wxDataFormat(kItemFormatName));
    m_textData = new wxTextDataObject;
    composite->Add(m_itemData, true);
    composite->Add(m_textData);
    SetDataObject(composite);
}

void TarnwickTreeDropTarget::SetDraggedItem(const wxTreeItemId& item, uint32_t token)
{
    draggedItem = item;
    // Ending a drag clears the token, so no later drop can match a stale one.
    m_dragToken = item.IsOk() ? token : 0;
}

void TarnwickTreeDropTarget::UpdateTarget(int x, int y, bool dragOver, bool shiftHeld)
{
    // parent stays invalid unless a case below sets it; otherwise it is taken from insertAfter at
    // the end.
    parent = wxTreeItemId();
    int flags = 0;
    insertAfter = tree->HitTest(wxPoint(x, y), flags);
    if (dragOver && insertAfter.IsOk() && (flags & wxTREE_HITTEST_ONITEMBUTTON) &&
        tree->ItemHasChildren(insertAfter) && insertAfter != draggedItem)
        tree->Expand(insertAfter);

    if (!insertAfter.IsOk()) {
        // Below the last item: after the last top-level note.
        const wxTreeItemId root = tree->GetRootItem();
        // With no top-level notes the drop goes straight under the root, with no sibling before
        // it.
        if (root.IsOk() && tree->GetChildrenCount(root, false) > 0)
            insertAfter = tree->GetLastChild(root);
        else
            parent = root;
    }
    if (insertAfter.IsOk()) {
        const bool hasChildren = tree->GetChildrenCount(insertAfter, false) > 0;
        // When the pointer was below all items, the fallback's last note is not entered even if
        // expanded, so the drop stays at top level after it.
        if (hasChildren && tree->IsExpanded(insertAfter) && !(flags & wxTREE_HITTEST_NOWHERE)) {
            insertAfter = tree->GetLastChild(insertAfter); // the end of an open folder
        } else if (shiftHeld) {
            if (hasChildren) {
                insertAfter = tree->GetLastChild(insertAfter);
            } else {
                parent = insertAfter;
                insertAfter = wxTreeItemId();
            }
        }
    }
    // For example, inserting after a child of folder F makes F the parent.
    if (!parent.IsOk() && insertAfter.IsOk())
        parent = tree->GetItemParent(insertAfter);
}

bool TarnwickTreeDropTarget::IsDropAllowed(wxTreeItemId dragged) const
{
    // Filtered results hide siblings: an insert there would disturb the
    // stored order of notes that are not shown.
    if (theMainFrame && theMainFrame->isSearchResultsMode)
        return false;
    // With no drag of this tree under way (text from elsewhere) nothing can be dropped into
    // itself; OnTextData checks the target.
    if (!draggedItem.IsOk())
        return true;
    if (!insertAfter.IsOk() && !parent.IsOk())
        return false;
    // After itself, or after the sibling it already follows, the note would stay where it is.
    if (dragged == insertAfter)
        return false;
    if (insertAfter.IsOk() && tree->GetNextSibling(insertAfter) == dragged)
        return false;
    if (!insertAfter.IsOk() && parent == dragged)
        return false;
    // Climbing from the target to the root: meeting the dragged item means the branch would land
    // inside itself.
    for (wxTreeItemId at = insertAfter.IsOk() ? insertAfter : parent; at.IsOk();
         at = tree->GetItemParent(at)) {
        if (at == dragged)
            return false;
    }
    return true;
}

wxDragResult TarnwickTreeDropTarget::ProposedEffect(wxDragResult def) const
{
    // Results other than copy and move, such as wxDragNone, pass unchanged.
    if (def != wxDragCopy && def != wxDragMove)
        return def;
    return m_ctrlHeld ? wxDragCopy : wxDragMove;
}

wxDragResult TarnwickTreeDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult def)
{
    return OnDragOver(x, y, def);
}

wxDragResult TarnwickTreeDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult def)
{
    // Cleared first, so a refused spot leaves nothing lit.
    HideHighlight();
    m_shiftHeld = wxGetKeyState(WXK_SHIFT);
    m_ctrlHeld = wxGetKeyState(WXK_CONTROL);
    UpdateTarget(x, y, true, m_shiftHeld);
    if (!IsDropAllowed(draggedItem))
        return wxDragNone;
    ShowHighlight();
    return draggedItem.IsOk() ? ProposedEffect(def) : def;
}

void TarnwickTreeDropTarget::OnLeave() { HideHighlight(); }

bool TarnwickTreeDropTarget::OnDrop(wxCoord x, wxCoord y)
{
    // A refused drop ends the drag here, without waiting for its data.
    HideHighlight();
    // The saved Shift state is used, so the drop lands where the last hover showed it.
    UpdateTarget(x, y, false, m_shiftHeld);
    return IsDropAllowed(draggedItem);
}

wxDragResult TarnwickTreeDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult def)
{
    HideHighlight();
    if (!GetData()) {
        wxLogError(_("Failed to get drag and drop data"));
        return wxDragNone;
    }
    UpdateTarget(x, y, false, m_shiftHeld);
    const wxDataFormat format =
        static_cast<wxDataObjectComposite*>(GetDataObject())->GetReceivedFormat();
    if (format == m_itemData->GetFormat())
        return OnItemData(def);
    if (m_textData->IsSupported(format, wxDataObject::Set))
        return OnTextData();
    wxFAIL_MSG(wxString::Format("What format - %i", static_cast<int>(format.GetType())));
    return def;
}

wxDragResult TarnwickTreeDropTarget::OnItemData(wxDragResult def)
{
    // Only a drag of this tree, recognised by its token, moves notes.
    uint32_t token = 0;
    // Data of any size other than the token's is refused.
    if (!draggedItem.IsOk() || m_itemData->GetSize() != sizeof token)
        return wxDragNone;
    std::memcpy(&token, m_itemData->GetData(), sizeof token);
    if (token != m_dragToken)
        return wxDragNone;
    const wxTreeItemId dragged = draggedItem;
    if (!IsDropAllowed(dragged))
        return wxDragNone;
    const wxDragResult effect = ProposedEffect(def);
    const wxTreeItemId to = parent, after = insertAfter;
    // The items may be gone after the copy (a move deletes the source).
    draggedItem = insertAfter = parent = wxTreeItemId();
    tree->CopyBranch(dragged, to, after, effect == wxDragMove);
    return effect;
}

wxDragResult TarnwickTreeDropTarget::OnTextData()
{
    if (!theMainFrame || !parent.IsOk() || !IsDropAllowed(wxTreeItemId()))
        return wxDragNone;
    // Right after insertAfter, or at the end of the level.
    int position = -1;
    if (insertAfter.IsOk() && tree->GetNextSibling(insertAfter).IsOk())
        position = tree->GetFolderPos(insertAfter);
    // The source learns whether its text arrived: a note refused (text it
    // cannot hold, a store failure) took nothing.
    return theMainFrame->AddNote(parent, position, GetNewNoteName(), m_textData->GetText())
               ? wxDragCopy
               : wxDragNone;
}

void TarnwickTreeDropTarget::ShowHighlight()
{
    m_highlighted = insertAfter.IsOk() ? insertAfter : parent;
    if (m_highlighted == tree->GetRootItem() && tree->HasFlag(wxTR_HIDE_ROOT))
        m_highlighted = wxTreeItemId(); // nothing to show on a hidden item
    if (m_highlighted.IsOk())
        tree->SetItemDropHighlight(m_highlighted, true);
}

void TarnwickTreeDropTarget::HideHighlight()
{
    if (m_highlighted.IsOk())
        tree->SetItemDropHighlight(m_highlighted, false);
    m_highlighted = wxTreeItemId();
}
