// The main window: the notes tree on the left, the note editor in the centre
// and the search panel below, laid out as docking panes. It owns the open note
// store and keeps the editor and the store in step while the user moves
// between notes. Its definition is split by concern over MainFrame*.cpp.
#pragma once

#include "Core/MyTWTextCtrl.h"
#include "MainFrameIds.h"
#include "Utility/LockWaitNotice.h"
#include "Utility/MyHotKeyControlWrapper.h"

#include <wx/arrstr.h>
#include <wx/aui/framemanager.h>
#include <wx/colour.h>
#include <wx/fdrepdlg.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/longlong.h>
#include <wx/timer.h>

#include <boost/shared_ptr.hpp>

#include <memory>
#include <vector>

class CCheckForUpdates;
class CMyTWTreeCtrl;
class CTrayIcon;
class KeptTextPlaces;
class MyDataProvider;
class PasswordDlg;
class StagedDatabaseCopy;
class WindowManagerHelper;
class wxAuiManagerEvent;
class wxCheckBox;
class wxDateTime;
class wxEventFilter;
class wxHtmlEasyPrinting;
class wxIconizeEvent;
class wxMenu;
class wxSearchCtrl;
class wxToolBar;
class wxTreeEvent;
class wxTreeItemId;
class wxTimerEvent;
class wxUpdateUIEvent;
namespace KeptTextFile
{
struct Content;
}
namespace Platform
{
class StagedFile;
}

/// One snippet of insert.cfg: its menu label and the text it writes.
struct InsertMenuEntry
{
    wxString title;
    wxString body;
};

class MainFrame : public wxFrame
{
public:
    MainFrame();
    ~MainFrame() override;

    // Construction and layout (MainFrame.cpp).
    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                const wxSize& size, long style);
    /// Creates or re-creates the editor; a new one takes over the old one's
    /// text, modified flag, enabled state and caret.
    void CreateNoteEditor(bool wordWrap);
    /// Writes geometry, pane layout and options to the settings store.
    void SaveAll();
    /// Ends the program once the current note is stored. Without `force` it
    /// asks first (when so configured) and does nothing while a modal dialog
    /// is open; when the note cannot be stored it asks whether to quit all
    /// the same, keeping the text in a file, or to stay. With `force` (the session
    /// ends) it asks nothing, ends open dialogs first, and keeps text that
    /// cannot be stored in a file beside the database.
    void Quit(bool force);
    /// The display has gone, no event will come: stores the note (or keeps
    /// its text in a file), writes the window's settings and closes the
    /// store, all at once. The process ends right after.
    void EndWithoutDisplay();
    /// A quit is on its way: the window goes as soon as no dialog, menu or
    /// drag of it runs any more. Commands ask nothing further then.
    bool IsQuitting() const { return quitting; }
    /// Shows, restores and brings the window to the front (a second start).
    void ShowMainWindow();

    // Pane layout file perspective.layout (MainFramePerspective.cpp).
    void RestorePerspective();
    void SavePerspective();
    /// A window that has no size of its own yet grows until every control
    /// of the panes is whole, within the screen.
    void GrowToShowControls();

    // Options and appearance (MainFrameOptions.cpp).
    void LoadOptions();
    void SaveOptions();
    /// Fonts and colours of the editor and the tree, from the settings.
    void ApplyFontsAndColours();

    // The note on show (MainFrameNoteExchange.cpp).
    /// Records the editor's first visible line in the selected note's item and
    /// stores the editor's text into the note when it was modified. A failed
    /// store keeps the modified flag: the text is not thrown away. False when
    /// a store was needed and failed.
    bool SaveNote();
    /// Loads the selected note into the editor; unless `reloadOnly`, with its
    /// caret and scroll position. A note that cannot be read stays read-only.
    void LoadNote(bool reloadOnly);
    /// Selects the note shown before the current one (Ctrl+Tab).
    void SelectPreviousNote();
    /// One line in the status bar (made when first needed); empty shows
    /// `readOnlyNotice`, or nothing.
    void ShowStatusMessage(const wxString& message);
    /// Shown while the open database cannot be written.
    wxString readOnlyNotice;

    // Notes tree and editor (MainFrameNotes.cpp).
    /// Adds a note under `parent` (position -1: last, stored after every
    /// sibling; else the 0-based child index, stored with its level renumbered),
    /// store first, and selects it; false when the note being left could not
    /// be stored, the store failed or the editor could not show `text`
    /// (reported).
    bool AddNote(const wxTreeItemId& parent, int position, const wxString& name,
                 const wxString& text);

private:
    /// The selected item when it is a note (never the hidden root).
    wxTreeItemId SelectedNoteItem() const;
    /// Takes a note the store has deleted out of the tree and shows the next
    /// one, or a fresh note when the store has none left.
    void RemoveDeletedNote(int noteId);
    /// Saves the note being edited and returns the selected note, when a
    /// command may change it (`changesOrder`: and its level's order).
    wxTreeItemId NoteToChange(bool changesOrder);
    /// Moves the branch of `neighbour` to the place after `after` and keeps
    /// the selected note in view.
    void MoveNeighbour(const wxTreeItemId& neighbour, const wxTreeItemId& after);

public:
    // The database (MainFrameDatabase.cpp).
    /// Opens the session's database with `password` (empty: none) and fills
    /// the tree; a database that does not open is handed to the password
    /// prompt. False when the open database stays open because the note on
    /// show could not be stored (see CloseDatabase).
    bool OpenDatabase(const wxString& password);
    /// The password prompt's OK: opens the database with `password`, or
    /// shows the prompt again when the open database stays open. The prompt
    /// may be gone when this returns.
    void UnlockDatabase(const wxString& password);
    /// Saves the note, closes the store and empties the editor and the tree.
    /// A note that cannot be stored closes nothing: its text stays on show,
    /// the store has told the user why, and the result is false.
    [[nodiscard]] bool CloseDatabase();
    /// Makes `path` the session's database: the single-instance lock and the
    /// hand-over socket move to it, the old path heads the recent list, the
    /// new one is stored in the settings and opened. Refused, with a message,
    /// when another running instance has `path` open or the file is one that
    /// may not be opened (see JudgeDatabaseFile); stopped when the note on
    /// show cannot be stored. A refused or stopped switch changes nothing.
    void SwitchDatabase(const wxString& path);
    /// The database file chooser for a switch, under the modal-dialog guard:
    /// a path other than the open one, or empty.
    wxString ChooseOtherDatabase(wxWindow* parent);
    /// Shows a pending password prompt in place of the window (which stays
    /// hidden); false when no prompt is pending.
    bool ShowPendingPasswordPrompt();

    // Pieces of the window that come with their own commands; until they do,
    // these hooks leave the window without them (see each definition).
    /// Menu bar, tree context menu and toolbar with its pane (MainFrameMenus.cpp).
    void CreateMenuAndToolbar();
    /// The search panel and its pane (MainFrameSearch.cpp).
    void CreateSearchPanel();
    /// The search pane takes the height of its row wrapped at its width.
    void FitSearchPanelHeight();
    /// The window's minimum height leaves room for the search rows as they
    /// are now and a few lines of the editor: at the start and when the
    /// search panel is opened or closed.
    void KeepRoomForSearchRows();
    /// The width the search row needs in one line.
    int SearchRowWidth();
    // Tray and hot key (MainFrameTray.cpp, MainFrameVisibility.cpp).
    /// Hides the window to the tray (Esc); where nothing could bring a hidden
    /// window back, it is minimized instead.
    void HideToTray();
    /// True when a hidden window can be brought back: by the tray icon, or by
    /// the hot key when the user wants no tray icon.
    bool CanHideToTray() const;
    /// Hides the window when it is in front, else shows it (hot key, tray click).
    void ToggleMainWindow();
    /// A notification area took the tray icon in or let it go: a window
    /// minimized for want of one goes to the tray, and one hidden in a tray
    /// that went is brought within reach.
    void OnTrayChanged();
    /// True when the hot key is to be ignored while program `name` (file
    /// name without ".exe") is in front.
    bool IsAppFiltered(const wxString& name) const;
    /// Registers the system-wide hot key from the settings; false when the
    /// system refused it (the error is logged).
    bool RegisterMainHotKey(long modifiers, long virtualKey);
    /// Releases the system-wide hot key.
    void UnregisterMainHotKey();
    /// Reads the applications in whose foreground the hot key does nothing.
    void LoadAppFilter();
    /// Creates (show) or removes the tray icon; checkConfig honours the setting.
    void ShowTrayIcon(bool show, bool checkConfig);
    /// The database did not open: lock the window and ask for its password.
    void PromptForDatabasePassword();
    /// A password prompt waits to be shown in place of the window.
    bool IsPasswordPromptPending() const;

    // Operations the commands share; each is defined with its concern.
    /// Fills the Switch Database submenu from the recent list (MainFrameDatabase.cpp).
    void FillRecentDatabasesMenu();
    /// Asks for the password of an encrypted database again; false when the
    /// user did not give the right one (MainFrameDatabase.cpp).
    bool CheckDatabasePassword();
    /// Fills `menu` with the snippets of insert.cfg (MainFrameInsert.cpp).
    void FillInsertMenu(wxMenu* menu);
    /// Appends `text` to the selected note as typed text and stores it;
    /// false (nothing appended) when no editable note is shown or the editor
    /// cannot take `text` whole (MainFrameNotes.cpp).
    bool AppendNoteText(const wxString& text);

    // Command handlers, one block per concern; the event table in
    // MainFrame.cpp connects them.
    // Menus, toolbar and simple commands (MainFrameMenus.cpp).
    void OnCutClick(wxCommandEvent& event);
    void OnCopyClick(wxCommandEvent& event);
    void OnPasteClick(wxCommandEvent& event);
    void OnCutUpdateUI(wxUpdateUIEvent& event);
    void OnCopyUpdateUI(wxUpdateUIEvent& event);
    void OnPasteUpdateUI(wxUpdateUIEvent& event);
    void OnAlwaysOnTopClick(wxCommandEvent& event);
    void OnWordWrapClick(wxCommandEvent& event);
    void OnStructureUpdateUI(wxUpdateUIEvent& event);
    void OnNoteSelectedUpdateUI(wxUpdateUIEvent& event);
    void OnMoveUpUpdateUI(wxUpdateUIEvent& event);
    void OnMoveDownUpdateUI(wxUpdateUIEvent& event);
    void OnTextSelectedUpdateUI(wxUpdateUIEvent& event);

    // Visibility, hot key, quitting and the tray (MainFrameTray.cpp,
    // MainFrameVisibility.cpp, MainFrameQuit.cpp).
    void OnQuitRequest(wxCommandEvent& event);
    void OnIconize(wxIconizeEvent& event);
    void OnMinimizeToTrayClick(wxCommandEvent& event);
    void OnExitClick(wxCommandEvent& event);
    void OnHotKey(wxCommandEvent& event);

    // Opening, locking and switching databases (MainFrameDatabase.cpp).
    void OnLockDatabaseClick(wxCommandEvent& event);
    void OnSwitchDatabaseClick(wxCommandEvent& event);
    void OnRecentDatabaseClick(wxCommandEvent& event);

    // Setting the database password (MainFramePassword.cpp).
    void OnSetPasswordClick(wxCommandEvent& event);

    // Note commands (MainFrameNotes.cpp).
    void OnNewNoteClick(wxCommandEvent& event);
    void OnRenameNoteClick(wxCommandEvent& event);
    void OnMoveUPClick(wxCommandEvent& event);
    void OnMoveDownClick(wxCommandEvent& event);
    void OnDeleteNoteClick(wxCommandEvent& event);
    void OnSortNotesClick(wxCommandEvent& event);

    // Find and replace in the note (MainFrameFind.cpp).
    void OnFindClick(wxCommandEvent& event);
    void OnFindNextClick(wxCommandEvent& event);
    void OnReplaceClick(wxCommandEvent& event);
    void OnFindDialogFind(wxFindDialogEvent& event);
    void OnFindDialogClose(wxFindDialogEvent& event);
    void OnFindDialogReplace(wxFindDialogEvent& event);
    void OnFindDialogReplaceAll(wxFindDialogEvent& event);
    /// Searches the editor's text after `downStart` (down) or before `upEnd`
    /// (up), ignoring case unless `matchCase`, and selects the match.
    bool FindInText(const wxString& term, long upEnd, long downStart, bool down, bool matchCase);
    /// One search with the dialog's settings; wraps once unless `wrapped`.
    bool FindNext(bool wrapped);
    /// Replaces the selection when it is the find text, then searches on.
    bool ReplaceOne();

    /// Find text, replace text and flags, kept for the program's run.
    wxFindReplaceData findReplaceData{wxFR_DOWN};
    /// The one find dialog (null when none); the frame is its parent.
    wxFindReplaceDialog* findDialog = nullptr;
    bool isReplaceDialog = false;

    // Global search and the tree filter (MainFrameSearch.cpp).
    void OnGlobalFindClick(wxCommandEvent& event);
    void OnGlobalSearchNextClick(wxCommandEvent& event);
    void OnGlobalSearchPrevClick(wxCommandEvent& event);
    void OnGlobalSearchCancel(wxCommandEvent& event);
    void OnGlobalSearchChanged(wxCommandEvent& event);
    void OnFilterTreeClick(wxCommandEvent& event);
    void OnPaneClose(wxAuiManagerEvent& event);
    /// Fills the tree with the notes that contain `term` (and their
    /// ancestors), or brings the whole tree back when `term` is empty.
    void FilterTree(const wxString& term, bool forward);

    /// Note ids (0: none) of the note in whose text the last global hit was
    /// selected and of the note whose title was the last hit; ids, since the
    /// tree may be rebuilt between two steps.
    int lastTitleHitItem = 0;
    int lastTextHitItem = 0;

    // Backup and restore (MainFrameBackup.cpp).
    void OnBackupNowClick(wxCommandEvent& event);
    void OnRestoreClick(wxCommandEvent& event);
    void OnOpenBackupFolderClick(wxCommandEvent& event);
    /// The longest period of the scheduled backup, in days: what the Backup
    /// page lets the user type and what the maintenance tick honours.
    static constexpr long kLongestBackupPeriod = 30;
    /// Stores the note on show, then copies the database file into the
    /// backup folder under BackupFileName; true when the copy was written.
    /// A note that cannot be stored stops it: nothing is copied, false.
    /// `showMessage`: tell the user on success.
    bool BackupDatabaseFile(bool showMessage);
    /// /Options/Backup/Path (default: "backup" beside the database) with a
    /// trailing separator.
    static wxString BackupFolder();
    /// Creates the backup folder when missing and opens it in the file manager.
    static void OpenBackupFolder();
    /// The name of a backup of `dbPath` made at `time` in `folder`: base name,
    /// " backup ", "%Y-%m-%d %H-%M", ".", extension; a name that is taken
    /// gets " (2)", " (3)", ... before the dot, so no backup is overwritten.
    static wxString BackupFileName(const wxString& folder, const wxString& dbPath,
                                   const wxDateTime& time);
    /// True when `fileName` (no folder) is a name BackupFileName gives for
    /// `dbPath`; `age` then gets a key that sorts that database's backups
    /// from the oldest to the newest (time, then copy number).
    static bool IsBackupFileName(const wxString& fileName, const wxString& dbPath,
                                 wxString& age);
    /// Replaces the database file with a copy of `source` proven a whole
    /// note database (an encrypted one that the database's password does not
    /// open is asked for its own), and reopens it. The file is replaced only
    /// while SQLite's write lock is held on it; `backupFirst` makes the
    /// backup under that lock. On failure the database is left as it was
    /// (and open), the reason and then `failureText` go to the error log as
    /// one error, and the result is false.
    bool ReplaceDatabaseFile(const wxString& source, const wxString& failureText,
                             bool backupFirst = false);
    /// A copy of the open database (or, with no store open, of its file)
    /// staged beside `target` as SQLite allows it to be copied, every level
    /// dense; null with `error` when it could not be made (empty when the
    /// store said why; a lock met by background work is noted as such).
    std::unique_ptr<Platform::StagedFile> StageDatabaseCopy(const wxString& target, int mode,
                                                            wxString& error);
    /// A message box run with isModalDialogShown set; wxMessageBox's result.
    int ShowMessageBox(const wxString& text, const wxString& caption, long style,
                       wxWindow* parent);

    // Synchronization push and pull (MainFrameSync.cpp).
    void OnSyncPushClick(wxCommandEvent& event);
    void OnSyncPullClick(wxCommandEvent& event);

    // The maintenance timer and the update check (MainFrameMaintenance.cpp).
    void OnTimer(wxTimerEvent& event);
    void OnCheckForUpdatesClick(wxCommandEvent& event);
    /// Starts an update check in the background; the outcome is shown when
    /// the answer is there, silently when automatic. While one runs no other
    /// starts: a user's request makes the running one report to them.
    void StartUpdateCheck(bool automatic);
    /// The update check under way, null when none runs. Shared ownership only
    /// so that this header need not know the class.
    std::shared_ptr<CCheckForUpdates> updateCheck;
    /// Whether the running check keeps an up-to-date answer to itself.
    bool updateCheckSilent = false;

    // Text export (MainFrameExport.cpp).
    void OnExportClick(wxCommandEvent& event);

    // The options dialog (MainFrameOptionsDialog.cpp).
    void OnOptionsClick(wxCommandEvent& event);
    void OnBackupOptionsClick(wxCommandEvent& event);
    void OnSyncOptionsClick(wxCommandEvent& event);

    // The Insert menu (MainFrameInsert.cpp).
    void OnEditInsertMenuClick(wxCommandEvent& event);
    void OnRecreateInsertMenuClick(wxCommandEvent& event);
    /// Writes a snippet item's text, its date macros expanded, at the caret.
    void OnInsertMenuItemClick(wxCommandEvent& event);
    /// Reads the line of `text` at `pos`; when it begins with "Name=" it
    /// starts an entry: `title` is the rest of it and `body` runs to the line
    /// feed before the next line that begins with "Name=". `pos` moves past
    /// what was read (to the next entry's line).
    static bool ParseInsertEntry(const wxString& text, size_t& pos, wxString& title,
                                 wxString& body);
    /// Every entry of the text of an insert.cfg, in its order.
    static std::vector<InsertMenuEntry> ParseInsertEntries(const wxString& text);
    /// The ids of the snippet items whose handler FillInsertMenu connected.
    std::vector<int> insertMenuItemIds;

    // Text tools (MainFrameTextTools.cpp).
    void OnOpenInBrowserClick(wxCommandEvent& event);
    void OnSelectionLengthClick(wxCommandEvent& event);
    void OnMakeLowerClick(wxCommandEvent& event);
    void OnMakeUpperClick(wxCommandEvent& event);

    // Note files (MainFrameNoteFiles.cpp).
    void OnLoadFromFileClick(wxCommandEvent& event);
    void OnSaveToFileClick(wxCommandEvent& event);

    // Printing (MainFramePrint.cpp).
    void OnPrintClick(wxCommandEvent& event);
    void OnPrintPreviewClick(wxCommandEvent& event);
    void OnPageSetupClick(wxCommandEvent& event);
    /// Creates the printing object (kept for the run, with its page setup).
    wxHtmlEasyPrinting* GetHtmlPrinter();
    /// The note text as the HTML page that is printed: markup characters
    /// escaped, line breaks kept, runs of blanks and tabs kept at their width.
    static wxString TextToHtml(const wxString& text);
    struct HtmlPrinterDeleter
    {
        void operator()(wxHtmlEasyPrinting* printer) const;
    };
    std::unique_ptr<wxHtmlEasyPrinting, HtmlPrinterDeleter> htmlPrinter;

    // About box, web pages and clipboard capture (MainFrameAbout.cpp).
    void OnAboutClick(wxCommandEvent& event);
    void OnVisitHomepageClick(wxCommandEvent& event);
    void OnSendFeedbackClick(wxCommandEvent& event);
    void OnSubscribeClick(wxCommandEvent& event);
    void OnFacebookClick(wxCommandEvent& event);
    void OnDonationClick(wxCommandEvent& event);
    void OnCaptureClipboardClick(wxCommandEvent& event);

    // Behaviour switches, kept here and in the settings (options pages change both).
    bool minimizeOnClose = true;
    bool minimizeToTaskBar = false;
    bool hideFindDialogAfterFirstFind = true;
    bool fillNewFromClipboard = true;
    bool allowTabInTextEditor = false;
    bool confirmationNewNote = true;
    bool confirmationExit = true;
    bool confirmationPushPop = true;
    /// Web-search address with "{SelectedText}".
    wxString searchString;

    // Appearance; invalid colours show the toolkit's defaults.
    wxFont noteFont;
    wxFont treeFont;
    wxColour noteBackgroundColour;
    wxColour treeBackgroundColour;
    wxColour noteForegroundColour;
    wxColour treeForegroundColour;
    /// 0 no toolbar, 1 small icons, 2 large icons.
    int toolbarSettings = 2;

    /// The open note store (null before the first opening).
    std::unique_ptr<MyDataProvider> dataProvider;
    /// The pending password prompt, empty when none is pending. Releasing it
    /// destroys the window in idle time, never under its own handlers.
    boost::shared_ptr<PasswordDlg> passwordDlg;
    /// The tree shows search results only.
    bool isSearchResultsMode = false;
    wxAuiManager auiManager;
    wxToolBar* toolBar = nullptr;
    /// Remembers the window's geometry under /Layout/SelDlg/.
    std::unique_ptr<WindowManagerHelper> windowManagerHelper;
    /// Fires 60 s after start, then as the maintenance re-arms it.
    std::unique_ptr<wxTimer> maintenanceTimer;
    /// Create has run the start-up of the window.
    bool isInitialised = false;
    /// True while a command shows a modal dialog or message box.
    bool isModalDialogShown = false;
    bool backupFolderTooBig = false;

    CMyTWTreeCtrl* treeCtrl = nullptr;
    CMyTWTextCtrl* textCtrl = nullptr;
    wxSearchCtrl* searchCtrl = nullptr;
    wxCheckBox* matchCaseCheckBox = nullptr;
    wxCheckBox* filterTreeCheckBox = nullptr;
    wxMenu* insertMenu = nullptr;
    wxMenu* switchDatabaseMenu = nullptr;

    /// While set, the tree's selection events neither store nor load notes.
    bool ignoreTreeSelection = false;
    bool searchTermChanged = false;
    bool isSearchActive = false;
    /// Hot-key exclusion list in its matching form ("*name*name*").
    wxString appFilter;
    /// Registers the system-wide hot key (id ID_HOTKEY_MAIN) on this window.
    MyHotKeyHandler hotKeyHandler;
    /// The tray icon; null while it is switched off.
    std::unique_ptr<CTrayIcon> trayIcon;
    /// The active X window when the pointer last passed over the tray icon.
    unsigned long foregroundAtTrayMove = 0;
    /// Times the window was shown (/Stat/Uses).
    long usesCount = 0;
    std::unique_ptr<wxMenu> treePopupMenu;

    /// Note id of the Ctrl+Tab target (0: none); looked up when used, since
    /// the tree may have been rebuilt or the note deleted meanwhile.
    int previousNote = 0;
    /// Millisecond clock at the last tree selection change.
    wxLongLong lastSelectionChangeTime = 0;

    // Window ids of the frame.
    static constexpr int kFrameId = ID_MAIN_FRAME;
    /// The smallest the window may be, with the search panel hidden.
    static constexpr int kMinimumWidth = 450;
    static constexpr int kMinimumHeight = 350;
    static constexpr int kMaintenanceTimerId = ID_MAINTENANCE_TIMER;
    static constexpr int kTreeId = ID_NOTES_TREE;
    static constexpr int kSearchPanelId = ID_SEARCH_PANEL;
    static constexpr int kEditorId = ID_NOTE_EDITOR;
    static constexpr int kWordWrapMenuId = ID_WORD_WRAP;
    static constexpr int kAlwaysOnTopMenuId = ID_ALWAYS_ON_TOP;

private:
    void Init();
    void CreateControls();
    void InitDialog() override;
    void SetIconFromResources();

    void OnClose(wxCloseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnTreeSelChanging(wxTreeEvent& event);
    void OnTreeSelChanged(wxTreeEvent& event);
    void OnTreeItemMenu(wxTreeEvent& event);
    void OnReloadNoteClick(wxCommandEvent& event);

    // Jobs of the maintenance timer (MainFrameMaintenance.cpp); `now` is the tick's time.
    void RunScheduledBackup(const wxDateTime& now);
    void RunCompaction(const wxDateTime& now);
    void RunBackupFolderSizeCheck(const wxDateTime& now);
    /// A job found the database locked: the next tick comes in minutes.
    void PutOffMaintenance();

    // Backup and restore (MainFrameBackup.cpp).
    /// Takes SQLite's write lock on the open database, makes the backup when
    /// asked, empties its log, puts the staged copy in place and reopens;
    /// false (the lock given back, the database as it was, `reason` said or
    /// logged) when any of it fails.
    bool ReplaceUnderWriteLock(StagedDatabaseCopy& copy, bool backupFirst, wxString& reason);
    /// Asks for the password of `file` (StagedDatabaseCopy::PasswordQuestion).
    bool AskFilePassword(const wxString& file, bool again, wxString& password);

    /// Tab and Shift+Tab: from the editor to the tree, from elsewhere to the editor.
    void SwitchFocus(wxWindow* source);
    /// Opens the tree's context menu for its focused item, as the Menu key
    /// does; for the keys the desktop uses besides that one (Shift+F10).
    void OpenTreeItemMenuFromKeyboard();

    // Quitting (MainFrameQuit.cpp).
    /// Waits for the moment when no dialog, menu or drag of the frame runs any
    /// more, then ends the frame.
    void OnQuitTimer(wxTimerEvent& event);
    void FinishQuit();
    /// The last save waits a moment for a lock, not the whole busy time.
    void ShortenLockWait();
    /// Shows what went to the error log now, as a modal box.
    void ShowLoggedErrors();
    /// The note could not be stored at a quit (`failure` says why): true
    /// when the user wants to quit all the same, its text kept in a file.
    bool AskToQuitKeepingText(const wxString& failure);
    bool quitting = false;
    bool forcedQuit = false;

    // Texts kept at quits that could not store them (MainFrameKeptText.cpp).
    /// Writes the editor's unsaved text to a new file of the database's own,
    /// beside it where it can (encrypted with its key when it has a
    /// password), for the next start; false when no file could be written.
    bool KeepUnsavedText();
    /// Once the database is open: tells the user where the texts kept for it
    /// at earlier quits are (once each), and offers the encrypted ones its
    /// key opens back as notes.
    void ReportKeptTexts();
    /// Offers back the database's encrypted kept texts (in `places`) that
    /// its key opens; gives the ones it does not open, to be named.
    wxArrayString OfferEncryptedKeptTexts(const KeptTextPlaces& places);
    /// The encrypted kept texts that the database's key opens now.
    std::vector<KeptTextFile::Content> ReadKeptTexts();
    /// After a change of the database's password: `texts`, read before it,
    /// are kept under the new password, or, once it has none, as a plain
    /// database's kept text; a file that cannot follow is named to the user.
    void KeepTextsUnderNewPassword(const std::vector<KeptTextFile::Content>& texts);
    /// Encrypted kept texts the user put off in this run.
    wxArrayString declinedKeptTexts;
    /// The user chose to quit although the note could not be stored.
    bool keepTextAtQuit = false;
    std::unique_ptr<wxTimer> quitTimer;

    // Visibility (MainFrameVisibility.cpp).
    /// A modal dialog or message box is open: no hiding, no quitting
    /// without force.
    bool ModalDialogIsOpen() const;
    /// Asks about a backup folder the maintenance found too big.
    void AskAboutBackupFolderSize();
    /// Asks, from the main loop and one after another, the questions that
    /// wait for an opened database (the kept texts) and for the shown window
    /// (the backup folder's size).
    void AskWaitingQuestions();
    /// The kept texts are to be reported at the next AskWaitingQuestions.
    bool keptTextsDue = false;
    /// AskWaitingQuestions is asking: a call from its boxes' loops leaves
    /// what is due to it.
    bool askingWaitingQuestions = false;
    /// Minimized at start or by Esc because no tray icon could take it.
    bool iconizedForLackOfTray = false;

    // Menus (MainFrameMenus.cpp).
    void CreateToolbar();
    /// The note editor has the keyboard focus.
    bool EditorHasFocus() const;
    /// Runs the menu command of an accelerator pressed in any pane, before the
    /// pane uses the key itself; keeps the panes from a layout at no size.
    std::unique_ptr<wxEventFilter> eventFilter;
    /// Enables the editor for an item that may be edited; `loaded` is false
    /// when its text could not be read.
    void SetEditorEditable(const wxTreeItemId& item, bool loaded);

    // The database (MainFrameDatabase.cpp).
    /// What may be done with a database file, as far as looking at it tells.
    enum class FileVerdict
    {
        Refused,       ///< a text file, or a database of another program the user keeps as it is
        NeedsPassword, ///< encrypted, or nothing to be told from it: the prompt asks
        Openable,      ///< a note database, a new one, or one the user lets us add notes to
    };
    /// Looks at `path` without changing it; tells the user why a file is
    /// refused, and asks before a database of another program gets the notes
    /// table.
    FileVerdict JudgeDatabaseFile(const wxString& path, const wxString& password);
    /// OpenDatabase for a file that JudgeDatabaseFile has judged already.
    bool OpenJudgedDatabase(const wxString& password, FileVerdict verdict);
    /// Runs a message box under the modal-dialog guard; its answer.
    int AskUser(const wxString& message, long style);

    // Find, replace and the global search (MainFrameFind.cpp, MainFrameSearch.cpp).
    /// A message box of the find and search commands, under the modal guard.
    void ShowSearchMessage(const wxString& text, const wxString& caption, long style,
                           wxWindow* parent);
    /// Next (forward) or Previous of the global search.
    void GlobalSearchStep(bool forward);
    /// FilterTree's two ends: the whole tree back with note `id` selected,
    /// or the hits of `term` with `id` selected when it is among them.
    void RestoreFullTree(int id);
    void ShowSearchResults(const wxString& term, int id, bool forward);

    /// Shows that a command waits for another program's lock, and keeps the
    /// windows answering meanwhile. Last: it goes before the store does.
    LockWaitNotice lockWaitNotice{*this};

    wxDECLARE_CLASS(MainFrame);
    wxDECLARE_EVENT_TABLE();
};

/// The one main window of the program.
extern MainFrame* theMainFrame;
