// Reads and sets the vertical scroll position of a multi-line text control in
// whole lines, on the text view beneath it.
#pragma once

class wxString;
class wxTextCtrl;

namespace Platform
{
/// The 0-based index of the text line at the top of the visible area; 0 when
/// the control is no multi-line text view.
int FirstVisibleLine(wxTextCtrl& ctrl);
/// Replaces the whole text in one step, caret and view at the start,
/// scrolling nowhere else later; false when `ctrl` is no multi-line text
/// view. (The control must not swap its view's buffer when frozen.)
bool ReplaceText(wxTextCtrl& ctrl, const wxString& text);
/// Puts the view at the start of the text, as a newly set text should be
/// (the view would otherwise keep the old text's position until its layout).
void ScrollToTop(wxTextCtrl& ctrl);
/// Scrolls by `lines` text lines (relative to FirstVisibleLine, clamped to the
/// text) and by `chars` average character widths horizontally. Right after
/// the text was replaced the vertical scroll waits for the view's layout;
/// FirstVisibleLine reports its target meanwhile.
void ScrollLines(wxTextCtrl& ctrl, int lines, int chars);
/// True while a scroll of ScrollLines, ShowPosition or ScrollToTop waits for
/// the view's layout.
bool IsScrollPending(wxTextCtrl& ctrl);
/// Scrolls as little as needed to show the character at `position`, also
/// right after the text was replaced.
void ShowPosition(wxTextCtrl& ctrl, long position);
} // namespace Platform
