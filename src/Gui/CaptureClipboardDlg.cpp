/*
 * The Capture clipboard dialog. Create starts a Platform::ClipboardListener aimed at this dialog,
 * and each clipboard change then arrives as a wxEVT_CLIPBOARD_CONTENT_CHANGED thread event. The
 * event's int marks a missed or unreadable copy, and its string carries the text.
 * OnClipboardUpdate normalises line ends, appends the text with the current separator to the main
 * frame's note, and counts only what the note accepted. Failures are shown in a label that grows
 * the dialog. The separator is loaded from the settings when the controls are built and written
 * back by the destructor, which also stops the listener.
 */
#include "Gui/CaptureClipboardDlg.h"

#include "Gui/DialogSetup.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "Platform/Launcher.h"
#include "Utility/begutils.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uri.h>

namespace
{
const char* const kSeparatorKey = "/Options/CaptureClipboardSeparatorStr";
// The default is stored with CR LF line ends. WithLineFeeds turns it into "\n-----\n" before it is
// shown or used.
const char* const kDefaultSeparator = "\r\n-----\r\n";

/// `text` with LF line ends only, as the editor and the store hold text.
wxString WithLineFeeds(wxString text)
{
    // CR LF must be replaced first: replacing lone CRs first would turn each CR LF into two line
    // feeds. For example, "a\r\nb\rc" becomes "a\nb\nc".
    text.Replace("\r\n", "\n");
    text.Replace("\r", "\n");
    return text;
}

/// The clipboard manager's site with the query that tells where its visitor came from.
wxString LedgerlyAddress()
{
    // Only the scheme and server of the app's page address are kept. Its path and query are
    // dropped, and a fixed query is added.
    const wxURI page(wxGetApp().ledgerlyPageUrl);
    return page.GetScheme() + "://" + page.GetServer() +
           "/?utm_source=tarnwick&utm_medium=cbcapture&utm_campaign=tarnwick";
}
} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CCaptureClipboardDlg, wxDialog);

// The listener's notices are wxThreadEvent objects, so the handler is cast with
// wxThreadEventHandler.
wxBEGIN_EVENT_TABLE(CCaptureClipboardDlg, wxDialog)
    wx__DECLARE_EVT1(wxEVT_CLIPBOARD_CONTENT_CHANGED, wxID_ANY,
                     wxThreadEventHandler(CCaptureClipboardDlg::OnClipboardUpdate))
    EVT_HYPERLINK(CCaptureClipboardDlg::ID_LEDGERLY_LINK, CCaptureClipboardDlg::OnLedgerlyLink)
wxEND_EVENT_TABLE()

CCaptureClipboardDlg::CCaptureClipboardDlg(wxWindow* parent, wxWindowID id,
                                           const wxString& caption, const wxPoint& pos,
                                           const wxSize& size, long style)
{
    // Create does all the building, so a default-constructed dialog can still be built later
    // through Create.
    Create(parent, id, caption, pos, size, style);
}

CCaptureClipboardDlg::~CCaptureClipboardDlg()
{
    // separatorCtrl is null for a dialog that was default-constructed and never created, and then
    // nothing is stored.
    wxConfigBase* config = wxConfigBase::Get(false);
    if (config && separatorCtrl)
        config->Write(kSeparatorKey, separatorCtrl->GetValue());
    // The listener was started with this dialog as its target, so it is stopped as the dialog
    // goes.
    listener.Stop();
}

bool CCaptureClipboardDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                                  const wxPoint& pos, const wxSize& size, long style)
{
    DialogSetup::Create(*this, parent, id, caption, pos, size, style,
                        [this] { CreateControls(); });
    // On failure the dialog still opens and Create still returns true; it just never receives
    // notices.
    if (!listener.Start(this))
        wxMessageBox(_("Can't connect to Clipbioard"), wxTheApp->GetAppName(),
                     wxOK | wxICON_ERROR);
    return true;
}

void CCaptureClipboardDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    top->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    top->Add(new wxStaticText(this, wxID_STATIC, _("Capture clipboard is active...")), 0,
             wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    top->Add(new wxStaticText(this, wxID_STATIC, _("Separator:")), 0,
             wxLEFT | wxRIGHT | wxTOP, 20);
    separatorCtrl = new wxTextCtrl(this, ID_SEPARATOR, wxEmptyString, wxDefaultPosition,
                                   wxSize(360, 60), wxTE_MULTILINE | wxTE_NOHIDESEL);
    top->Add(separatorCtrl, 0, wxEXPAND | wxLEFT | wxRIGHT, 20);
    top->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // This text is replaced at once by ShowCaptureCount at the end of CreateControls.
    countLabel = new wxStaticText(this, wxID_STATIC, _("Captured: %i"));
    top->Add(countLabel, 0, wxEXPAND | wxLEFT | wxRIGHT, 20);
    // Empty until a copy cannot be captured.
    problemLabel = new wxStaticText(this, wxID_STATIC, wxEmptyString);
    top->Add(problemLabel, 0, wxEXPAND | wxLEFT | wxRIGHT, 20);
    top->Add(new wxButton(this, wxID_CANCEL, _("&Cancel")), 0,
             wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxTOP, 20);
    top->Add(new wxHyperlinkCtrl(this, ID_LEDGERLY_LINK, _("Try full featured Clipboard Manager..."),
                                 LedgerlyAddress()),
             0, wxALL, 10);

    // The default is used both when there is no settings object and when the key is absent.
    wxString separator = kDefaultSeparator;
    if (wxConfigBase* config = wxConfigBase::Get(false))
        separator = config->Read(kSeparatorKey, kDefaultSeparator);
    separatorCtrl->SetValue(WithLineFeeds(separator));
    // The separator is selected so that typing replaces it whole.
    separatorCtrl->SelectAll();
    ShowCaptureCount();
}

void CCaptureClipboardDlg::ShowCaptureCount()
{
    countLabel->SetLabel(wxString::Format(_("Captured: %i"), captureCount));
}

void CCaptureClipboardDlg::OnClipboardUpdate(wxThreadEvent& event)
{
    using Listener = Platform::ClipboardListener;
    const wxString notText = _("A copy was not captured: it holds a NUL or other data that a "
                               "note cannot hold.");
    // Missed and NotReadable notices carry no text to append. They only set the problem line and
    // leave the count and the note untouched.
    if (event.GetInt() == Listener::Missed) {
        ShowProblem(_("A copy was not captured: it left the clipboard before it could be read."));
        return;
    }
    if (event.GetInt() == Listener::NotReadable) {
        ShowProblem(notText);
        return;
    }
    // Read at every capture: an edit of the separator applies from the next one on.
    const wxString separator = WithLineFeeds(separatorCtrl->GetValue());
    // The copied text is normalised too, so the note does not mix line ends. For example, with
    // separator "\n-----\n", a first copy "a" appends "\n-----\na\n-----\n" and a second copy "b"
    // appends "b\n-----\n".
    const wxString piece = WithLineFeeds(event.GetString()) + separator;
    // The first piece is preceded by a separator as well.
    const wxString appended = captureCount == 0 ? separator + piece : piece;
    // Counted only once the note holds it.
    if (!BegUtils::IsShowableText(appended)) {
        // The check runs on the joined text, so a separator the note cannot hold fails the capture
        // as well.
        ShowProblem(notText);
    } else if (!theMainFrame || !theMainFrame->AppendNoteText(appended)) {
        // This covers both a missing main frame and an AppendNoteText that returns false.
        ShowProblem(_("A copy was not captured: the note cannot be changed."));
    } else {
        // The count rises only after the note has accepted the text, so it matches what the note
        // holds.
        ++captureCount;
        ShowCaptureCount();
    }
}

void CCaptureClipboardDlg::ShowProblem(const wxString& problem)
{
    problemLabel->SetLabel(problem);
    // The wrap width is the client width less 40, the 20-pixel left and right borders the labels
    // were added with.
    problemLabel->Wrap(GetClientSize().x - 40);
    // The dialog grows to show it whole.
    GetSizer()->SetSizeHints(this);
}

// The address is the one the link control was built with.
void CCaptureClipboardDlg::OnLedgerlyLink(wxHyperlinkEvent& event)
{
    // Through our launcher, like every address the program opens.
    Platform::OpenWithDefaultProgram(event.GetURL());
}
