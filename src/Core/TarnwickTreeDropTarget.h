// The drop target of the notes tree: it works out where a drop would land,
// refuses drops into the dragged branch itself, and carries out a drop: a
// note dragged inside the tree is moved or copied, dropped text becomes a
// new note.
#pragma once

#include <wx/dnd.h>
#include <wx/treebase.h>

#include <cstdint>

class CMyTWTreeCtrl;
class wxCustomDataObject;
class wxTextDataObject;

class TarnwickTreeDropTarget : public wxDropTarget
{
public:
    /// The name of the private data format of a drag inside the tree.
    static const char* const kItemFormatName;

    explicit TarnwickTreeDropTarget(CMyTWTreeCtrl* tree);

    /// Computes insertAfter and parent for a point in the tree's client
    /// coordinates; with Shift held a drop goes into the note there. While
    /// dragging over, hovering on a button opens it.
    void UpdateTarget(int x, int y, bool dragOver, bool shiftHeld);
    /// Whether the current target may receive `dragged`.
    bool IsDropAllowed(wxTreeItemId dragged) const;
    /// What a drop of the tree's own drag proposed as `def` does, with the
    /// keys of the last move over the tree: a plain drag moves, a drag with
    /// Ctrl held copies.
    wxDragResult ProposedEffect(wxDragResult def) const;

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

    /// Starts (token != 0) or ends (item invalid) the tree's own drag. The
    /// token travels in the private format; a drop whose token is not the
    /// running drag's is refused.
    void SetDraggedItem(const wxTreeItemId& item, uint32_t token);

    CMyTWTreeCtrl* tree = nullptr;
    wxTreeItemId insertAfter;
    wxTreeItemId parent;
    wxTreeItemId draggedItem;

private:
    wxDragResult OnItemData(wxDragResult def);
    wxDragResult OnTextData();
    void ShowHighlight();
    void HideHighlight();

    wxCustomDataObject* m_itemData = nullptr; // owned by the composite
    wxTextDataObject* m_textData = nullptr;   // owned by the composite
    wxTreeItemId m_highlighted;
    uint32_t m_dragToken = 0;
    // The keys as the last move over the tree found them: a drop lands
    // where that move showed it, however late its data arrives.
    bool m_shiftHeld = false;
    bool m_ctrlHeld = false;
};
