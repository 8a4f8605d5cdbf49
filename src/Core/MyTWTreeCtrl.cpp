/*
 * Keeps the note tree, where each item carries a MyItemData record with a note id, a created and a
 * modified time, and possibly a UTF-8 label not yet handed to the toolkit. Items are added with
 * only their UTF-8 label stored, and GetItemText, ShowLabel, EditLabel and GetBoundingRect decode
 * or install that label when it is read, edited or measured. SortItems stores the sort key,
 * direction and folder rule in members, and the toolkit's sort then calls OnCompareItems, which
 * reads them. For levels longer than kShortLevel, sibling and position look-ups go through a
 * cached index of one level. Each structural wrapper calls StructureChanged, and the index is
 * rebuilt whenever m_levelVersion differs from m_structureVersion or another parent is asked
 * about.
 */
#include "Core/MyTWTreeCtrl.h"

#include "Core/TarnwickTreeDropTarget.h"

#include <wx/dcclient.h>
#include <wx/intl.h>

#include <algorithm>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(CMyTWTreeCtrl, wxTreeCtrl);

wxBEGIN_EVENT_TABLE(CMyTWTreeCtrl, wxTreeCtrl)
    EVT_CHAR(CMyTWTreeCtrl::SkipEvent)
    EVT_PAINT(CMyTWTreeCtrl::OnPaint)
    EVT_TREE_BEGIN_DRAG(wxID_ANY, CMyTWTreeCtrl::OnBeginDrag)
wxEND_EVENT_TABLE()

namespace
{
// Levels this short are searched directly; an index only pays off beyond.
const size_t kShortLevel = 32;

// A code point's rank in UTF-16 code-unit order: characters above U+FFFF are
// written with surrogates (D800..DFFF), so they sort before U+E000..U+FFFF.
wxUint32 Utf16Rank(wxUint32 cp)
{
    // Example: U+E000 ranks 0x11E000 and U+1F600 keeps 0x1F600, so U+1F600 sorts first, as its
    // leading surrogate would in UTF-16; surrogate code units keep their own value.
    return (cp >= 0xE000 && cp <= 0xFFFF) ? cp + 0x110000 : cp;
}

// Ordinal comparison of two labels by UTF-16 code units (case-sensitive).
int CompareUtf16(const wxString& a, const wxString& b)
{
    // Walks both labels character by character and returns at the first rank that differs.
    wxString::const_iterator ia = a.begin(), ib = b.begin();
    for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
        const wxUint32 ra = Utf16Rank((*ia).GetValue());
        const wxUint32 rb = Utf16Rank((*ib).GetValue());
        if (ra != rb)
            return ra < rb ? -1 : 1;
    }
    // When one label runs out first and all characters so far matched, the shorter one sorts
    // first: "ab" before "abc", and equal labels give 0.
    if (ia == a.end())
        return ib == b.end() ? 0 : -1;
    return 1;
}

// A pending label as text; empty when its bytes are no UTF-8. Plain ASCII,
// the usual case, is widened directly: the sort asks for every label.
wxString LabelFromUtf8(const std::string& utf8)
{
    // Labels of up to 256 bytes that are all below 0x80 are copied byte by byte into the buffer;
    // "Notes" becomes five wide characters. A longer label or any byte of 0x80 or above is decoded
    // by FromUTF8 instead, and an empty label gives an empty string.
    wchar_t wide[256];
    if (utf8.size() > sizeof wide / sizeof wide[0])
        return wxString::FromUTF8(utf8.data(), utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x80)
            return wxString::FromUTF8(utf8.data(), utf8.size());
        wide[i] = c;
    }
    return wxString(wide, utf8.size());
}

// Ascending order of two times; an invalid time is earlier than any other.
int CompareTimes(const wxDateTime& a, const wxDateTime& b)
{
    // Two invalid times compare equal, and an invalid first time gives -1, so items without usable
    // times gather at the start of an ascending sort.
    if (!a.IsValid() || !b.IsValid())
        return a.IsValid() ? 1 : (b.IsValid() ? -1 : 0);
    if (a == b)
        return 0;
    return a.IsLaterThan(b) ? 1 : -1;
}

// Navigation keys, whichever way the caller names them.
enum class NavKey { None, Left, Up, Right, Down, PageUp, PageDown };

// Each case folds several codes into one NavKey; any other code gives None, which EmulateKeyPress
// ignores.
NavKey NavKeyOf(int key)
{
    switch (key) {
    case 0x25: case WXK_LEFT: case WXK_NUMPAD_LEFT: case 0xFF51: return NavKey::Left;
    case 0x26: case WXK_UP: case WXK_NUMPAD_UP: case 0xFF52: return NavKey::Up;
    case 0x27: case WXK_RIGHT: case WXK_NUMPAD_RIGHT: case 0xFF53: return NavKey::Right;
    case 0x28: case WXK_DOWN: case WXK_NUMPAD_DOWN: case 0xFF54: return NavKey::Down;
    case 0x21: case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: case 0xFF55: return NavKey::PageUp;
    case 0x22: case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: case 0xFF56: return NavKey::PageDown;
    default: return NavKey::None;
    }
}
} // namespace

CMyTWTreeCtrl::CMyTWTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style)
{
    Create(parent, id, pos, size, style);
}

CMyTWTreeCtrl::~CMyTWTreeCtrl() = default;

bool CMyTWTreeCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                           const wxSize& size, long style)
{
    wxTreeCtrl::Create(parent, id, pos, size, style, wxDefaultValidator, "treeCtrl");
    // The drop target is set only after the window exists; the window takes ownership of it.
    SetDropTarget(new TarnwickTreeDropTarget(this));
    return true;
}

void CMyTWTreeCtrl::SkipEvent(wxKeyEvent& event) { event.Skip(); }

// ---------------------------------------------------------------------------
// Items and their records

wxTreeItemId CMyTWTreeCtrl::AddRootItem(const wxString& text, int noteId)
{
    // The root's record uses the epoch for both times, so both are valid dates rather than invalid
    // ones.
    const wxDateTime epoch(static_cast<time_t>(0));
    return AddRoot(text, -1, -1, new MyItemData(noteId, epoch, epoch));
}

wxTreeItemId CMyTWTreeCtrl::AppendNoteItem(const wxString& text, int noteId,
                                           const wxDateTime& created, const wxDateTime& modified,
                                           const wxTreeItemId& parent, int pos)
{
    // Text from the program is turned into UTF-8 so it follows the same path as labels read from
    // storage.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return InsertNoteItem(std::string(utf8.data(), utf8.length()), noteId, created, modified,
                          parent, pos);
}

wxTreeItemId CMyTWTreeCtrl::AppendStoredNoteItem(std::string utf8Text, int noteId,
                                                 const wxDateTime& created,
                                                 const wxDateTime& modified,
                                                 const wxTreeItemId& parent)
{
    return InsertNoteItem(std::move(utf8Text), noteId, created, modified, parent, -1);
}

wxTreeItemId CMyTWTreeCtrl::InsertNoteItem(std::string utf8Text, int noteId,
                                           const wxDateTime& created, const wxDateTime& modified,
                                           const wxTreeItemId& parent, int pos)
{
    // Row height is settled before the first item with a pending, and so still empty, label goes
    // in.
    KeepRowsTallEnoughForLabels();
    auto* data = new MyItemData(noteId, created, modified);
    // The toolkit item gets an empty label; the real one stays here until ShowLabel or SetItemText
    // hands it over.
    data->pendingLabel = std::move(utf8Text);
    data->labelPending = true;
    // A negative or too-large position appends: with 3 children, pos 3 or -1 appends, and pos 1
    // inserts at index 1.
    if (pos < 0 || static_cast<size_t>(pos) >= GetChildrenCount(parent, false))
        return AppendItem(parent, wxString(), -1, -1, data);
    return InsertItem(parent, static_cast<size_t>(pos), wxString(), -1, -1, data);
}

// ---------------------------------------------------------------------------
// Labels given when first shown

wxString CMyTWTreeCtrl::GetItemText(const wxTreeItemId& item) const
{
    // A pending label is decoded again on every call, and nothing is kept; sorting by name reads
    // every label this way.
    const MyItemData* data = GetNoteData(item);
    return data && data->labelPending ? LabelFromUtf8(data->pendingLabel)
                                      : wxTreeCtrl::GetItemText(item);
}

void CMyTWTreeCtrl::SetItemText(const wxTreeItemId& item, const wxString& text)
{
    const wxString label = text;
    // Any explicit text ends the pending state, so later reads come from the toolkit's own label.
    if (MyItemData* data = GetNoteData(item)) {
        data->labelPending = false;
        data->pendingLabel.clear();
    }
    wxTreeCtrl::SetItemText(item, label);
}

void CMyTWTreeCtrl::ShowLabel(const wxTreeItemId& item) const
{
    const MyItemData* data = GetNoteData(item);
    if (data && data->labelPending)
        const_cast<CMyTWTreeCtrl*>(this)->SetItemText(item, LabelFromUtf8(data->pendingLabel));
}

wxTextCtrl* CMyTWTreeCtrl::EditLabel(const wxTreeItemId& item, wxClassInfo* textCtrlClass)
{
    // Installing the label first gives the editor the real text rather than the empty placeholder.
    ShowLabel(item);
    return wxTreeCtrl::EditLabel(item, textCtrlClass);
}

bool CMyTWTreeCtrl::GetBoundingRect(const wxTreeItemId& item, wxRect& rect, bool textOnly) const
{
    // The rectangle depends on the label's width, so the real label must be in place before it is
    // measured.
    if (item.IsOk())
        ShowLabel(item);
    return wxTreeCtrl::GetBoundingRect(item, rect, textOnly);
}

void CMyTWTreeCtrl::KeepRowsTallEnoughForLabels()
{
    // The toolkit's rows take the height of the tallest label measured so
    // far; with labels measured later, the rows before would be laid out
    // lower than they are painted. So the rows are as tall as a label from
    // the start, computed as the toolkit computes an item's height.
    if (m_rowsForLabels)
        return;
    // Example: a text height of 15 gives 17, plus 2 because it is under 30, so 19; a height of 40
    // gives 42 plus 42/10, so 46. The value only ever raises m_lineHeight.
    wxClientDC dc(this);
    dc.SetFont(m_normalFont);
    int width = 0, height = 0;
    dc.GetTextExtent("Ag", &width, &height);
    int row = height + 2;
    row += row < 30 ? 2 : row / 10;
    if (row > m_lineHeight)
        m_lineHeight = row;
    m_rowsForLabels = true;
}

bool CMyTWTreeCtrl::SetFont(const wxFont& font)
{
    const bool changed = wxTreeCtrl::SetFont(font);
    // The flag is cleared so the call below measures again with the new font.
    m_rowsForLabels = false; // the toolkit measured its rows anew
    KeepRowsTallEnoughForLabels();
    return changed;
}

bool CMyTWTreeCtrl::LongTopLevelLaidOut(size_t& count) const
{
    const wxTreeItemId root = GetRootItem();
    // True only when row painting is on, the tree is not waiting to be laid out, and the root
    // exists and is hidden.
    if (!paintRowsInView || m_dirty || !root.IsOk() || !HasFlag(wxTR_HIDE_ROOT))
        return false;
    count = GetChildrenCount(root, false);
    wxTreeItemIdValue cookie;
    // The IndexInLevel call builds the index for the top level as a side effect, and the size
    // check confirms that it holds every child.
    return count > kShortLevel && IndexInLevel(root, GetFirstChild(root, cookie)) == 0 &&
           m_levelItems.size() == count;
}

CMyTWTreeCtrl::MyItemData* CMyTWTreeCtrl::GetNoteData(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return nullptr;
    // Every item's data is treated as MyItemData; the cast does not check the type.
    return static_cast<MyItemData*>(GetItemData(item));
}

int CMyTWTreeCtrl::GetItemDataID(wxTreeItemId item) const
{
    // An invalid item falls back to the selection; with no selection the result is 0, and an item
    // without data asserts and gives 0.
    if (!item.IsOk())
        item = GetSelection();
    if (!item.IsOk())
        return 0;
    const MyItemData* data = GetNoteData(item);
    if (!data) {
        wxFAIL_MSG("GetMyItemId: item data is NULL");
        return 0;
    }
    return data->noteId;
}

void CMyTWTreeCtrl::SetItemDataID(const wxTreeItemId& item, int noteId)
{
    wxCHECK_RET(item.IsOk(), "SetItemDataId: Item is not OK");
    MyItemData* data = GetNoteData(item);
    wxCHECK_RET(data, "SetItemDataId: Item data is NULL");
    data->noteId = noteId;
}

void CMyTWTreeCtrl::SetItemDataTime(const wxTreeItemId& item, const wxDateTime* created,
                                    const wxDateTime* modified)
{
    wxCHECK_RET(item.IsOk(), "SetItemDataId: Item is not OK");
    MyItemData* data = GetNoteData(item);
    wxCHECK_RET(data, "SetItemDataId: Item data is NULL");
    // A null pointer leaves that time as it was, so one time can be set alone.
    if (created)
        data->created = *created;
    if (modified)
        data->modified = *modified;
}

int CMyTWTreeCtrl::GetFolderPos(const wxTreeItemId& item) const
{
    // An invalid item gives 1000 and the root gives 1; other items give their 1-based place, so a
    // third child gives 2 + 1 = 3.
    wxCHECK_MSG(item.IsOk(), 1000, "GetFolderPos: Item is not OK");
    const wxTreeItemId parent = GetItemParent(item);
    if (!parent.IsOk())
        return 1; // the root has no siblings
    return static_cast<int>(IndexInLevel(parent, item)) + 1;
}

wxTreeItemId CMyTWTreeCtrl::FindItemById(int noteId, wxTreeItemId start) const
{
    if (!start.IsOk())
        start = GetRootItem();
    if (!start.IsOk())
        return wxTreeItemId();
    // Pre-order without recursion: a stack of (level, cookie) pairs.
    struct Level { wxTreeItemId parent; wxTreeItemIdValue cookie; };
    std::vector<Level> stack;
    stack.push_back({start, nullptr});
    wxTreeItemId child = GetFirstChild(start, stack.back().cookie);
    while (!stack.empty()) {
        if (!child.IsOk()) {
            stack.pop_back();
            if (!stack.empty())
                child = GetNextChild(stack.back().parent, stack.back().cookie);
            continue;
        }
        const MyItemData* data = GetNoteData(child);
        if ((data ? data->noteId : 0) == noteId)
            return child;
        // The tree goes down only when the item actually has children, and not merely when it is
        // flagged as expandable.
        if (ItemHasChildren(child) && GetChildrenCount(child, false) > 0) {
            stack.push_back({child, nullptr});
            child = GetFirstChild(child, stack.back().cookie);
        } else {
            child = GetNextChild(stack.back().parent, stack.back().cookie);
        }
    }
    return wxTreeItemId();
}

// ---------------------------------------------------------------------------
// Pre-order walks

wxTreeItemId CMyTWTreeCtrl::GetNextItem(const wxTreeItemId& item, bool wrap) const
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return wxTreeItemId();
    wxTreeItemIdValue cookie;
    // With no item, the walk starts at the first top-level item. Expanded state is ignored here,
    // unlike NextShown.
    if (!item.IsOk())
        return GetFirstChild(root, cookie);
    if (GetChildrenCount(item, false) > 0)
        return GetFirstChild(item, cookie);
    // With no children left, the walk climbs toward the root and takes the first ancestor's next
    // sibling, stopping before the root itself.
    for (wxTreeItemId at = item; at.IsOk() && at != root; at = GetItemParent(at)) {
        const wxTreeItemId next = GetNextSibling(at);
        if (next.IsOk())
            return next;
    }
    return wrap ? GetFirstChild(root, cookie) : wxTreeItemId();
}

wxTreeItemId CMyTWTreeCtrl::GetPrevItem(const wxTreeItemId& item, bool wrap) const
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return wxTreeItemId();
    // With no item, the result is the last item in pre-order: the deepest last child of the root.
    if (!item.IsOk())
        return GetChildrenCount(root, false) > 0 ? LastDescendant(root) : wxTreeItemId();
    const wxTreeItemId prev = GetPrevSibling(item);
    if (prev.IsOk())
        return LastDescendant(prev);
    const wxTreeItemId parent = GetItemParent(item);
    if (parent.IsOk() && parent != root)
        return parent;
    // Wrapping asks once more with no item and without wrap, so it cannot recurse further.
    return wrap ? GetPrevItem(wxTreeItemId(), false) : wxTreeItemId();
}

wxTreeItemId CMyTWTreeCtrl::LastDescendant(wxTreeItemId item) const
{
    while (GetChildrenCount(item, false) > 0)
        item = GetLastChild(item);
    return item;
}

// ---------------------------------------------------------------------------
// Sorting

void CMyTWTreeCtrl::SortItems(const wxTreeItemId& item, bool recursive, int sortBy,
                              bool descending, bool foldersFirst)
{
    // The toolkit's sort calls OnCompareItems with only two items, so the settings are kept in
    // members for it to read.
    sortRecursive = recursive;
    this->sortBy = sortBy;
    sortDescending = descending;
    sortFoldersFirst = foldersFirst;
    SortChildren(item);
    if (!recursive)
        return;
    wxTreeItemIdValue cookie;
    // Only children that have children of their own are sorted in turn.
    for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk();
         child = GetNextChild(item, cookie)) {
        if (GetChildrenCount(child, false) > 0)
            SortItems(child, recursive, sortBy, descending, foldersFirst);
    }
}

int CMyTWTreeCtrl::OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b)
{
    // Items with children count as folders: with foldersFirst set, a folder sorts before a note
    // whatever the key or direction.
    if (sortFoldersFirst) {
        const bool aFolder = GetChildrenCount(a, false) > 0;
        const bool bFolder = GetChildrenCount(b, false) > 0;
        if (aFolder != bFolder)
            return aFolder ? -1 : 1;
    }
    switch (sortBy) {
    case SortByCreated:
    case SortByModified: {
        const MyItemData* da = GetNoteData(a);
        const MyItemData* db = GetNoteData(b);
        // An item without data gets an invalid time, which CompareTimes puts first.
        const wxDateTime ta = da ? (sortBy == SortByCreated ? da->created : da->modified)
                                 : wxDateTime();
        const wxDateTime tb = db ? (sortBy == SortByCreated ? db->created : db->modified)
                                 : wxDateTime();
        const int order = CompareTimes(ta, tb);
        return sortDescending ? -order : order;
    }
    case SortByName:
        // Descending swaps the arguments rather than negating the result.
        return sortDescending ? CompareUtf16(GetItemText(b), GetItemText(a))
                              : CompareUtf16(GetItemText(a), GetItemText(b));
    default:
        wxFAIL_MSG("unknown sort key");
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Navigation keys on behalf of another window

namespace
{
// The next item a user sees below `item` (collapsed branches are skipped).
wxTreeItemId NextShown(const CMyTWTreeCtrl& tree, const wxTreeItemId& item)
{
    wxTreeItemIdValue cookie;
    // Only expanded items are entered, so children of a collapsed branch are passed over.
    if (tree.IsExpanded(item) && tree.GetChildrenCount(item, false) > 0)
        return tree.GetFirstChild(item, cookie);
    const wxTreeItemId root = tree.GetRootItem();
    for (wxTreeItemId at = item; at.IsOk() && at != root; at = tree.GetItemParent(at)) {
        const wxTreeItemId next = tree.GetNextSibling(at);
        if (next.IsOk())
            return next;
    }
    return wxTreeItemId();
}

wxTreeItemId PrevShown(const CMyTWTreeCtrl& tree, const wxTreeItemId& item)
{
    wxTreeItemId prev = tree.GetPrevSibling(item);
    if (!prev.IsOk()) {
        const wxTreeItemId parent = tree.GetItemParent(item);
        // A top-level item has nothing shown above it, so Up stops there.
        return parent == tree.GetRootItem() ? wxTreeItemId() : parent;
    }
    while (tree.IsExpanded(prev) && tree.GetChildrenCount(prev, false) > 0)
        prev = tree.GetLastChild(prev);
    return prev;
}

// How many items the window shows at once (at least one).
int ItemsPerPage(const CMyTWTreeCtrl& tree, const wxTreeItemId& item)
{
    wxRect rect;
    // The page size comes from the current row: a client height of 300 with rows of 20 gives 15
    // items.
    if (!tree.GetBoundingRect(item, rect) || rect.height <= 0)
        return 1;
    return std::max(1, tree.GetClientSize().y / rect.height);
}
} // namespace

void CMyTWTreeCtrl::EmulateKeyPress(int virtualKey)
{
    const NavKey key = NavKeyOf(virtualKey);
    const wxTreeItemId root = GetRootItem();
    if (key == NavKey::None || !root.IsOk())
        return;
    wxTreeItemId current = GetSelection();
    wxTreeItemIdValue cookie;
    // With nothing selected, any navigation key only selects the first top-level item.
    if (!current.IsOk()) {
        // Like the control itself: the first key only selects the first note.
        const wxTreeItemId first = GetFirstChild(root, cookie);
        if (first.IsOk())
            SelectItem(first);
        return;
    }
    wxTreeItemId target;
    switch (key) {
    case NavKey::Left:
        // Left collapses an open folder; otherwise it moves to the parent, unless the parent is
        // the root.
        if (IsExpanded(current) && GetChildrenCount(current, false) > 0)
            Collapse(current);
        else if (GetItemParent(current) != root)
            target = GetItemParent(current);
        break;
    case NavKey::Right:
        // Right does nothing on an item without children, opens a closed folder, and steps into an
        // open one.
        if (GetChildrenCount(current, false) == 0)
            break;
        if (!IsExpanded(current))
            Expand(current);
        else
            target = GetFirstChild(current, cookie);
        break;
    case NavKey::Up: target = PrevShown(*this, current); break;
    case NavKey::Down: target = NextShown(*this, current); break;
    case NavKey::PageUp:
    case NavKey::PageDown: {
        // A page moves one item less than fits, so 15 per page gives 14 steps. Stepping stops
        // early at either end, leaving the furthest item reached.
        const int steps = std::max(1, ItemsPerPage(*this, current) - 1);
        for (int i = 0; i < steps; ++i) {
            const wxTreeItemId step = key == NavKey::PageUp ? PrevShown(*this, current)
                                                            : NextShown(*this, current);
            if (!step.IsOk())
                break;
            target = current = step;
        }
        break;
    }
    case NavKey::None: break;
    }
    if (target.IsOk()) {
        SelectItem(target);
        EnsureVisible(target);
    }
}

// ---------------------------------------------------------------------------
// Sibling look-ups over an index of the level

long CMyTWTreeCtrl::IndexInLevel(const wxTreeItemId& parent, const wxTreeItemId& item) const
{
    const size_t count = GetChildrenCount(parent, false);
    // Up to 32 children are searched in order; -1 means the item is not a child of parent.
    if (count <= kShortLevel) {
        wxTreeItemIdValue cookie;
        long index = 0;
        for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk();
             child = GetNextChild(parent, cookie), ++index) {
            if (child == item)
                return index;
        }
        return -1;
    }
    // Only one level is cached, so a call for another parent, or after any structural change,
    // rebuilds the whole index.
    if (m_levelParent != parent || m_levelVersion != m_structureVersion) {
        m_levelItems.clear();
        m_levelIndex.clear();
        m_levelItems.reserve(count);
        m_levelIndex.reserve(count);
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk();
             child = GetNextChild(parent, cookie)) {
            // The index maps each item's id to its place, and m_levelItems holds the items in
            // order, so both directions are constant-time lookups.
            m_levelIndex.emplace(child.GetID(), m_levelItems.size());
            m_levelItems.push_back(child);
        }
        m_levelParent = parent;
        m_levelVersion = m_structureVersion;
    }
    const auto found = m_levelIndex.find(item.GetID());
    return found == m_levelIndex.end() ? -1 : static_cast<long>(found->second);
}

wxTreeItemId CMyTWTreeCtrl::GetNextSibling(const wxTreeItemId& item) const
{
    const wxTreeItemId parent = item.IsOk() ? GetItemParent(item) : wxTreeItemId();
    if (!parent.IsOk() || GetChildrenCount(parent, false) <= kShortLevel)
        return wxTreeCtrl::GetNextSibling(item);
    const long index = IndexInLevel(parent, item);
    // An item not found, or the last in the level, has no next sibling: index 40 of 41 children
    // gives an invalid id.
    if (index < 0 || static_cast<size_t>(index) + 1 >= m_levelItems.size())
        return wxTreeItemId();
    return m_levelItems[static_cast<size_t>(index) + 1];
}

wxTreeItemId CMyTWTreeCtrl::GetPrevSibling(const wxTreeItemId& item) const
{
    const wxTreeItemId parent = item.IsOk() ? GetItemParent(item) : wxTreeItemId();
    if (!parent.IsOk() || GetChildrenCount(parent, false) <= kShortLevel)
        return wxTreeCtrl::GetPrevSibling(item);
    const long index = IndexInLevel(parent, item);
    // Index 0 is the first child and -1 means not found; neither has a previous sibling.
    if (index <= 0)
        return wxTreeItemId();
    return m_levelItems[static_cast<size_t>(index) - 1];
}

// Each structural change retires the level index before and after the
// toolkit's work (its delete events may ask for siblings half-way).

wxTreeItemId CMyTWTreeCtrl::AddRoot(const wxString& text, int image, int selImage,
                                    wxTreeItemData* data)
{
    // Calling it before the toolkit's work as well as after means look-ups made while the toolkit
    // is changing the tree never trust an index built before the change.
    StructureChanged();
    const wxTreeItemId root = wxTreeCtrl::AddRoot(text, image, selImage, data);
    StructureChanged();
    return root;
}

void CMyTWTreeCtrl::Delete(const wxTreeItemId& item)
{
    StructureChanged();
    wxTreeCtrl::Delete(item);
    StructureChanged();
}

void CMyTWTreeCtrl::DeleteChildren(const wxTreeItemId& item)
{
    StructureChanged();
    wxTreeCtrl::DeleteChildren(item);
    StructureChanged();
}

void CMyTWTreeCtrl::DeleteAllItems()
{
    StructureChanged();
    wxTreeCtrl::DeleteAllItems();
    StructureChanged();
    // After everything is deleted, the cached level also forgets its parent.
    m_levelParent = wxTreeItemId();
}

void CMyTWTreeCtrl::SortChildren(const wxTreeItemId& item)
{
    StructureChanged();
    wxTreeCtrl::SortChildren(item);
    StructureChanged();
}

wxTreeItemId CMyTWTreeCtrl::DoInsertItem(const wxTreeItemId& parent, size_t previous,
                                         const wxString& text, int image, int selImage,
                                         wxTreeItemData* data)
{
    // Both insert paths retire the index before the toolkit adds the item.
    StructureChanged();
    return wxTreeCtrl::DoInsertItem(parent, previous, text, image, selImage, data);
}

wxTreeItemId CMyTWTreeCtrl::DoInsertAfter(const wxTreeItemId& parent,
                                          const wxTreeItemId& idPrevious, const wxString& text,
                                          int image, int selImage, wxTreeItemData* data)
{
    StructureChanged();
    return wxTreeCtrl::DoInsertAfter(parent, idPrevious, text, image, selImage, data);
}
