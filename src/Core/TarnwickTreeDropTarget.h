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
    /// coordinates; while dragging over, hovering on a button opens it.
    void UpdateTarget(int x, int y, bool dragOver);
    /// Whether the current target may receive `dragged`.
    bool IsDropAllowed(wxTreeItemId dragged) const;

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override;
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
    /// A plain drag moves, a drag with Ctrl held copies.
    static wxDragResult ProposedEffect(wxDragResult def);
    void ShowHighlight();
    void HideHighlight();

    wxCustomDataObject* m_itemData = nullptr; // owned by the composite
    wxTextDataObject* m_textData = nullptr;   // owned by the composite
    wxTreeItemId m_highlighted;
    uint32_t m_dragToken = 0;
};
