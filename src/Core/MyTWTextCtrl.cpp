#include "Core/MyTWTextCtrl.h"

#include "Platform/Launcher.h"
#include "Platform/SoftBreaks.h"
#include "Platform/TextViewScroll.h"
#include "Utility/begutils.h"

#include <wx/uri.h>

#include <algorithm>

namespace
{
const int kUrlTimerId = 0;
}

wxIMPLEMENT_CLASS(CMyTWTextCtrl, wxTextCtrl);

wxBEGIN_EVENT_TABLE(CMyTWTextCtrl, wxTextCtrl)
    EVT_KEY_DOWN(CMyTWTextCtrl::OnKeyDown)
    EVT_KEY_UP(CMyTWTextCtrl::SkipEvent)
    EVT_LEFT_DOWN(CMyTWTextCtrl::OnLeftDown)
    EVT_TIMER(kUrlTimerId, CMyTWTextCtrl::OnUrlTimer)
wxEND_EVENT_TABLE()

CMyTWTextCtrl::CMyTWTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                             const wxPoint& pos, const wxSize& size, long style,
                             const wxValidator& validator, const wxString& name)
    : urlTimer(this, kUrlTimerId)
{
    Create(parent, id, value, pos, size, style, validator, name);
}

// A pending address is dropped with the control: nothing opens afterwards.
CMyTWTextCtrl::~CMyTWTextCtrl() { urlTimer.Stop(); }

bool CMyTWTextCtrl::SetFont(const wxFont& font)
{
    // The widget's font is the text's font. The toolkit's text control would
    // also insert the whole text again to give it a default style, which a
    // plain text has no use for; it would mark the text modified and move
    // caret and view.
    return wxControl::SetFont(font);
}

void CMyTWTextCtrl::DoSetValue(const wxString& value, int flags)
{
    // The toolkit's own way compares the old text, replaces it piecewise and
    // scrolls to the caret once the new text is laid out, which would undo
    // a scroll position restored meanwhile.
    {
        EventsSuppressor noEvents(this, !(flags & SetValue_SendEvent));
        if (!Platform::ReplaceText(*this, value))
            wxTextCtrl::DoSetValue(value, flags);
    }
    DiscardEdits(); // a text set by the program is not an edit
}

bool CMyTWTextCtrl::SetValueWhole(const wxString& text)
{
    if (!BegUtils::IsShowableText(text))
        return false;
    const wxString old = GetValue();
    const bool modified = IsModified();
    SetValue(text);
    if (GetValue() == text)
        return true;
    ChangeValue(old);
    if (modified)
        MarkDirty();
    return false;
}

bool CMyTWTextCtrl::WriteTextWhole(const wxString& text)
{
    if (!BegUtils::IsShowableText(text))
        return false;
    long from = 0, to = 0;
    GetSelection(&from, &to);
    return InsertWhole(from, to, text, [&] { WriteText(text); });
}

bool CMyTWTextCtrl::AppendTextWhole(const wxString& text)
{
    if (!BegUtils::IsShowableText(text))
        return false;
    const long end = GetLastPosition();
    return InsertWhole(end, end, text, [&] { AppendText(text); });
}

bool CMyTWTextCtrl::InsertWhole(long from, long to, const wxString& text,
                                const std::function<void()>& insert)
{
    const wxString replaced = GetRange(from, to);
    const long kept = GetLastPosition() - (to - from);
    const bool modified = IsModified();
    insert();
    const long taken = std::max(0L, GetLastPosition() - kept);
    if (taken == static_cast<long>(text.length()) && GetRange(from, from + taken) == text)
        return true;
    Remove(from, from + taken);
    SetInsertionPoint(from);
    WriteText(replaced);
    SetSelection(from, to);
    if (!modified)
        DiscardEdits();
    return false;
}

// Freezing only holds back drawing. The toolkit's text control would give
// its view a stand-in buffer meanwhile, and a view given its buffer back
// while it is still laying out a long text never lays out some of its lines.
void CMyTWTextCtrl::DoFreeze() { wxControl::DoFreeze(); }

void CMyTWTextCtrl::DoThaw() { wxControl::DoThaw(); }

void CMyTWTextCtrl::ShowPosition(long pos)
{
    Platform::ShowPosition(*this, InPieces() ? Platform::ToBufferOffset(*this, pos) : pos);
}

// ---------------------------------------------------------------------------
// The text, not the pieces a long line is shown in. Without pieces every
// call is the toolkit's own (apart from GetRange, which reads only the range).

bool CMyTWTextCtrl::InPieces() const { return Platform::HasSoftBreaks(Self()); }

wxString CMyTWTextCtrl::DoGetValue() const
{
    return InPieces() ? Platform::WholeText(Self()) : wxTextCtrl::DoGetValue();
}

wxString CMyTWTextCtrl::GetRange(long from, long to) const
{
    // The toolkit's form copies the whole text for any range.
    if (from < 0 || from >= to || to > GetLastPosition())
        return wxString();
    return Platform::TextRange(Self(), from, to);
}

int CMyTWTextCtrl::GetLineLength(long lineNo) const
{
    if (!InPieces())
        return wxTextCtrl::GetLineLength(lineNo);
    return Platform::TextLineStart(Self(), lineNo) < 0
               ? -1
               : static_cast<int>(Platform::TextLine(Self(), lineNo).length());
}

wxString CMyTWTextCtrl::GetLineText(long lineNo) const
{
    return InPieces() ? Platform::TextLine(Self(), lineNo) : wxTextCtrl::GetLineText(lineNo);
}

int CMyTWTextCtrl::GetNumberOfLines() const
{
    return InPieces() ? static_cast<int>(Platform::TextLineCount(Self()))
                      : wxTextCtrl::GetNumberOfLines();
}

bool CMyTWTextCtrl::IsEmpty() const { return GetLastPosition() == 0; }

void CMyTWTextCtrl::GetSelection(long* from, long* to) const
{
    // Not through the toolkit's form, which asks GetInsertionPoint (already
    // a text position) when nothing is selected.
    if (InPieces())
        Platform::SelectionRange(Self(), from, to);
    else
        wxTextCtrl::GetSelection(from, to);
}

void CMyTWTextCtrl::SetSelection(long from, long to)
{
    if (!InPieces())
        return wxTextCtrl::SetSelection(from, to);
    if (from == -1 && to == -1) // everything: the toolkit's form counts the text, not the view
        return wxTextCtrl::SetSelection(0, Platform::ToBufferOffset(*this, -1));
    wxTextCtrl::SetSelection(Platform::ToBufferOffset(*this, from),
                             Platform::ToBufferOffset(*this, to));
}

void CMyTWTextCtrl::SetInsertionPoint(long pos)
{
    wxTextCtrl::SetInsertionPoint(InPieces() ? Platform::ToBufferOffset(*this, pos) : pos);
}

long CMyTWTextCtrl::GetInsertionPoint() const
{
    const long offset = wxTextCtrl::GetInsertionPoint();
    return InPieces() ? Platform::ToTextPosition(Self(), offset) : offset;
}

wxTextPos CMyTWTextCtrl::GetLastPosition() const
{
    const wxTextPos last = wxTextCtrl::GetLastPosition();
    return InPieces() ? Platform::ToTextPosition(Self(), last) : last;
}

long CMyTWTextCtrl::XYToPosition(long x, long y) const
{
    if (!InPieces())
        return wxTextCtrl::XYToPosition(x, y);
    const long start = Platform::TextLineStart(Self(), y);
    if (start < 0 || x < 0 || x > GetLineLength(y))
        return -1;
    return start + x;
}

bool CMyTWTextCtrl::PositionToXY(long pos, long* x, long* y) const
{
    if (!InPieces())
        return wxTextCtrl::PositionToXY(pos, x, y);
    if (pos < 0 || pos > GetLastPosition())
        return false;
    const long line = Platform::TextLineOf(Self(), pos);
    if (x)
        *x = pos - Platform::TextLineStart(Self(), line);
    if (y)
        *y = line;
    return true;
}

void CMyTWTextCtrl::Remove(long from, long to)
{
    if (!InPieces())
        return wxTextCtrl::Remove(from, to);
    wxTextCtrl::Remove(Platform::ToBufferOffset(*this, from), Platform::ToBufferOffset(*this, to));
}

wxTextCtrlHitTestResult CMyTWTextCtrl::HitTest(const wxPoint& pt, long* pos) const
{
    const wxTextCtrlHitTestResult result = wxTextCtrl::HitTest(pt, pos);
    if (pos && InPieces())
        *pos = Platform::ToTextPosition(Self(), *pos);
    return result;
}

wxPoint CMyTWTextCtrl::DoPositionToCoords(long pos) const
{
    return wxTextCtrl::DoPositionToCoords(InPieces() ? Platform::ToBufferOffset(Self(), pos) : pos);
}

int CMyTWTextCtrl::GetFirstVisibleLine() const
{
    return Platform::FirstVisibleLine(const_cast<CMyTWTextCtrl&>(*this));
}

void CMyTWTextCtrl::LineScroll(int lines, int chars) { Platform::ScrollLines(*this, lines, chars); }

bool CMyTWTextCtrl::IsScrollPending() const
{
    return Platform::IsScrollPending(const_cast<CMyTWTextCtrl&>(*this));
}

wxString CMyTWTextCtrl::AddressAt(const wxString& text, long pos)
{
    const long length = static_cast<long>(text.length());
    if (pos < 0 || pos > length)
        return wxString();
    const long leftStart = std::max(0L, pos - kAddressReach);
    wxString left = text.Mid(leftStart, pos - leftStart);
    wxString right = text.Mid(pos, kAddressReach);
    for (const wxChar separator : {wxChar(' '), wxChar('\n'), wxChar('\t')}) {
        const int last = left.Find(separator, true);
        if (last != wxNOT_FOUND)
            left.erase(0, last + 1);
        const int first = right.Find(separator);
        if (first != wxNOT_FOUND)
            right.erase(first);
    }
    if (left.empty() || right.empty())
        return wxString();
    const wxString candidate = left + right;
    wxURI uri;
    // A scheme of one letter is a drive ("C:\..."), not an address.
    if (!uri.Create(candidate) || !uri.HasScheme() || uri.GetScheme().length() < 2)
        return wxString();
    return candidate;
}

void CMyTWTextCtrl::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'A') {
        SetSelection(-1, -1);
        return;
    }
    event.Skip();
}

void CMyTWTextCtrl::SkipEvent(wxKeyEvent& event) { event.Skip(); }

void CMyTWTextCtrl::OnLeftDown(wxMouseEvent& event)
{
    event.Skip(); // the click still places the caret
    if (event.GetModifiers() != wxMOD_CONTROL || urlTimer.IsRunning())
        return;
    long pos = 0;
    if (HitTest(event.GetPosition(), &pos) == wxTE_HT_UNKNOWN)
        return;
    // Only the neighbourhood of the click is fetched, not the whole note.
    const long from = std::max(0L, pos - kAddressReach);
    const long to = std::min(GetLastPosition(), pos + kAddressReach);
    const wxString address = AddressAt(GetRange(from, to), pos - from);
    if (address.empty())
        return;
    url = address;
    urlTimer.StartOnce(kOpenDelayMs);
}

void CMyTWTextCtrl::OnUrlTimer(wxTimerEvent& /*event*/)
{
    // A window closed meanwhile (it is deleted a little later) opens nothing.
    if (!IsShownOnScreen())
        return;
    Platform::OpenWithDefaultProgram(url); // a failure is not reported
}
