// The note store: the one object through which the program reads and writes
// its notes in the table notes3 of one SQLite file. Every operation reports a
// database failure the same way (ReportFailure) and returns its failure value.
#pragma once

#include "Core/CipherDatabase.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class CMyTWTreeCtrl;
class wxTimer;
class wxTreeItemId;

class MyDataProvider
{
public:
    MyDataProvider();
    ~MyDataProvider();
    MyDataProvider(const MyDataProvider&) = delete;
    MyDataProvider& operator=(const MyDataProvider&) = delete;

    /// Opens (creating if needed) the database; false means "needs another
    /// password" or an open failure that has already been reported. Without
    /// `create` nothing is ever made: a missing file or a file without the
    /// notes table fails (testing a password must not leave a file behind).
    /// With `readOnly` nothing is written to the file, nor made.
    bool Open(const wxString& path, const wxString& password, bool create = true,
              bool readOnly = false);
    /// SQLite's code of the last Open's failure (0 when it opened):
    /// SQLITE_NOTADB for a wrong or missing password, else a failure that
    /// Open has reported.
    int OpenFailure() const { return openFailure; }
    /// Releases the file; `db` is null afterwards.
    void Close();
    /// Creates notes3 and its first note in one transaction.
    bool CreateTables();

    /// Inserts a note; returns its id, 0 when not open, -1 on failure.
    int AddNote(int pid, int folderpos, const wxString& name, const wxString& note, int type);
    /// Inserts a note at `index` among `siblings` (the ids of its level in
    /// order) and stores that level as 1..n, in one transaction; returns
    /// its id, 0 when not open, -1 on failure.
    int AddNoteAt(int pid, size_t index, const std::vector<int>& siblings, const wxString& name,
                  const wxString& note, int type);
    /// The position after every stored child of `pid` (1 when it has none);
    /// -1 on failure, 0 when not open.
    int NextFolderPos(int pid);
    /// The notes in the branch below `id` (not counting it), as a delete
    /// would remove them; -1 on failure, 0 when not open.
    int CountDescendants(int id);
    /// The stored notes whose parent is `pid`; -1 on failure, 0 when not open.
    int CountChildren(int pid);
    /// Copies one row (not its children) under `newPid` at `folderpos`, with
    /// both times `now`; returns the new id, 0 when not open, -1 on failure
    /// (a missing source included).
    int CopyItem(int srcId, int newPid, int folderpos, const wxDateTime& now);
    /// Deletes the note with its whole branch, closes the gap among its
    /// siblings and compacts the file after enough deletions. On a long
    /// level, or a long table, the later siblings are found and move up in
    /// steps after it returns (MyDataProviderFolderShift.cpp).
    /// `hasNotesBelow`: the caller knows the note heads a branch it cannot
    /// list, so the store reads every row's links at once.
    bool DeleteNote(int id, bool hasNotesBelow = false);
    /// The same for a note whose branch the caller shows whole: `below`
    /// holds the ids of every note under it. Rows below it that the caller
    /// did not know go too, when the steps come across them.
    bool DeleteNoteAndBelow(int id, const std::vector<int>& below);
    /// Deletes the branches under and including `roots`, but for the rows
    /// in `gone` (deleted already); returns how many rows that is. Throws;
    /// the caller owns the transaction.
    int DeleteBranches(const std::vector<int>& roots, const std::vector<int>& gone);
    /// Reads text and caret position; false (outputs untouched) when not
    /// open, failed or when the note does not exist.
    /// `shownUnchanged`, when given, tells whether the stored bytes come back
    /// unchanged from an editor holding `note`: false for a blob, a NUL or
    /// bytes that are no UTF-8 (`note` then shows them as well as it can).
    bool LoadNote(int id, wxString& note, int& pos, bool* shownUnchanged = nullptr);
    /// Stores text, caret position (in characters) and modification time.
    bool SaveNote(int id, const wxString& note, int pos, const wxDateTime& modified);
    /// Renames the note and sets its modification time to now.
    bool SetNoteName(int id, const wxString& name);
    /// Raw position and parent updates for renumbering and moves: true when
    /// a row changed; throw on failure (the caller owns the transaction).
    bool SetFolderPos(int id, int folderpos);
    bool SetParent(int id, int pid);
    /// Rolls back the transaction open on the connection, if there is one.
    void Rollback();
    /// Writes the tree order of `parent`'s children (and, when recursive, of
    /// every level below) back as positions 1..n in one transaction; a
    /// failure is logged and rolled back, and gives false.
    bool ResetFolderPosFromTreeToDataBase(CMyTWTreeCtrl* tree, const wxTreeItemId& parent,
                                          bool recursive);
    /// The same inside the caller's transaction; throws on failure.
    void ResetFolderPosFromTreeToDataBaseSimple(CMyTWTreeCtrl* tree, const wxTreeItemId& parent,
                                                bool recursive);

    /// True when a connection exists and is open.
    bool IsOpen() const;
    /// Open, but nothing can be written: the file or its folder is read-only.
    bool IsReadOnly() const;

    /// What a file holds, as far as reading it with a password can tell.
    enum class FileContent
    {
        Empty,       ///< no file yet, an empty file or a database without tables
        Notes,       ///< a note database (it has the notes table)
        OtherTables, ///< a database of another program: tables, but no notes table
        Text,        ///< a text file
        Unreadable,  ///< not readable with this password: encrypted, or no database at all
        OpenFailed,  ///< cannot be opened at all (Open reports why)
    };
    /// Looks at the file at `path` read-only, so that nothing in it changes
    /// (MyDataProviderInspect.cpp).
    static FileContent Inspect(const wxString& path, const wxString& password);

    /// The connection; used directly for encryption state, re-keying,
    /// compaction and branch-copy transactions.
    std::unique_ptr<CipherDatabase> db;
    /// Note rows deleted since the last compaction (one value for the program).
    uint32_t deletedCount = 0;

    /// SQLite's message of a failure, once: without the code and its text
    /// that the wrapper puts before it.
    static wxString StoreMessage(const wxSQLite3Exception& e);
    /// Formats a store failure (template, low 8 bits of the code, message),
    /// and sends it to the error log. `translated` templates go through _().
    /// A lock met by work nobody asked for (LockWait::Background) is no
    /// failure to report: that work is done again later.
    static void ReportFailure(const char* messageTemplate, const wxSQLite3Exception& e,
                              bool translate = true);
    /// The same text to the error log only, without the debug assertion.
    static void LogFailure(const char* messageTemplate, const wxSQLite3Exception& e,
                           bool translate = true);

    // Filling the notes tree (MyDataProviderTree.cpp). Both read the table
    // in one pass; false after a failure, which has been reported.
    /// Adds the notes below `pid` under `parentItem`, in their order; an
    /// invalid `parentItem` first adds the hidden root ("Notes", id 0).
    bool FillTree(CMyTWTreeCtrl* tree, int pid, wxTreeItemId parentItem);
    /// The same for the notes whose name or text contains `term`, with
    /// their ancestors (`found` tells the hits). With matchCase false the
    /// caller passes `term` lower-cased by BegUtils::ToLowerCase.
    bool FillTreeForSearch(CMyTWTreeCtrl* tree, const wxString& term, bool matchCase, int pid,
                           wxTreeItemId parentItem);

    /// The ids of the notes whose stored text (not name) contains `term`,
    /// read in one pass (MyDataProviderSearch.cpp). With matchCase false the
    /// caller passes `term` lower-cased by BegUtils::ToLowerCase. False after
    /// a failure, which has been reported; `ids` then holds what was read.
    bool FindNotesWithText(const wxString& term, bool matchCase, std::unordered_set<int>& ids);
    /// Whether the stored text of note `id` contains `term` (the same rule),
    /// in `contains`; false after a failure, which has been reported.
    bool NoteTextContains(int id, const wxString& term, bool matchCase, bool& contains);

    // Text export (MyDataProviderExport.cpp): the notes below `pid` (0: all)
    // as UTF-8 text with CR LF line ends, from one pass over the table.
    /// Writes one record per note ("* Note: " path, blank line, text,
    /// separator line) into `path`, replacing it only when complete. Returns
    /// the number of notes written; 0 after a failure (logged), which leaves
    /// no file behind.
    int ExportDBtoSingleTXTFile(const wxString& path, int pid = 0);
    /// Writes a file per note into a new folder `folder` (a free name beside
    /// it when that is taken, given back in `usedFolder`), the children of a
    /// note into a sub-folder named after it. Never replaces a file; names
    /// too long for the file system are shortened. Returns the number of
    /// files written, and in `notesInBranch` the number of notes there were
    /// to write; every file or folder it could not write is reported.
    int ExportDBtoTXTFiles(const wxString& folder, int pid, wxString* usedFolder = nullptr,
                           int* notesInBranch = nullptr);

    // Compaction (MyDataProviderCompaction.cpp). Files free their pages
    // through SQLite's incremental auto-vacuum, a little at a time, so that
    // no delete holds the window long; a file made before that is converted
    // by its next full VACUUM.
    /// Compacts the whole file now (a full VACUUM, which also converts an
    /// older file) and resets deletedCount. Throws wxSQLite3Exception.
    void Compact();
    /// Compacts the file the way deletions do: in short steps, or for an
    /// older file by the one converting VACUUM, at once when it is small and
    /// otherwise when the user is away. `done` runs when it has succeeded
    /// (perhaps before this returns); a failure is logged and `done` dropped.
    /// A compaction never waits for another program's lock: when the file
    /// is locked it stops without a word and `putOff` runs instead.
    void CompactInSteps(std::function<void()> done, std::function<void()> putOff = {});
    /// True while a compaction that deletions asked for is still under way.
    bool IsCompactionPending() const;
    /// A full VACUUM of an older file up to this size runs right after the
    /// delete; a larger one waits until the user has left the program alone
    /// for compactionIdleMs.
    static long long compactionImmediateBytes;
    static long compactionIdleMs;

    // Closing the gap a delete leaves on a long level
    // (MyDataProviderFolderShift.cpp).
    /// True while later siblings of a deleted note still wait to move up.
    bool IsFolderShiftPending() const;
    /// One step of the timer that moves them: about 40 ms of moves, each
    /// share in its own transaction. True while some are left.
    bool FolderShiftStep();
    /// Moves every waiting sibling up now, so that the file holds each level
    /// as dense as a delete leaves it: before the file is copied, exported
    /// or closed. A failure is logged and gives false; the positions then
    /// keep gaps only, and the file is not to be copied.
    bool FinishFolderShifts();
    /// Rows one step of the moving writes in one transaction (also the
    /// share the delete itself moves).
    static int folderShiftChunkRows;
    /// Rows of the table (by id) a delete reads itself to find the later
    /// siblings; the steps read the rest, siblingFindChunkRows at a time.
    static int siblingFindRowsInline;
    static int siblingFindChunkRows;

    // Row ids beyond the int the program names notes by, which a file
    // written by another program may hold: cut to an int, such an id would
    // name another note.
    /// True when the tree fill met a note id or parent id beyond that range.
    /// The store is then read-only (IsReadOnly; SQLite refuses every write)
    /// and the tree leaves out those notes and the notes below them.
    bool HoldsIdsBeyondRange() const { return idsBeyondRange; }

private:
    int openFailure = 0;
    bool idsBeyondRange = false;
    /// Makes the open connection refuse every write from now on.
    void RefuseWritesForIdsBeyondRange();
    /// A timer that runs `step` between the window's events.
    static std::unique_ptr<wxTimer> MakeStepTimer(std::function<void()> step);
    enum class CompactionMode { None, Steps, FullWhenIdle };

    /// The reading of the table, in ranges of ids, for the later siblings
    /// of a deleted note (`gap`: its position in level `pid`).
    struct SiblingFind
    {
        std::vector<int> gone; ///< the deleted note and the notes below it, sorted
        long long gap = 0;
        long long readTo = 0;  ///< rows up to this id have been read
        long long lastRow = 0; ///< the largest id when the note was deleted
        std::vector<std::pair<long long, int>> later; ///< (position, id), in table order
        bool oddPositions = false; ///< a later sibling's position is no integer
        std::vector<int> orphans;  ///< rows naming a deleted note as their parent
    };
    /// The siblings a delete moves up by one, in their order; those before
    /// `next` have moved. `top` is the last one's position when queued.
    /// While `finding` they are still being looked for.
    struct FolderShift
    {
        int pid = 0;
        std::vector<int> ids;
        size_t next = 0;
        long long top = 0;
        std::optional<SiblingFind> finding;
    };
    /// Deletes note `id` and `below` (null: its branch as the table holds
    /// it, read at once).
    bool DeleteNoteRows(int id, const std::vector<int>* below);
    /// Reads the row of note `id`; false when it is no row whose parent and
    /// position are plain integers. Otherwise `shift` is finding; `gone`:
    /// the ids that go with the note.
    bool BeginSiblingFind(int id, std::vector<int> gone, FolderShift& shift);
    /// Reads up to `rows` more ids of the table; true when all are read.
    bool FindChunk(FolderShift& shift, long long rows);
    /// Puts the siblings found in their order and deletes the branches of
    /// the orphans found; returns how many rows that deleted. Throws
    /// wxSQLite3Exception.
    int EndSiblingFind(FolderShift& shift);
    /// Reads the rest of the table and ends the find (throws).
    int CompleteSiblingFind(FolderShift& shift);
    bool IsFindingSiblings() const;
    /// Ends every find still under way (throws).
    void FinishSiblingFindsOrThrow();
    /// Moves up to folderShiftChunkRows siblings of `shift` inside the open
    /// transaction; true when none is left. Throws wxSQLite3Exception.
    bool ShiftChunk(FolderShift& shift);
    void QueueFolderShift(FolderShift shift);
    /// FinishFolderShifts inside the caller's failure handling (throws).
    void FinishFolderShiftsOrThrow();
    /// Forgets the waiting moves of level `pid`, which is being numbered
    /// afresh as a whole: moving its rows afterwards would spoil the new
    /// numbers. Throws: a find under way there is ended first.
    void DropFolderShifts(int pid);
    /// True when a note stored in level `pid` at `folderpos` could meet a
    /// sibling that has yet to move up.
    bool FolderShiftReaches(int pid, long long folderpos) const;
    std::deque<FolderShift> folderShifts;
    std::unique_ptr<wxTimer> folderShiftTimer;

    void RequestIncrementalVacuum();
    void StartCompaction();
    void ContinueCompaction();
    /// Frees pages for up to `budgetMs`; true when none are left.
    bool CompactionSteps(long budgetMs);
    void FullCompaction();
    void StopCompaction();
    void CompactionSucceeded();
    /// Drops the waiting callers' success; a lock puts them off instead.
    void CompactionFailed(const wxSQLite3Exception& e);

    CompactionMode compactionMode = CompactionMode::None;
    std::unique_ptr<wxTimer> compactionTimer;
    std::vector<std::function<void()>> compactionDone;
    std::vector<std::function<void()>> compactionPutOff;
};
