// The notes tree's painting: at 100,000 top-level notes the toolkit's own
// painting, which walks every row, and its dotted line along the whole level
// were most of a note switch. While the toolkit's last layout holds, only
// what reaches into the area is walked and drawn.
#include "Core/MyTWTreeCtrl.h"

#include <wx/dcclient.h>

#include <algorithm>
#include <vector>

void CMyTWTreeCtrl::OnPaint(wxPaintEvent& event)
{
    ShowVisibleLabels();
    if (!PaintRowsInView())
        event.Skip(); // the toolkit paints
}

void CMyTWTreeCtrl::LayOutNow()
{
    if (m_dirty)
        DoDirtyProcessing();
}

int CMyTWTreeCtrl::TopLevelTop(size_t n) const
{
    wxRect rect;
    GetBoundingRect(m_levelItems[n], rect);
    return rect.y;
}

size_t CMyTWTreeCtrl::TopLevelRowAt(int y, size_t count) const
{
    // The first item below y; the one before it reaches down to y.
    size_t low = 0, high = count;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (TopLevelTop(middle) <= y)
            low = middle + 1;
        else
            high = middle;
    }
    return low > 0 ? low - 1 : 0;
}

// Every top-level item keeps its place while the layout holds, so only those
// that reach into the area are painted, each by the toolkit's own painting,
// and then the line at the root as the toolkit draws it.
bool CMyTWTreeCtrl::PaintRowsInView()
{
    size_t count = 0;
    if (!LongTopLevelLaidOut(count))
        return false;
    const wxRect area = GetUpdateRegion().GetBox();
    wxPaintDC dc(this);
    PrepareDC(dc);
    dc.SetFont(m_normalFont);
    dc.SetPen(m_dottedPen);
    for (size_t n = TopLevelRowAt(area.y, count); n < count && TopLevelTop(n) <= area.GetBottom();
         ++n) {
        int y = 0;
        CalcUnscrolledPosition(0, TopLevelTop(n), nullptr, &y);
        PaintLevel(static_cast<wxGenericTreeItem*>(m_levelItems[n].GetID()), dc, 1, y);
    }
    if (HasFlag(wxTR_NO_LINES) || !HasFlag(wxTR_LINES_AT_ROOT))
        return true;
    const auto middle = [this](size_t n) { // unscrolled
        int y = 0;
        CalcUnscrolledPosition(0, TopLevelTop(n), nullptr, &y);
        return y + (GetLineHeight(static_cast<wxGenericTreeItem*>(m_levelItems[n].GetID())) >> 1);
    };
    int areaTop = 0, areaBottom = 0;
    CalcUnscrolledPosition(0, area.y, nullptr, &areaTop);
    CalcUnscrolledPosition(0, area.GetBottom(), nullptr, &areaBottom);
    // The whole line would be dashed along every row of the level, millions
    // of pixels; only the part in the area is drawn. It begins a whole number
    // of dot periods (a dot and a gap two pixels longer) after the line's
    // start, so that its dots fall where a paint of the whole line puts them.
    const int period = 2 * std::max(1, m_dottedPen.GetWidth()) + 2;
    const int first = middle(0), last = middle(count - 1);
    const int from = first + std::max(0, (areaTop - first) / period * period - period);
    const int to = std::min(last, areaBottom + period);
    if (from < to)
        dc.DrawLine(3, from, 3, to);
    return true;
}

void CMyTWTreeCtrl::ShowVisibleLabels()
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk() || m_lineHeight <= 0)
        return;
    // The rows as the toolkit lays them out: one line each, from y = 2, the
    // hidden root taking none, collapsed branches skipped.
    int top = 0, bottom = 0;
    CalcUnscrolledPosition(0, 0, nullptr, &top);
    bottom = top + GetClientSize().y;
    const int rowHeight = m_lineHeight;
    size_t count = 0;
    if (LongTopLevelLaidOut(count)) {
        // Far down a long level the walk begins at the row in view.
        const size_t first = TopLevelRowAt(0, count);
        int y = 0;
        CalcUnscrolledPosition(0, TopLevelTop(first), nullptr, &y);
        for (size_t n = first; n < count && y < bottom; ++n)
            y = ShowLabelsFrom(m_levelItems[n], y, top, bottom);
    } else {
        int y = 2;
        if (!HasFlag(wxTR_HIDE_ROOT)) {
            if (y + m_lineHeight > top)
                ShowLabel(root);
            y += m_lineHeight;
            if (!IsExpanded(root))
                return;
        }
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = GetFirstChild(root, cookie); item.IsOk() && y < bottom;
             item = GetNextChild(root, cookie))
            y = ShowLabelsFrom(item, y, top, bottom);
    }
    if (m_lineHeight != rowHeight) { // a taller label: lay the rows out anew
        m_dirty = true;
        Refresh();
    }
}

int CMyTWTreeCtrl::ShowLabelsFrom(const wxTreeItemId& start, int y, int top, int bottom)
{
    // Depth-first with a stack of its own: chains of notes run deep.
    struct Level { wxTreeItemId parent; wxTreeItemIdValue cookie; };
    std::vector<Level> stack;
    wxTreeItemId item = start;
    while (y < bottom) {
        if (item.IsOk()) {
            if (y + m_lineHeight > top)
                ShowLabel(item);
            y += m_lineHeight;
            if (IsExpanded(item) && GetChildrenCount(item, false) > 0) {
                stack.push_back({item, nullptr});
                item = GetFirstChild(item, stack.back().cookie);
                continue;
            }
        }
        if (stack.empty())
            break;
        item = GetNextChild(stack.back().parent, stack.back().cookie);
        if (!item.IsOk())
            stack.pop_back();
    }
    return y;
}
