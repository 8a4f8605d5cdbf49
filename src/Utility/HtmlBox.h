// A small modal box without caption or frame that shows one HTML page: it
// fits itself to the page, closes on Enter or Esc, and treats the page's
// links as commands ("close", "_...") or as web addresses to open.
#pragma once

#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/timer.h>

class wxHtmlLinkEvent;
class wxHtmlWindow;
class wxKeyEvent;

class ShowHtmlBox : public wxDialog
{
public:
    enum
    {
        ID_HTML_WINDOW = 0,
        ID_FIT_TIMER = 1,
        ID_PLACE_TIMER = 2,
    };

    /// `size` wxDefaultSize: the box fits itself to the page, starting off
    /// the screen. A `borderWidth` above 0 shows as a frame of `borderColour`.
    ShowHtmlBox(wxWindow* parent, const wxString& html, const wxSize& size, int borderWidth,
                const wxColour& borderColour, const wxString& title = wxEmptyString,
                wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                long style = wxBORDER_NONE);

    /// Arms the fit to the page (when the box fits itself), then runs the
    /// modal loop: wxID_OK for a "_" link, wxID_CANCEL for "close", Enter or Esc.
    int ShowModal() override;

    /// The toolkit window was created.
    bool isCreated = false;
    wxHtmlWindow* htmlWindow = nullptr;
    /// The address of the last link clicked.
    wxString clickedHref;
    /// How many times (50 ms apart) a fitted box checks that it stands
    /// where it was centred (tests lengthen the watch).
    static int placeChecksAfterFit;

private:
    void CreateControls(const wxString& html, const wxColour& borderColour);
    void OnLinkClicked(wxHtmlLinkEvent& event);
    void OnFitTimer(wxTimerEvent& event);
    void OnPlaceTimer(wxTimerEvent& event);
    void OnHtmlChar(wxKeyEvent& event);

    wxTimer fitTimer;
    /// Watches for a while that the fitted box stays where it was centred.
    wxTimer placeTimer;
    wxPoint centredAt;
    int placeChecks = 0;
    int borderWidth = 0;
    bool autoFit = false;
    /// The toolkit has really shown the window (it may wait for the window
    /// manager first).
    bool shown = false;

    wxDECLARE_CLASS(ShowHtmlBox);
    wxDECLARE_EVENT_TABLE();
};

/// `text` made safe to put into an HTML page or attribute: & < > " and '
/// become character references.
wxString EscapeHtml(const wxString& text);
