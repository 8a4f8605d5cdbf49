// The frameless HTML box: it fits itself to its page, closes on Enter and
// Esc, and treats links as commands or web addresses. The keys and clicks
// are real input on the test's X server.
#include "Utility/HtmlBox.h"
#include "support/EventWait.h"
#include "support/HtmlBoxRun.h"
#include "support/PausedWindowManager.h"
#include "support/RecordingOpener.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/html/htmlwin.h>
#include <wx/uiaction.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace
{
const char* const kPage =
    "<html><body><table width=\"560\" cellpadding=\"0\" cellspacing=\"0\"><tr>"
    "<td valign=\"top\">A page<br><br>"
    "<a href=\"close\">Close window</a><br><br><a href=\"_ok\">Agreed</a><br><br>"
    "<a href=\"http://example.com/?a=1&amp;b=it's\">Web site</a>"
    "</td></tr></table></body></html>";

ShowHtmlBox* NewBox(const wxString& page = kPage)
{
    return new ShowHtmlBox(nullptr, page, wxDefaultSize, 1, wxColour(128, 128, 128));
}

/// The box stands centred on the screen, sized to its page.
bool Fitted(const ShowHtmlBox& box)
{
    return HtmlBoxRun::StandsFitted(box) && box.htmlWindow->GetSize().x >= 560 &&
           box.GetClientSize() == box.htmlWindow->GetVirtualSize() + wxSize(2, 2);
}

/// Clicks at `at` once the pointer is there; false when it never got there.
bool Click(const wxPoint& at)
{
    wxUIActionSimulator input;
    input.MouseMove(at);
    if (!WaitFor([&] { return wxGetMousePosition() == at; }, 2000))
        return false;
    input.MouseClick();
    return true;
}
} // namespace

TEST(HtmlBox, FitsItsPageCentredInAGreyFrame)
{
    ShowHtmlBox* box = NewBox();
    ASSERT_TRUE(box->isCreated);
    EXPECT_EQ(box->GetPosition(), wxPoint(-1000, -1000)) << "waits off the screen";
    const wxSize before = box->GetSize();
    bool fitted = false;
    wxSize page, client;
    wxRect htmlRect;
    HtmlBoxRun::Show(*box, [&](ShowHtmlBox& shown) {
        fitted = WaitFor([&] { return Fitted(shown); });
        page = shown.htmlWindow->GetVirtualSize();
        client = shown.GetClientSize();
        htmlRect = shown.htmlWindow->GetRect();
        shown.EndModal(wxID_CANCEL);
    });
    EXPECT_TRUE(fitted) << "centred on the screen at the page's size plus the frame";
    EXPECT_NE(box->GetSize(), before);
    EXPECT_GE(page.x, 560);
    EXPECT_EQ(client, page + wxSize(2, 2));
    EXPECT_EQ(htmlRect, wxRect(wxPoint(1, 1), page)) << "a frame of one pixel on each side";
    EXPECT_EQ(box->GetBackgroundColour(), wxColour(128, 128, 128));
    box->Destroy();
}

// A busy window manager may answer so late that the toolkit shows the box
// only after its fitting time: the box must still stand centred at its
// page's size, and the toolkit must know where.
TEST(HtmlBox, FitsAlsoWhenTheWindowManagerAnswersLate)
{
    ShowHtmlBox* box = NewBox();
    bool fitted = false;
    std::string placement;
    PausedWindowManager windowManager;
    ASSERT_TRUE(windowManager.IsPaused()) << "the window manager of the test's own display";
    HtmlBoxRun::Show(*box, [&](ShowHtmlBox& shown) {
        // The toolkit shows the box once the window manager told it the
        // frame (or, in a process that has not heard from it yet, after a
        // second). The window manager stays silent well past the box's time
        // to fit itself (20 ms), as a busy one does.
        Settle(300);
        windowManager.Resume();
        ASSERT_TRUE(WaitFor([&] { return gtk_widget_get_visible(shown.GetHandle()); }, 10000));
        fitted = WaitFor([&] { return Fitted(shown) && XWindows::ShownAsItSays(shown); });
        placement = HtmlBoxRun::Placement(shown) + ", the toolkit has it at " +
                    std::to_string(shown.GetPosition().x) + "," +
                    std::to_string(shown.GetPosition().y);
        shown.EndModal(wxID_CANCEL);
    });
    EXPECT_TRUE(fitted) << placement;
    box->Destroy();
}

// A busy window manager may place the box as it likes after the box centred
// itself, without the toolkit learning of it: the box goes back.
TEST(HtmlBox, ABoxPlacedElsewhereByTheWindowManagerGoesBackToTheCentre)
{
    const int savedChecks = ShowHtmlBox::placeChecksAfterFit;
    ShowHtmlBox::placeChecksAfterFit = 400; // long enough for any machine
    ShowHtmlBox* box = NewBox();
    bool back = false;
    std::string placement;
    HtmlBoxRun::Show(*box, [&](ShowHtmlBox& shown) {
        ASSERT_TRUE(WaitFor([&] { return Fitted(shown); })) << HtmlBoxRun::Placement(shown);
        // Asked of the X server directly, as a window manager places a
        // window: the toolkit hears nothing of it.
        GdkWindow* window = gtk_widget_get_window(shown.GetHandle());
        XMoveWindow(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), 0, 0);
        XFlush(GDK_WINDOW_XDISPLAY(window));
        // Watched without handling the box's events, so that it cannot go
        // back before the move is seen.
        bool moved = false;
        for (int i = 0; i < 1000 && !moved; ++i) {
            moved = XWindows::RectOnScreen(shown).GetPosition() == wxPoint(0, 0);
            if (!moved)
                wxMilliSleep(10);
        }
        ASSERT_TRUE(moved) << "the test's move was not carried out: " << HtmlBoxRun::Placement(shown);
        back = WaitFor([&] { return Fitted(shown); });
        placement = HtmlBoxRun::Placement(shown);
        shown.EndModal(wxID_CANCEL);
    });
    ShowHtmlBox::placeChecksAfterFit = savedChecks;
    EXPECT_TRUE(back) << placement;
    box->Destroy();
}

TEST(HtmlBoxInput, EnterAndEscCloseOtherKeysDoNot)
{
    for (const int key : {WXK_ESCAPE, WXK_RETURN, WXK_NUMPAD_ENTER}) {
        SCOPED_TRACE(key);
        ShowHtmlBox* box = NewBox();
        bool stayedOpen = false;
        const int result = HtmlBoxRun::Show(*box, [&](ShowHtmlBox& shown) {
            ASSERT_TRUE(WaitFor([&] { return Fitted(shown) && shown.htmlWindow->HasFocus(); }))
                << HtmlBoxRun::Placement(shown) << ", fitted: " << Fitted(shown)
                << ", focused: " << shown.htmlWindow->HasFocus();
            // A letter is passed on: its key-up arrives with the box still open.
            bool letterDone = false;
            shown.htmlWindow->Bind(wxEVT_KEY_UP, [&](wxKeyEvent& event) {
                letterDone = letterDone || event.GetKeyCode() == 'A';
                event.Skip();
            });
            wxUIActionSimulator input;
            input.Char('a');
            EXPECT_TRUE(WaitFor([&] { return letterDone; }, 3000)) << "the letter did not arrive";
            stayedOpen = letterDone && shown.IsModal();
            input.Char(key);
        });
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(result, wxID_CANCEL);
        box->Destroy();
    }
}

TEST(HtmlBoxInput, LinksCloseEndOrOpenTheBrowser)
{
    RecordingOpener opener;
    struct Case
    {
        const char* href;
        int result; // wxID_NONE: the box stays open
        const char* launched;
    };
    for (const Case& c : {Case{"close", wxID_CANCEL, ""}, Case{"_ok", wxID_OK, ""},
                          Case{"http://example.com/?a=1&b=it's", wxID_NONE,
                               "1\nhttp://example.com/?a=1&b=it's\n"}}) {
        SCOPED_TRACE(c.href);
        const wxString before = opener.Launches();
        ShowHtmlBox* box = NewBox();
        bool openAfterClick = false;
        const int result = HtmlBoxRun::Show(*box, [&](ShowHtmlBox& shown) {
            // The pointer may only land once the box stands where it says.
            ASSERT_TRUE(WaitFor([&] { return Fitted(shown); })) << HtmlBoxRun::Placement(shown);
            const wxPoint link = HtmlBoxRun::LinkOnScreen(*shown.htmlWindow, c.href);
            ASSERT_NE(link, wxPoint(-1, -1));
            ASSERT_TRUE(Click(link)) << "the pointer did not reach the link";
            if (c.result == wxID_NONE) {
                ASSERT_TRUE(WaitFor([&] { return !shown.clickedHref.empty(); }, 3000))
                    << "the click was not handled";
                ASSERT_TRUE(WaitFor([&] { return opener.Launches() != before; }, 5000))
                    << "the browser was not started";
                openAfterClick = shown.IsModal();
                shown.EndModal(wxID_NONE);
            }
        });
        EXPECT_EQ(box->clickedHref, c.href);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(opener.Launches().Mid(before.length()), c.launched);
        if (c.result == wxID_NONE) {
            EXPECT_TRUE(openAfterClick) << "a web address leaves the box open";
        }
        box->Destroy();
    }
}

TEST(HtmlBox, EscapesWhatWouldBeMarkup)
{
    EXPECT_EQ(EscapeHtml("a < b & \"c\" > 'd'"), "a &lt; b &amp; &quot;c&quot; &gt; &#39;d&#39;");
    const wxString russian = wxString::FromUTF8("Версия 4.7");
    EXPECT_EQ(EscapeHtml(russian), russian);
}
