// The note editor: a multi-line text control where Ctrl+A selects all text,
// Ctrl+click on a web address opens it in the browser, and the vertical scroll
// position can be read and set in lines, so a note reopens where it was left.
#pragma once

#include <wx/textctrl.h>
#include <wx/timer.h>

#include <functional>

class CMyTWTextCtrl : public wxTextCtrl
{
public:
    CMyTWTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                  const wxSize& size, long style, const wxValidator& validator = wxDefaultValidator,
                  const wxString& name = wxTextCtrlNameStr);
    ~CMyTWTextCtrl() override;

    /// Changes the font without touching the text, its modified flag, the
    /// selection or the scroll position.
    bool SetFont(const wxFont& font) override;

    /// Scrolls the character at `pos` into view, also right after a new text.
    void ShowPosition(long pos) override;

    // A very long line is shown in pieces (Platform/SoftBreaks.h); these
    // speak of the text itself, never of the pieces.
    wxString GetRange(long from, long to) const override;
    int GetLineLength(long lineNo) const override;
    wxString GetLineText(long lineNo) const override;
    int GetNumberOfLines() const override;
    bool IsEmpty() const override;
    void GetSelection(long* from, long* to) const override;
    void SetSelection(long from, long to) override;
    void SetInsertionPoint(long pos) override;
    long GetInsertionPoint() const override;
    wxTextPos GetLastPosition() const override;
    long XYToPosition(long x, long y) const override;
    bool PositionToXY(long pos, long* x, long* y) const override;
    void Remove(long from, long to) override;
    using wxTextCtrl::HitTest;
    wxTextCtrlHitTestResult HitTest(const wxPoint& pt, long* pos) const override;

    // Text the program puts in: text the editor cannot show unchanged
    // (BegUtils::IsShowableText) never reaches it. False when the editor did
    // not take the text whole; its text, selection and modified flag are then
    // as they were.

    /// Replaces the whole text, as SetValue does.
    bool SetValueWhole(const wxString& text);
    /// Writes `text` over the selection (or at the caret), as WriteText does.
    bool WriteTextWhole(const wxString& text);
    /// Appends `text` at the end, as AppendText does.
    bool AppendTextWhole(const wxString& text);

    /// The 0-based index of the topmost visible line.
    int GetFirstVisibleLine() const;
    /// Scrolls by `lines` lines and `chars` characters, relative to now.
    void LineScroll(int lines, int chars);
    /// A scroll asked for right after a new text waits for the text's layout.
    bool IsScrollPending() const;

    /// The web address that a Ctrl+click on position `pos` of `text` opens:
    /// the run of characters around `pos` without blank, line feed or tab, at
    /// most 500 characters on either side, when it is a URI whose scheme has
    /// two or more letters and the click is not on its first character.
    /// Empty otherwise.
    static wxString AddressAt(const wxString& text, long pos);

    /// How far a Ctrl+click looks on either side of the click.
    static constexpr long kAddressReach = 500;
    /// How long after the click the address is opened.
    static constexpr int kOpenDelayMs = 300;
    /// A Ctrl+click waits to open its address.
    bool IsOpenPending() const { return urlTimer.IsRunning(); }

protected:
    /// A new text is set in one step and starts at the top of the view.
    void DoSetValue(const wxString& value, int flags) override;
    wxString DoGetValue() const override;
    wxPoint DoPositionToCoords(long pos) const override;
    void DoFreeze() override;
    void DoThaw() override;

private:
    /// True while the view shows a long line in pieces.
    bool InPieces() const;
    /// Runs `insert`, which puts `text` in place of the text from `from` to
    /// `to`, and checks that the editor holds `text` whole there; when it
    /// does not, takes out what went in and puts back what was there.
    bool InsertWhole(long from, long to, const wxString& text,
                     const std::function<void()>& insert);
    wxTextCtrl& Self() const { return const_cast<CMyTWTextCtrl&>(*this); }

    void OnKeyDown(wxKeyEvent& event);
    void SkipEvent(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnUrlTimer(wxTimerEvent& event);

    /// Runs while a Ctrl+click waits to open `url`.
    wxTimer urlTimer;
    wxString url;

    wxDECLARE_CLASS(CMyTWTextCtrl);
    wxDECLARE_EVENT_TABLE();
};
