// Lets a multi-line text control show very long lines without handing the
// text view one paragraph of megabytes (which it lays out in one piece: about
// 110 bytes and 3 microseconds per character). Such lines are shown in
// pieces: the view holds an extra line feed between the pieces, a "soft
// break" that is marked invisible. The text of the control is the visible
// text, so soft breaks never reach a caller, the clipboard or the store;
// these functions translate positions and lines between the text and the
// view's buffer. A control without soft breaks is left entirely to the
// toolkit.
#pragma once

#include <wx/string.h>

class wxTextCtrl;

namespace Platform
{
/// Lines longer than this are shown in pieces.
constexpr long kLongLine = 10000;
/// About how long a piece is.
constexpr long kPieceLength = 5000;

/// True when `text` has a line that is shown in pieces.
bool NeedsSoftBreaks(const wxString& text);
/// Replaces the whole buffer of the control's view by `text`, with soft
/// breaks in its long lines; false when the control has no text view.
bool SetTextWithSoftBreaks(wxTextCtrl& ctrl, const wxString& text);

/// True when the view holds soft breaks now.
bool HasSoftBreaks(wxTextCtrl& ctrl);

/// A position of the text (-1: its end) as an offset in the view's buffer,
/// and back. A position at a soft break is placed before it.
long ToBufferOffset(wxTextCtrl& ctrl, long position);
long ToTextPosition(wxTextCtrl& ctrl, long bufferOffset);

/// The selection (or the caret, twice) in positions of the text, the
/// smaller first.
void SelectionRange(wxTextCtrl& ctrl, long* from, long* to);

/// The text between two positions of the text.
wxString TextRange(wxTextCtrl& ctrl, long from, long to);
/// The whole text (without soft breaks).
wxString WholeText(wxTextCtrl& ctrl);
/// Number of lines of the text (soft breaks end none).
long TextLineCount(wxTextCtrl& ctrl);
/// Position of the start of text line `line`; -1 past the last line.
long TextLineStart(wxTextCtrl& ctrl, long line);
/// Text line of `position` (-1 when out of range).
long TextLineOf(wxTextCtrl& ctrl, long position);
/// The text of line `line` without its line feed.
wxString TextLine(wxTextCtrl& ctrl, long line);
} // namespace Platform
