// Keeps the only column of a report list as wide as the list, so that no
// horizontal scroll bar appears; used by the restore dialog and the
// applications filter page.
#pragma once

class wxListCtrl;
class wxSizeEvent;

/// The size handler: column 0 gets the client width minus a vertical scroll
/// bar's width minus 6. Passes the event on to the list.
void AutoSizeListColumn(wxSizeEvent& event);
/// Connects AutoSizeListColumn to `list`'s size events.
void AttachAutoSizeListColumn(wxListCtrl* list);
