// The notes tree: a tree control whose every item carries the record of its
// note (MyItemData) under a hidden root of note id 0. It sorts, walks in
// pre-order, and moves or copies branches in the tree and the store together.
#pragma once

#include <wx/datetime.h>
#include <wx/treectrl.h>

#include <string>
#include <unordered_map>
#include <vector>

class MyDataProvider;

class CMyTWTreeCtrl : public wxTreeCtrl
{
public:
    /// Sort keys of SortItems.
    enum SortBy
    {
        SortByName = 0,
        SortByCreated = 1,
        SortByModified = 2
    };

    /// What the tree knows of a note: its row id, its times as read, where
    /// the editor was scrolled when the note was last left, and whether it
    /// matched the last search.
    class MyItemData : public wxTreeItemData
    {
    public:
        MyItemData(int noteId, const wxDateTime& created, const wxDateTime& modified)
            : noteId(noteId), created(created), modified(modified)
        {
        }

        int noteId = 0;
        int firstVisibleLine = -1; // -1: none known
        wxDateTime created;
        wxDateTime modified;
        bool found = false;
        /// The label as UTF-8, kept here until the item is first shown (see
        /// AppendNoteItem); empty once the item holds it itself. UTF-8 in a
        /// std::string: a short name needs no allocation of its own.
        std::string pendingLabel;
        bool labelPending = false;
    };

    CMyTWTreeCtrl() = default;
    CMyTWTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize,
                  long style = wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT);
    ~CMyTWTreeCtrl() override;

    /// Creates the window (named "treeCtrl") and installs its drop target.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize,
                long style = wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT);

    /// Adds the hidden root with a record (noteId, both times the epoch).
    wxTreeItemId AddRootItem(const wxString& text, int noteId);
    /// Inserts a note item under `parent`: pos -1 (or past the end) appends,
    /// otherwise it is the 0-based index the new item takes. The label is
    /// given to the item when it is first shown: the toolkit's tree measures
    /// the text of every item of an open level, which is a third of the time
    /// that 100,000 top-level notes take to load (bench/program). GetItemText
    /// answers with the label all the same.
    wxTreeItemId AppendNoteItem(const wxString& text, int noteId, const wxDateTime& created,
                                const wxDateTime& modified, const wxTreeItemId& parent,
                                int pos = -1);
    /// Appends a note item under `parent` whose label is given as stored,
    /// in UTF-8 (bytes that are not UTF-8 give an empty label): the fill
    /// converts only the labels that are shown.
    wxTreeItemId AppendStoredNoteItem(std::string utf8Text, int noteId, const wxDateTime& created,
                                      const wxDateTime& modified, const wxTreeItemId& parent);

    /// The record of `item`; null for an invalid item or one without a record.
    MyItemData* GetNoteData(const wxTreeItemId& item) const;
    /// The note id of `item` (invalid: the selection); 0 when there is none.
    int GetItemDataID(wxTreeItemId item = wxTreeItemId()) const;
    void SetItemDataID(const wxTreeItemId& item, int noteId);
    /// Sets the times whose pointer is not null.
    void SetItemDataTime(const wxTreeItemId& item, const wxDateTime* created,
                         const wxDateTime* modified);
    /// 1-based position of `item` among its siblings; 1000 for an invalid item.
    int GetFolderPos(const wxTreeItemId& item) const;
    /// First descendant of `start` (the root when invalid) in pre-order whose
    /// record has `noteId`; `start` itself is not compared.
    wxTreeItemId FindItemById(int noteId, wxTreeItemId start = wxTreeItemId()) const;

    /// The note ids of every item below `item` (not itself), parents before
    /// their children.
    std::vector<int> GetBranchIds(const wxTreeItemId& item) const;

    /// Next item in pre-order over all items, expanded or not.
    wxTreeItemId GetNextItem(const wxTreeItemId& item, bool wrap) const;
    /// Previous item in pre-order over all items; never the hidden root.
    wxTreeItemId GetPrevItem(const wxTreeItemId& item, bool wrap) const;

    /// Sorts the children of `item` (and, when recursive, of every descendant
    /// that has children) by a SortBy key.
    void SortItems(const wxTreeItemId& item, bool recursive, int sortBy, bool descending,
                   bool foldersFirst);
    int OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b) override;

    /// Lets the tree act on one navigation key (arrows, page up and down)
    /// while another window keeps the keyboard focus. The key may be given
    /// as a Windows virtual-key code, the toolkit's key code or the raw X
    /// key symbol; the tree moves its selection itself, no key is sent.
    void EmulateKeyPress(int virtualKey);

    /// Moves or copies the branch of `src` under `parent` after `insertAfter`
    /// (invalid: at the end; equal to `src`: first place), in the tree and
    /// the store, in one transaction. Returns the new top item, invalid after
    /// a failure (the tree is then rebuilt from the store).
    wxTreeItemId CopyBranch(wxTreeItemId src, wxTreeItemId parent, wxTreeItemId insertAfter,
                            bool move);
    /// The recursive part of CopyBranch; throws wxSQLite3Exception.
    wxTreeItemId CopyBranchItems(wxTreeItemId src, wxTreeItemId parent,
                                 wxTreeItemId insertAfter, bool move);
    /// Copies one item with its look and record.
    wxTreeItemId CopyTreeItem(wxTreeItemId src, wxTreeItemId parent, wxTreeItemId insertAfter);
    /// Refills the whole tree from the store, keeping the selected note.
    void ReloadFromStore(MyDataProvider& store);

    // Sibling look-ups of the generic tree search the whole level; these
    // answer from an index of the level, so walks over long levels stay linear.
    wxTreeItemId GetNextSibling(const wxTreeItemId& item) const override;
    wxTreeItemId GetPrevSibling(const wxTreeItemId& item) const override;

    // Labels given to items when they are first shown.
    wxString GetItemText(const wxTreeItemId& item) const override;
    void SetItemText(const wxTreeItemId& item, const wxString& text) override;
    wxTextCtrl* EditLabel(const wxTreeItemId& item,
                          wxClassInfo* textCtrlClass = wxCLASSINFO(wxTextCtrl)) override;
    bool GetBoundingRect(const wxTreeItemId& item, wxRect& rect,
                         bool textOnly = false) const override;
    bool SetFont(const wxFont& font) override;

    // Every change of the item structure passes here, to retire that index.
    wxTreeItemId AddRoot(const wxString& text, int image = -1, int selImage = -1,
                         wxTreeItemData* data = nullptr) override;
    void Delete(const wxTreeItemId& item) override;
    void DeleteChildren(const wxTreeItemId& item) override;
    void DeleteAllItems() override;
    void SortChildren(const wxTreeItemId& item) override;

    bool sortRecursive = false;
    bool sortDescending = false;
    bool sortFoldersFirst = false;
    int sortBy = SortByName;
    /// Places the rows now rather than when the window is next idle: until
    /// then the toolkit paints by walking every row.
    void LayOutNow();
    /// Off: the toolkit paints every time (tests compare the two).
    bool paintRowsInView = true;

protected:
    wxTreeItemId DoInsertItem(const wxTreeItemId& parent, size_t previous, const wxString& text,
                              int image, int selImage, wxTreeItemData* data) override;
    wxTreeItemId DoInsertAfter(const wxTreeItemId& parent, const wxTreeItemId& idPrevious,
                               const wxString& text, int image = -1, int selImage = -1,
                               wxTreeItemData* data = nullptr) override;

private:
    void SkipEvent(wxKeyEvent& event);
    void OnPaint(wxPaintEvent& event);
    /// Paints only the top-level items in the area to paint; false when the
    /// toolkit has to paint (a short level, or rows not laid out).
    bool PaintRowsInView();
    /// True (with the number of top-level items) when the top level is long,
    /// indexed in m_levelItems and laid out as the toolkit last placed it.
    bool LongTopLevelLaidOut(size_t& count) const;
    /// Window y of the top-level item `n` of a laid-out long level.
    int TopLevelTop(size_t n) const;
    /// The last top-level item whose top is at or above window y `y` (the
    /// first one when none is).
    size_t TopLevelRowAt(int y, size_t count) const;
    /// Labels `item` and its expanded descendants from unscrolled y `y` down
    /// to `bottom`; returns the y below the last row walked.
    int ShowLabelsFrom(const wxTreeItemId& item, int y, int top, int bottom);
    wxTreeItemId InsertNoteItem(std::string utf8Text, int noteId, const wxDateTime& created,
                                const wxDateTime& modified, const wxTreeItemId& parent, int pos);
    /// Gives `item` its label if it still waits for it.
    void ShowLabel(const wxTreeItemId& item) const;
    /// Gives every item in the visible part of the window its label.
    void ShowVisibleLabels();
    void KeepRowsTallEnoughForLabels();
    bool m_rowsForLabels = false;
    void OnBeginDrag(wxTreeEvent& event);

    /// Index of the child `item` in its parent's level; -1 when not found.
    long IndexInLevel(const wxTreeItemId& parent, const wxTreeItemId& item) const;
    /// The last item in pre-order below `item` (`item` itself when childless).
    wxTreeItemId LastDescendant(wxTreeItemId item) const;
    void StructureChanged() { ++m_structureVersion; }

    // One level's children by index, valid while m_structureVersion holds.
    mutable wxTreeItemId m_levelParent;
    mutable unsigned long m_levelVersion = 0;
    mutable std::vector<wxTreeItemId> m_levelItems;
    mutable std::unordered_map<void*, size_t> m_levelIndex;
    unsigned long m_structureVersion = 1;

    wxDECLARE_DYNAMIC_CLASS(CMyTWTreeCtrl);
    wxDECLARE_EVENT_TABLE();
};
