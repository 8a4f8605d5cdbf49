// The modal dialog of the Capture clipboard command: while it is open, every
// text that any program puts on the clipboard is appended to the note on show,
// each piece followed by a separator the user can edit here; a counter tells
// how many pieces were captured, and a line below it why a copy was not. The
// separator is kept in the settings.
#pragma once

#include "Platform/ClipboardListener.h"

#include <wx/dialog.h>

class wxHyperlinkEvent;
class wxStaticText;
class wxTextCtrl;

class CCaptureClipboardDlg : public wxDialog
{
public:
    enum
    {
        ID_DIALOG = 10021,
        ID_SEPARATOR = 10022,
        ID_LEDGERLY_LINK = 10100,
    };

    CCaptureClipboardDlg() = default;
    CCaptureClipboardDlg(wxWindow* parent, wxWindowID id, const wxString& caption,
                         const wxPoint& pos, const wxSize& size, long style);
    /// Stores the separator and stops listening.
    ~CCaptureClipboardDlg() override;

    /// Builds the dialog and starts listening to the clipboard; a listener
    /// that cannot start is reported, and the dialog then captures nothing.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);

    /// Pieces captured by this dialog.
    int GetCaptureCount() const { return captureCount; }

private:
    void CreateControls();
    /// Appends a copy's text to the note, or tells why it was not captured.
    void OnClipboardUpdate(wxThreadEvent& event);
    void OnLedgerlyLink(wxHyperlinkEvent& event);
    void ShowCaptureCount();
    /// Tells, below the counter, why the last copy that failed was not captured.
    void ShowProblem(const wxString& problem);

    wxTextCtrl* separatorCtrl = nullptr;
    wxStaticText* countLabel = nullptr;
    wxStaticText* problemLabel = nullptr;
    Platform::ClipboardListener listener;
    int captureCount = 0;

    wxDECLARE_DYNAMIC_CLASS(CCaptureClipboardDlg);
    wxDECLARE_EVENT_TABLE();
};
