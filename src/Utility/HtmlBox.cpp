#include "Utility/HtmlBox.h"

#include "Platform/Launcher.h"
#include "Platform/WindowFrame.h"

#include <wx/html/htmlwin.h>
#include <wx/sizer.h>
#include <wx/utils.h>

wxIMPLEMENT_CLASS(ShowHtmlBox, wxDialog);

wxBEGIN_EVENT_TABLE(ShowHtmlBox, wxDialog)
    EVT_HTML_LINK_CLICKED(ShowHtmlBox::ID_HTML_WINDOW, ShowHtmlBox::OnLinkClicked)
    EVT_TIMER(ShowHtmlBox::ID_FIT_TIMER, ShowHtmlBox::OnFitTimer)
    EVT_TIMER(ShowHtmlBox::ID_PLACE_TIMER, ShowHtmlBox::OnPlaceTimer)
wxEND_EVENT_TABLE()

namespace
{
const int kFitDelayMs = 20;
const int kPlaceCheckMs = 50;
}

// A second: a window manager's own placement comes within it.
int ShowHtmlBox::placeChecksAfterFit = 20;

ShowHtmlBox::ShowHtmlBox(wxWindow* parent, const wxString& html, const wxSize& size,
                         int borderWidth, const wxColour& borderColour, const wxString& title,
                         wxWindowID id, const wxPoint& pos, long style)
    : autoFit(size == wxDefaultSize)
{
    // A box that fits itself waits off the screen until it knows its size.
    const wxPoint where = autoFit ? wxPoint(-1000, -1000) : pos;
    isCreated = wxDialog::Create(parent, id, title, where, size, style, "dialog");
    if (!isCreated)
        return;
    this->borderWidth = borderWidth;
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        shown = event.IsShown();
        event.Skip();
    });
    CreateControls(html, borderColour);
    if (!autoFit)
        Centre(wxBOTH);
}

void ShowHtmlBox::CreateControls(const wxString& html, const wxColour& borderColour)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    htmlWindow = new wxHtmlWindow(this, ID_HTML_WINDOW, wxDefaultPosition, wxDefaultSize,
                                  wxHW_NO_SELECTION | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE,
                                  "htmlWindow");
    sizer->Add(htmlWindow, 1, wxEXPAND | wxALL, borderWidth);
    if (borderWidth > 0)
        SetBackgroundColour(borderColour);
    htmlWindow->SetPage(html);
    htmlWindow->Bind(wxEVT_CHAR, &ShowHtmlBox::OnHtmlChar, this);
    htmlWindow->SetBorders(0);
}

int ShowHtmlBox::ShowModal()
{
    if (autoFit) {
        fitTimer.SetOwner(this, ID_FIT_TIMER);
        fitTimer.StartOnce(kFitDelayMs);
    }
    return wxDialog::ShowModal();
}

void ShowHtmlBox::OnFitTimer(wxTimerEvent& /*event*/)
{
    // The toolkit shows a new window only once the window manager has told
    // it the frame. Placed before that, the box would be placed again by
    // the window manager as it likes, not centred.
    if (!shown) {
        fitTimer.StartOnce(kFitDelayMs);
        return;
    }
    const wxSize page = htmlWindow->GetVirtualSize();
    SetClientSize(page.x + 2 * borderWidth, page.y + 2 * borderWidth);
    Centre(wxBOTH);
    centredAt = GetPosition();
    placeChecks = placeChecksAfterFit;
    placeTimer.SetOwner(this, ID_PLACE_TIMER);
    placeTimer.StartOnce(kPlaceCheckMs);
}

void ShowHtmlBox::OnPlaceTimer(wxTimerEvent& /*event*/)
{
    // A busy window manager may still place the box as it likes after it
    // was centred, and the toolkit, told late or not at all, then believes
    // it centred and moves nothing. So the screen is asked, and a box found
    // elsewhere goes back; never while a button is down (the user may be
    // moving it), and not at all once the user has pressed one.
    if (wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY)) {
        placeChecks = 0;
        return;
    }
    const Platform::WindowFrame frame(this);
    wxRect outer;
    if (frame.GetOuterRect(outer) && outer.GetPosition() != centredAt)
        frame.Place(wxRect(centredAt, outer.GetSize()));
    if (--placeChecks > 0)
        placeTimer.StartOnce(kPlaceCheckMs);
}

void ShowHtmlBox::OnHtmlChar(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_ESCAPE:
        Close();
        break;
    default:
        event.Skip();
    }
}

void ShowHtmlBox::OnLinkClicked(wxHtmlLinkEvent& event)
{
    clickedHref = event.GetLinkInfo().GetHref();
    if (clickedHref == "close")
        EndModal(wxID_CANCEL);
    else if (clickedHref.StartsWith("_"))
        EndModal(wxID_OK);
    else
        Platform::OpenWithDefaultProgram(clickedHref);
}

wxString EscapeHtml(const wxString& text)
{
    wxString escaped;
    escaped.reserve(text.length());
    for (const wxUniChar c : text) {
        switch (c.GetValue()) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}
