// The main window: about box, web pages and clipboard capture.
#include "MainFrame.h"

#include "Gui/CaptureClipboardDlg.h"
#include "MyApp.h"
#include "Platform/ClipboardListener.h"
#include "Platform/Launcher.h"
#include "Utility/HtmlBox.h"
#include "Utility/ModalGuard.h"
#include "Utility/begutils.h"

#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <climits>

namespace
{
const char* const kCountAdKey = "/Options/CountAd";
// The product's page on the social network; no usage query goes there.
const char* const kFacebookPage = "https://www.facebook.com/tarnwick.notes";
// The English labels of about.html, in the order they are translated.
const char* const kAboutLabels[] = {
    wxTRANSLATE("Make your notes quickly"), wxTRANSLATE("become a fan"),
    wxTRANSLATE("Version"),                 wxTRANSLATE("Release date"),
    wxTRANSLATE("Web Site"),                wxTRANSLATE("Support"),
    wxTRANSLATE("contact us"),              wxTRANSLATE("Close window"),
    wxTRANSLATE("We recommend:")};

/// Puts `value` in place of every `placeholder` of `page`, as page text.
void Fill(wxString& page, const wxString& placeholder, const wxString& value)
{
    page.Replace(placeholder, EscapeHtml(value));
}

/// The about page with its placeholders filled and its labels translated;
/// `countAd` (even or odd) chooses the recommendation.
wxString FillAboutPage(wxString page, long countAd)
{
    const MyApp& app = wxGetApp();
    Fill(page, "%Logo%", app.resourceFile + "#zip:logo.png");
    Fill(page, "%Ver%", kProgramVersion);
    Fill(page, "%Date%", wxDateTime(21, wxDateTime::Apr, 2016).Format("%B %d, %Y"));
    Fill(page, "%HomeLink%", app.homePageUrl);
    Fill(page, "%ContactUsLink%", app.feedbackUrl);
    Fill(page, "%FacebookPage%", kFacebookPage);
    // The page holds the English labels; each is replaced by its translation.
    for (const char* label : kAboutLabels)
        Fill(page, label, wxGetTranslation(label));
    const bool odd = countAd % 2 == 1; // a negative odd count counts as even
    Fill(page, "%AdLink%", odd ? app.quillfastPageUrl : app.ledgerlyPageUrl);
    Fill(page, "%AdText%",
         odd ? _("Insert any text immediately, avoid repeated typing and save you time. Check "
                 "out Quillfast")
             : _("Try Ledgerly - Clipboard Manager for tracking the Clipboard History. It's "
                 "really convenient!"));
    const int year = wxDateTime::GetCurrentYear();
    Fill(page, "%Year%", year > 2008 ? wxString::Format(" - %i", year) : wxString());
    return page;
}
} // namespace

void MainFrame::OnAboutClick(wxCommandEvent& /*event*/)
{
    const wxString page =
        BegUtils::GetTextFromZipResource(wxGetApp().resourceFile, "about.html");
    if (page.empty())
        return;
    wxConfigBase* config = wxConfigBase::Get(false);
    // A hand-edited count stays where counting on cannot overflow it.
    const long countAd = config ? std::min(config->ReadLong(kCountAdKey, 0), long{INT_MAX}) : 0;
    const wxString filled = FillAboutPage(page, countAd);
    if (config) {
        config->Write(kCountAdKey, countAd + 1);
        config->Flush();
    }
    ShowHtmlBox box(this, filled, wxDefaultSize, 1, wxColour(128, 128, 128), wxEmptyString,
                    wxID_ANY, wxDefaultPosition, wxBORDER_NONE);
    if (box.isCreated) {
        ModalGuard guard(isModalDialogShown);
        box.ShowModal();
    }
}

void MainFrame::OnVisitHomepageClick(wxCommandEvent& /*event*/)
{
    Platform::OpenWithDefaultProgram(wxGetApp().homePageUrl);
}

void MainFrame::OnSendFeedbackClick(wxCommandEvent& /*event*/)
{
    Platform::OpenWithDefaultProgram(wxGetApp().feedbackUrl);
}

void MainFrame::OnSubscribeClick(wxCommandEvent& /*event*/)
{
    Platform::OpenWithDefaultProgram(wxGetApp().newsletterUrl);
}

void MainFrame::OnFacebookClick(wxCommandEvent& /*event*/)
{
    Platform::OpenWithDefaultProgram(kFacebookPage);
}

void MainFrame::OnDonationClick(wxCommandEvent& /*event*/)
{
    Platform::OpenWithDefaultProgram(wxGetApp().donationUrl);
}

void MainFrame::OnCaptureClipboardClick(wxCommandEvent& /*event*/)
{
    // Capturing needs word of every change of the clipboard (XFixes).
    if (!Platform::ClipboardListener::IsAvailable()) {
        ModalGuard guard(isModalDialogShown);
        wxMessageBox(_("Not available: this display does not report clipboard changes :("),
                     wxTheApp->GetAppDisplayName(), wxOK | wxCENTRE);
        return;
    }
    SaveNote();
    if (!SelectedNoteItem().IsOk())
        return;
    ModalGuard guard(isModalDialogShown);
    CCaptureClipboardDlg dialog(this, CCaptureClipboardDlg::ID_DIALOG, _("Capture clipboard"),
                                wxDefaultPosition, wxSize(400, 240),
                                wxCAPTION | wxTAB_TRAVERSAL | wxCLOSE_BOX);
    dialog.ShowModal();
}
