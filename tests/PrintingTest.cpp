// Printing the note: the HTML page made of its text, the preview on screen,
// and a print to a PDF file through the toolkit's GTK printing.
#include "Core/MyTWTextCtrl.h"
#include "MainFrame.h"
#include "support/EditorInput.h"
#include "support/EventWait.h"
#include "support/MainFrameFixture.h"
#include "support/UiScript.h"
#include "support/ProgramRun.h"
#include "support/XWindows.h"

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/html/htmprint.h>
#include <wx/print.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace
{
// The right edge of the ink of `html` rendered at 12 points.
int InkRight(const wxString& html)
{
    wxBitmap bitmap(800, 60);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    wxHtmlDCRenderer renderer;
    renderer.SetDC(&dc);
    renderer.SetSize(800, 60);
    renderer.SetStandardFonts(12);
    renderer.SetHtmlText(html);
    renderer.Render(0, 0);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    for (int x = image.GetWidth() - 1; x >= 0; --x)
        for (int y = 0; y < image.GetHeight(); ++y)
            if (image.GetRed(x, y) < 128)
                return x;
    return -1;
}

// Dark pixels of the page that the preview's canvas shows, painted the way
// the canvas paints itself (other windows on the shared screen cannot get
// in the way).
int DarkPixels(wxPreviewControlBar* bar, wxPreviewCanvas* canvas)
{
    const wxSize size = canvas->GetVirtualSize();
    wxBitmap bitmap(size.x, size.y);
    {
        wxMemoryDC memory(bitmap);
        memory.SetBackground(*wxLIGHT_GREY_BRUSH);
        memory.Clear();
        bar->GetPrintPreview()->PaintPage(canvas, memory);
    }
    const wxImage image = bitmap.ConvertToImage();
    int dark = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) < 80 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80)
                ++dark;
    return dark;
}

// The shown GTK dialog of the type named `typeName`, or null.
GtkWidget* FindGtkDialog(const char* typeName)
{
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        if (strcmp(G_OBJECT_TYPE_NAME(w->data), typeName) == 0 &&
            gtk_widget_get_visible(GTK_WIDGET(w->data)))
            found = GTK_WIDGET(w->data);
    }
    g_list_free(windows);
    return found;
}

// Answers the GTK dialog of `typeName` with `response` from `script` once
// `ready` holds for it; `guarded` tells whether the main window marked
// itself as showing a dialog meanwhile.
void AnswerGtkDialog(UiScript& script, const char* typeName, GtkResponseType response,
                     std::function<bool(GtkWidget*)> ready, bool& guarded)
{
    script.Then(typeName,
                [=] {
                    GtkWidget* dialog = FindGtkDialog(typeName);
                    return dialog && ready(dialog);
                },
                [=, &guarded] {
                    guarded = theMainFrame->isModalDialogShown;
                    gtk_dialog_response(GTK_DIALOG(FindGtkDialog(typeName)), response);
                });
    script.onTimeOut = [typeName] {
        if (GtkWidget* dialog = FindGtkDialog(typeName))
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    };
}

template <class T>
T* FindChild(wxWindow* parent)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* found = dynamic_cast<T*>(child))
            return found;
        if (T* below = FindChild<T>(child))
            return below;
    }
    return nullptr;
}
} // namespace

class Printing : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        note = AddNote("to print", "");
        OpenFrame();
        SelectNote(note);
    }

    void Command(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        frame->ProcessWindowEvent(command);
    }

    /// Opens the preview of `text`; the preview window, once drawn.
    wxPreviewFrame* Preview(const wxString& text)
    {
        frame->textCtrl->SetValue(text);
        Command(wxID_PREVIEW);
        wxPreviewFrame* preview = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* found = dynamic_cast<wxPreviewFrame*>(window))
                preview = found->IsBeingDeleted() ? preview : found; // the newest is the last
        EXPECT_TRUE(preview) << "no preview was made";
        if (!preview)
            return nullptr;
        // Placed by the window manager first, at the size the command gave
        // it (it may show for a moment at another): the page is laid out for
        // the size the preview finally has.
        const wxSize asked = preview->GetSize();
        const bool shown = WaitFor([&] {
            return preview->IsShownOnScreen() && XWindows::ShownAsItSays(*preview) &&
                   preview->GetSize() == asked;
        });
        EXPECT_TRUE(shown) << "the preview was not shown at " << asked.x << "x" << asked.y
                           << " but at " << preview->GetSize().x << "x" << preview->GetSize().y;
        const bool laidOut = shown && WaitUntilIdle();
        EXPECT_TRUE(!shown || laidOut) << "the preview was not laid out";
        return laidOut ? preview : nullptr;
    }

    /// Prints `text` as the note with the print dialog's defaults to a PDF
    /// file, the dialog opened by `print` (default: the Print command); the
    /// file's path, empty when none was written.
    wxString PrintToFile(const wxString& text, const std::function<void()>& print = {})
    {
        // The file printer writes output.pdf in the current folder.
        const wxString pdf = out / "output.pdf";
        if (wxFileExists(pdf))
            wxRemoveFile(pdf);
        const wxString savedFolder = wxGetCwd();
        wxSetWorkingDirectory(out.Path());
        // Only the file printer: without a print server the list of the
        // others would never be complete.
        g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
        wxHtmlEasyPrinting* printer = frame->GetHtmlPrinter();
        printer->GetPrintData()->SetPrinterName("Print to File");
        if (frame->textCtrl->GetValue() != text)
            frame->textCtrl->SetValue(text);

        // The print dialog is GTK's own: it is answered with Print once it
        // has chosen its printer; the range it offers is noted.
        bool guarded = false;
        UiScript script;
        dialogPages = -1;
        AnswerGtkDialog(script, "GtkPrintUnixDialog", GTK_RESPONSE_OK,
                        [this](GtkWidget* dialog) {
                            GObject* printer = nullptr;
                            g_object_get(dialog, "selected-printer", &printer, nullptr);
                            if (!printer)
                                return false;
                            g_object_unref(printer);
                            GtkPrintSettings* settings = nullptr;
                            g_object_get(dialog, "print-settings", &settings, nullptr);
                            dialogPages = settings ? gtk_print_settings_get_print_pages(settings)
                                                   : -1;
                            if (settings)
                                g_object_unref(settings);
                            return true;
                        },
                        guarded);
        script.Begin();
        if (print)
            print();
        else
            Command(wxID_PRINT);
        script.Stop();
        wxSetWorkingDirectory(savedFolder);
        EXPECT_TRUE(script.Done()) << script.Stuck();
        if (!print) {
            EXPECT_TRUE(guarded);
            EXPECT_FALSE(frame->isModalDialogShown);
        }
        if (!WaitFor([&] { return wxFileExists(pdf) && wxFileName::GetSize(pdf) > 0; }))
            return wxString();
        return pdf;
    }

    /// Lines of the editor's font that fill three pages of the file printer.
    static constexpr int kLinesOfThreePages = 120;

    int note = 0;
    int dialogPages = -1; // the print dialog's range as it opened (GtkPrintPages)
    TempDir out{"print"};
};

TEST_F(Printing, TextBecomesAnHtmlPageWithMarkupEscaped)
{
    EXPECT_EQ(MainFrame::TextToHtml("a <b> & \"c\"\n&amp;"),
              "<html><head><title></title></head><body>a &lt;b&gt; &amp; \"c\"<br>&amp;amp;"
              "</body></html>");
    EXPECT_EQ(MainFrame::TextToHtml(""), "<html><head><title></title></head><body></body></html>");
}

TEST_F(Printing, RunsOfBlanksAndTabsKeepTheirWidth)
{
    const int one = InkRight(MainFrame::TextToHtml("a b"));
    const int two = InkRight(MainFrame::TextToHtml("a  b"));
    const int four = InkRight(MainFrame::TextToHtml("a    b"));
    const int tab = InkRight(MainFrame::TextToHtml("a\tb"));   // to column 8: seven blanks
    const int seven = InkRight(MainFrame::TextToHtml("a       b"));
    const int indented = InkRight(MainFrame::TextToHtml("x\n    b"));
    const int plain = InkRight(MainFrame::TextToHtml("x\nb"));
    ASSERT_GT(one, 0);
    const int blank = two - one;
    EXPECT_GT(blank, 1);
    EXPECT_NEAR(four - one, 3 * blank, 2);
    EXPECT_EQ(tab, seven);
    EXPECT_NEAR(seven - one, 6 * blank, 3);
    EXPECT_NEAR(indented - plain, 4 * blank, 3);
}

TEST_F(Printing, PreviewShowsTheNoteAndHoldsTheModalGuardUntilClosed)
{
    wxString text;
    for (int line = 0; line < 20; ++line)
        text << "WWWWWWWW MMMMMMMM ########\n";
    wxPreviewFrame* preview = Preview(text);
    ASSERT_TRUE(preview);
    EXPECT_TRUE(frame->isModalDialogShown);
    auto* canvas = FindChild<wxPreviewCanvas>(preview);
    auto* bar = FindChild<wxPreviewControlBar>(preview);
    ASSERT_TRUE(canvas && bar);
    const int withText = DarkPixels(bar, canvas);
    preview->Close();
    EXPECT_TRUE(WaitFor([&] { return !frame->isModalDialogShown; }));

    preview = Preview("");
    ASSERT_TRUE(preview);
    const int empty =
        DarkPixels(FindChild<wxPreviewControlBar>(preview), FindChild<wxPreviewCanvas>(preview));
    preview->Close();
    EXPECT_TRUE(WaitFor([&] { return !frame->isModalDialogShown; }));
    EXPECT_GT(withText, empty + 2000) << withText << " dark pixels with the text, " << empty
                                     << " without";
}

TEST_F(Printing, PreviewOpensAtASizeThatShowsAPage)
{
    wxPreviewFrame* preview = Preview("a page");
    ASSERT_TRUE(preview);
    auto* canvas = FindChild<wxPreviewCanvas>(preview);
    auto* bar = FindChild<wxPreviewControlBar>(preview);
    ASSERT_TRUE(canvas && bar);
    // The page with its margins, or as much of it as the screen holds.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    const wxSize page = canvas->GetVirtualSize();
    const wxSize shown = canvas->GetClientSize();
    EXPECT_GE(shown.x, std::min(page.x, screen.width * 3 / 4)) << "page " << page.x;
    EXPECT_GE(shown.y, std::min(page.y, screen.height * 3 / 4)) << "page " << page.y;
    // The buttons whole above it.
    EXPECT_GE(bar->GetSize().x, bar->GetBestSize().x);
    EXPECT_GE(bar->GetSize().y, bar->GetBestSize().y);
    // The user may make it smaller, not down to a strip without a page.
    EXPECT_GT(preview->GetMinSize().y, bar->GetBestSize().y + 100);
    preview->Close();
    EXPECT_TRUE(WaitFor([&] { return !frame->isModalDialogShown; }));
}

TEST_F(Printing, PrintToAPdfFileHoldsTheNote)
{
    const wxString pdf = PrintToFile("first line <tag> & more\n    second    line");
    ASSERT_FALSE(pdf.empty());
    const wxString text = RunCommand("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.Find("first line <tag> & more"), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find("second"), wxNOT_FOUND) << text;
    EXPECT_EQ(text.Find("more second"), wxNOT_FOUND) << "two lines: " << text;
}

// The print dialog opens on all pages, from the menu and from the preview's
// Print button alike: printing with its defaults prints the whole note, not
// its first page alone.
TEST_F(Printing, PrintWithTheDefaultsPrintsEveryPage)
{
    const wxString text = NumberedLines(kLinesOfThreePages, "line");
    for (const bool fromPreview : {false, true}) {
        wxPreviewFrame* preview = fromPreview ? Preview(text) : nullptr;
        ASSERT_TRUE(!fromPreview || preview);
        const wxString pdf = PrintToFile(text, [&] {
            if (!preview)
                return Command(wxID_PRINT);
            wxButton* print = FindButton(FindChild<wxPreviewControlBar>(preview),
                                         wxID_PREVIEW_PRINT);
            ASSERT_TRUE(print);
            ClickButton(print);
        });
        if (preview)
            preview->Close();
        ASSERT_FALSE(pdf.empty()) << "from the preview: " << fromPreview;
        EXPECT_EQ(dialogPages, GTK_PRINT_PAGES_ALL)
            << "the dialog's range was not all pages; from the preview: " << fromPreview;
        EXPECT_EQ(RunCommand("pdfinfo '" + pdf + "' | sed -n 's/^Pages: *//p'").Trim(), "3")
            << "from the preview: " << fromPreview;
        EXPECT_NE(RunCommand("pdftotext -layout '" + pdf + "' -")
                      .Find(wxString::Format("line %d\n", kLinesOfThreePages - 1)),
                  wxNOT_FOUND)
            << "the last line is missing; from the preview: " << fromPreview;
    }
}

// The printed text is in the editor's font, face and size.
TEST_F(Printing, PrintsInTheEditorsFont)
{
    frame->textCtrl->SetFont(wxFont(wxFontInfo(24).FaceName("DejaVu Serif")));
    const wxString pdf = PrintToFile(NumberedLines(kLinesOfThreePages, "line"));
    ASSERT_FALSE(pdf.empty());
    const wxString fonts = RunCommand("pdffonts '" + pdf + "'");
    EXPECT_NE(fonts.Find("DejaVuSerif"), wxNOT_FOUND) << fonts;
    long pages = 0;
    EXPECT_TRUE(
        RunCommand("pdfinfo '" + pdf + "' | sed -n 's/^Pages: *//p'").Trim().ToLong(&pages));
    EXPECT_GT(pages, 3) << "the lines of a larger font fill more pages";
}

TEST_F(Printing, PageSetupHoldsTheModalGuard)
{
    bool guarded = false;
    UiScript script;
    AnswerGtkDialog(script, "GtkPageSetupUnixDialog", GTK_RESPONSE_CANCEL,
                    [](GtkWidget*) { return true; }, guarded);
    script.Begin();
    Command(wxID_PAGE_SETUP);
    script.Stop();
    EXPECT_TRUE(script.Done()) << script.Stuck();
    EXPECT_TRUE(guarded);
    EXPECT_FALSE(frame->isModalDialogShown);
}
