// The main window: printing the note on show. Its text becomes a small HTML
// page that the toolkit's HTML printing paginates, previews and prints in
// the editor's font.
#include "MainFrame.h"

#include "Core/MyTWTextCtrl.h"
#include "Utility/ModalGuard.h"
#include "Utility/begutils.h"

#include <wx/html/htmprint.h>
#include <wx/print.h>

#include <algorithm>

namespace
{
// Tab stops every this many characters, as the editor shows them.
const int kTabWidth = 8;

void AppendEscaped(wxString& html, wxUniChar c)
{
    if (c == '&')
        html << "&amp;";
    else if (c == '<')
        html << "&lt;";
    else if (c == '>')
        html << "&gt;";
    else
        html << c;
}

// A run of `count` blanks that HTML would fold into one: all but the last
// become non-breaking, so the run keeps its width and a long line may still
// break there. At the start of a line none may be a plain blank (it would be
// dropped).
void AppendBlanks(wxString& html, int count, bool lineStart)
{
    for (int i = 0; i < count - 1; ++i)
        html << "&nbsp;";
    if (count > 0)
        html << (lineStart ? "&nbsp;" : " ");
}
} // namespace

void MainFrame::HtmlPrinterDeleter::operator()(wxHtmlEasyPrinting* printer) const
{
    delete printer;
}

wxString MainFrame::TextToHtml(const wxString& text)
{
    wxString html = "<html><head><title></title></head><body>";
    int column = 0; // characters since the line's start, tabs expanded
    int blanks = 0; // blanks waiting to be written
    bool lineStart = true;
    for (const wxUniChar c : text) {
        if (c == ' ' || c == '\t') {
            const int width = c == ' ' ? 1 : kTabWidth - column % kTabWidth;
            blanks += width;
            column += width;
            continue;
        }
        if (c == '\n') {
            AppendBlanks(html, blanks, true);
            html << "<br>";
            blanks = column = 0;
            lineStart = true;
            continue;
        }
        AppendBlanks(html, blanks, lineStart);
        blanks = 0;
        lineStart = false;
        AppendEscaped(html, c);
        ++column;
    }
    AppendBlanks(html, blanks, true);
    return html + "</body></html>";
}

namespace
{
// The toolkit's HTML printout counts its pages only once the printer the
// user picks is known, after the print dialog. Before that it tells a range
// ending before it starts (to = -1), which the GTK printer takes for a range
// the user chose: the dialog opened at "Pages: 1" and printed the first page
// alone. Until the pages are counted no range is told, and the dialog offers
// them all.
class NotePrintout : public wxHtmlPrintout
{
public:
    using wxHtmlPrintout::wxHtmlPrintout;

    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override
    {
        wxHtmlPrintout::GetPageInfo(minPage, maxPage, selPageFrom, selPageTo);
        if (*selPageTo < *selPageFrom)
            *selPageFrom = *selPageTo = 0;
    }
};

// The printing object whose printouts (to print, to preview and to print
// from the preview) are NotePrintouts in the note's font.
class NotePrinting : public wxHtmlEasyPrinting
{
public:
    using wxHtmlEasyPrinting::wxHtmlEasyPrinting;

    void SetNoteFont(const wxFont& font)
    {
        fontSize = font.GetPointSize();
        fontFace = font.GetFaceName();
        SetStandardFonts(fontSize, fontFace, wxEmptyString);
    }

protected:
    // As the toolkit's own, which sets nothing else that is used here.
    wxHtmlPrintout* CreatePrintout() override
    {
        auto* printout = new NotePrintout(GetName());
        printout->SetStandardFonts(fontSize, fontFace, wxEmptyString);
        printout->SetMargins(*GetPageSetupData());
        return printout;
    }

private:
    int fontSize = -1;
    wxString fontFace;
};
} // namespace

wxHtmlEasyPrinting* MainFrame::GetHtmlPrinter()
{
    if (!htmlPrinter)
        htmlPrinter.reset(new NotePrinting(_("Tarnwick: Print Note"), this));
    return htmlPrinter.get();
}

namespace
{
// The printing object set up with the editor's font.
wxHtmlEasyPrinting& PrinterFor(MainFrame& frame)
{
    auto* printer = static_cast<NotePrinting*>(frame.GetHtmlPrinter());
    printer->SetNoteFont(frame.textCtrl ? frame.textCtrl->GetFont() : *wxNORMAL_FONT);
    return *printer;
}

wxString NoteHtml(const MainFrame& frame)
{
    return MainFrame::TextToHtml(frame.textCtrl ? frame.textCtrl->GetValue() : wxString());
}

template <class T>
T* ChildOf(wxWindow& parent)
{
    for (wxWindow* child : parent.GetChildren())
        if (auto* found = dynamic_cast<T*>(child))
            return found;
    return nullptr;
}

// The toolkit fits the preview window to its row of buttons, which leaves no
// room for the page: the window gets the size of the page with its margins
// (within most of the screen), and cannot be made smaller than a strip of it.
void ShowWholePage(wxPreviewFrame& preview)
{
    const wxPreviewCanvas* canvas = ChildOf<wxPreviewCanvas>(preview);
    const wxPreviewControlBar* bar = ChildOf<wxPreviewControlBar>(preview);
    if (!canvas || !bar)
        return;
    const wxSize buttons = bar->GetBestSize();
    const wxSize page = canvas->GetVirtualSize();
    const wxSize frame = preview.GetSize() - preview.GetClientSize();
    const wxRect screen = BegUtils::WorkAreaOf(&preview);
    preview.SetMinSize(wxSize(buttons.x, buttons.y + 200) + frame);
    const wxSize wanted(std::max(buttons.x, page.x) + frame.x, buttons.y + page.y + frame.y);
    preview.SetSize(std::min(wanted.x, screen.width * 9 / 10),
                    std::min(wanted.y, screen.height * 9 / 10));
    preview.CentreOnScreen();
}
} // namespace

void MainFrame::OnPrintClick(wxCommandEvent& /*event*/)
{
    SaveNote();
    wxHtmlEasyPrinting& printer = PrinterFor(*this);
    ModalGuard modal(isModalDialogShown); // the print dialog
    printer.PrintText(NoteHtml(*this));
}

void MainFrame::OnPrintPreviewClick(wxCommandEvent& /*event*/)
{
    SaveNote();
    wxHtmlEasyPrinting& printer = PrinterFor(*this);
    // The preview window holds the others disabled until it closes; the
    // window counts as showing a dialog until then.
    isModalDialogShown = true;
    wxPreviewFrame* preview = nullptr;
    if (printer.PreviewText(NoteHtml(*this))) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* candidate = dynamic_cast<wxPreviewFrame*>(window);
            if (candidate && candidate->GetParent() == this && !candidate->IsBeingDeleted())
                preview = candidate; // the newest is the last
        }
    }
    if (!preview) {
        isModalDialogShown = false;
        return;
    }
    ShowWholePage(*preview);
    preview->Bind(wxEVT_DESTROY, [preview](wxWindowDestroyEvent& event) {
        // The frame may be going too: it clears theMainFrame first.
        if (event.GetEventObject() == preview && theMainFrame)
            theMainFrame->isModalDialogShown = false;
        event.Skip();
    });
}

void MainFrame::OnPageSetupClick(wxCommandEvent& /*event*/)
{
    SaveNote();
    wxHtmlEasyPrinting* printer = GetHtmlPrinter();
    ModalGuard modal(isModalDialogShown);
    printer->PageSetup();
}
