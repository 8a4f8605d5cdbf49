// The window and command ids of the main window, its menus, toolbar and
// panes. Stock ids (wxID_CUT, wxID_EXIT, ...) are used where the toolkit has
// one; everything else is here, so that no handler or table uses a bare number.
#pragma once

#include <wx/defs.h>

enum MainFrameId : int
{
    ID_HOTKEY_MAIN = 1,             ///< the system-wide hot key
    ID_MAIN_FRAME = 10000,          ///< the frame itself
    ID_QUIT_REQUEST = 10001,        ///< posted to the frame: quit without asking
    ID_TOOLBAR = 10002,
    ID_MAINTENANCE_TIMER = 10003,
    ID_ALWAYS_ON_TOP = 10005,
    ID_SEND_FEEDBACK = 10006,
    ID_SUBSCRIBE = 10007,
    ID_CHECK_FOR_UPDATES = 10008,
    ID_MINIMIZE_TO_TRAY = 10009,
    ID_SET_PASSWORD = 10010,
    ID_LOCK_DATABASE = 10011,
    ID_EXPORT = 10012,
    ID_RESTORE = 10013,
    ID_BACKUP_NOW = 10014,
    ID_BACKUP_OPTIONS = 10015,
    ID_OPEN_BACKUP_FOLDER = 10016,
    ID_SYNC_PUSH = 10017,
    ID_SYNC_PULL = 10018,
    ID_SYNC_OPTIONS = 10019,
    ID_GLOBAL_FIND = 10020,
    ID_FIND_NEXT = 10021,
    ID_NEW_NOTE = 10022,
    ID_NEW_CHILD_NOTE = 10023,
    ID_SORT_NOTES = 10024,
    ID_RENAME_NOTE = 10025,
    ID_DELETE_NOTE = 10026,
    ID_RELOAD_NOTE = 10027,
    ID_CAPTURE_CLIPBOARD = 10028,
    ID_WORD_WRAP = 10029,
    ID_FACEBOOK = 10030,
    ID_DONATION = 10031,
    ID_MOVE_UP = 10032,
    ID_MOVE_DOWN = 10033,
    ID_OPEN_IN_BROWSER = 10034,
    ID_NOTES_TREE = 10036,
    ID_SEARCH_PANEL = 10037,
    ID_SEARCH_PREV = 10038,
    ID_SEARCH_NEXT = 10039,
    ID_SEARCH_BOX = 10040,
    ID_SEARCH_MATCH_CASE = 10041,
    ID_SEARCH_FILTER_TREE = 10042,
    ID_NOTE_EDITOR = 10043,
    ID_EDIT_INSERT_MENU = 10044,
    ID_RECREATE_INSERT_MENU = 10045,
    ID_SELECTION_LENGTH = 10046,
    ID_MAKE_LOWER = 10047,
    ID_MAKE_UPPER = 10048,
    ID_SWITCH_DATABASE = 10049,
    ID_RECENT_DATABASE_FIRST = 10050, ///< the recent-databases items, 10050..10054
    ID_RECENT_DATABASE_LAST = 10054,
};
