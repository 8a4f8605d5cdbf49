// The About command: about.html from the resource archive with its
// placeholders filled and its labels translated, shown in the HTML box; the
// recommendation that takes turns; and the Help menu's web pages.
#include "MainFrame.h"
#include "MyApp.h"
#include "support/BuiltCatalogs.h"
#include "support/DialogScript.h"
#include "support/EventWait.h"
#include "support/HtmlBoxRun.h"
#include "support/MainFrameFixture.h"
#include "support/ProgramRun.h"
#include "support/RecordingOpener.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/html/htmlwin.h>
#include <wx/regex.h>
#include <wx/tokenzr.h>
#include <wx/translation.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// The English text of the Ledgerly recommendation, shown when the stored count is even; it is also
// the msgid that TestCatalog translates.
const char* const kLedgerlyText =
    "Try Ledgerly - Clipboard Manager for tracking the Clipboard History. It's really "
    "convenient!";
// The English text of the Quillfast recommendation, shown when the stored count is odd.
const char* const kQuillfastText =
    "Insert any text immediately, avoid repeated typing and save you time. Check out "
    "Quillfast";

/// A catalog "messages" of a language of its own, made from `pairs` with
/// msgfmt and active while it lives (when no other translations are).
class TestCatalog
{
public:
    // The compiled catalog is built even when it is not installed; `loaded` stays false then, so a
    // test that needs it must check `loaded`.
    explicit TestCatalog(const std::vector<std::pair<const char*, const char*>>& pairs)
    {
        wxMkdir(m_dir / "fr");
        // The header entry with the empty msgid declares UTF-8, so msgfmt and the loader read
        // translations such as "Schließen" correctly.
        wxString po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
        for (const auto& [english, translated] : pairs)
            po << "\nmsgid \"" << Quote(english) << "\"\nmsgstr \""
               << Quote(wxString::FromUTF8(translated)) << "\"\n";
        // Written as UTF-8 to match the charset that the header declares.
        wxFFile(m_dir / "fr/messages.po", "w").Write(po, wxConvUTF8);
        // The paths are single-quoted so that a temporary directory with spaces still works;
        // msgfmt's errors are merged into the same output.
        RunCommand("msgfmt -o '" + m_dir / "fr/messages.mo" + "' '" + m_dir / "fr/messages.po" +
                   "' 2>&1");
        if (wxTranslations::Get())
            return; // installing ours would delete them
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(m_dir.Path());
        auto* translations = new wxTranslations;
        translations->SetLanguage("fr");
        // True only when a messages.mo for "fr" was found under the added prefix.
        loaded = translations->AddCatalog("messages");
        wxTranslations::Set(translations);
    }
    ~TestCatalog()
    {
        if (loaded)
            wxTranslations::Set(nullptr);
    }
    bool loaded = false;

private:
    // Backslashes are doubled before quotes are escaped; in the other order, the backslash added
    // before a quote would itself be doubled. For example, a"b becomes a\"b.
    static wxString Quote(wxString text)
    {
        text.Replace("\\", "\\\\");
        text.Replace("\"", "\\\"");
        return text;
    }
    // The directory, with the .po and .mo files, lives exactly as long as the catalog.
    TempDir m_dir{"catalog"};
};

/// A word of the page and where the page laid it out.
struct LaidWord
{
    wxString text;
    wxRect rect;
};

/// The words below `cell` and its next siblings, in the page's order.
void LaidWords(const wxHtmlCell* cell, std::vector<LaidWord>& words)
{
    // Siblings are walked in the loop and children by recursion, so container cells contribute
    // only through their leaf cells.
    for (; cell; cell = cell->GetNext()) {
        if (const wxHtmlCell* child = cell->GetFirstChild()) {
            LaidWords(child, words);
            continue;
        }
        // Cells holding only spaces are dropped, and Trim removes the trailing ones, so each entry
        // is one word as the page laid it out.
        wxString text = cell->ConvertToText(nullptr);
        if (!text.Trim().empty())
            words.push_back(
                {text, wxRect(cell->GetAbsPos(), wxSize(cell->GetWidth(), cell->GetHeight()))});
    }
}

// Each test runs with test addresses containing "&", so the escaping in the page is checked; the
// real addresses are restored afterwards.
class AboutBox : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        MyApp& app = wxGetApp();
        // The order here must match `fields` in TearDown, which writes the values back by index.
        saved = {app.homePageUrl, app.feedbackUrl, app.newsletterUrl, app.donationUrl,
                 app.ledgerlyPageUrl, app.quillfastPageUrl};
        app.homePageUrl = "http://maker.test/tarnwick/?s=tw&utm_nooverride=1&ver=4.7&days=3";
        app.feedbackUrl = "http://maker.test/feedback.php?s=tw&utm_nooverride=1";
        app.newsletterUrl = "http://maker.test/tarnwick/subscribe.php?s=twmemu&runs=2";
        app.donationUrl = "http://maker.test/tarnwick/donation.php?s=twmemu&runs=2";
        app.ledgerlyPageUrl = "http://ledgerly.test/?s=twa&";
        app.quillfastPageUrl = "http://quillfast.test/?s=twa&";
        // The frame is opened only once the addresses are in place.
        OpenFrame();
    }
    void TearDown() override
    {
        MainFrameFixture::TearDown();
        MyApp& app = wxGetApp();
        wxString* fields[] = {&app.homePageUrl, &app.feedbackUrl, &app.newsletterUrl,
                              &app.donationUrl, &app.ledgerlyPageUrl, &app.quillfastPageUrl};
        for (size_t i = 0; i < saved.size(); ++i)
            *fields[i] = saved[i];
    }

    // The event goes straight to the frame's handler and is processed synchronously, so any modal
    // box it shows has already closed when this returns.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    /// What one about box showed: its page's source and its text.
    struct Shown
    {
        int boxes = 0;
        bool guardSet = false;
        wxString source;
        wxString text;
    };
    /// Runs About; `script` (default: look and close) works the box.
    Shown About(HtmlBoxRun::Script script = {}, bool expectBox = true)
    {
        // `boxes` counts the intercepted dialogs; the other fields are captured while the box is
        // still open.
        Shown shown;
        DialogScript dialogs;
        std::unique_ptr<HtmlBoxRun::Deadline> deadline;
        // Without expectBox no driver is registered, so a test can check that no box appeared at
        // all.
        if (expectBox)
            dialogs.Drive<ShowHtmlBox>([&](ShowHtmlBox& box) {
                // The deadline guards a box that the script fails to close; it is dropped right
                // after Command returns.
                deadline = std::make_unique<HtmlBoxRun::Deadline>(box, 20);
                shown.guardSet = frame->isModalDialogShown;
                shown.source = *box.htmlWindow->GetParser()->GetSource();
                shown.text = box.htmlWindow->ToText();
                if (script)
                    script(box);
                else
                    box.EndModal(wxID_CANCEL);
            });
        Command(wxID_ABOUT);
        deadline.reset();
        shown.boxes = static_cast<int>(dialogs.Count());
        EXPECT_FALSE(frame->isModalDialogShown) << "the guard ends with the box";
        return shown;
    }

    /// /Options/CountAd as the settings file holds it.
    long StoredCountAd() const
    {
        // Reads the file on disk rather than the app's settings object, so only a value that was
        // actually flushed counts; -100 marks a missing key and matches no tested count.
        wxFileConfig file("", "", dataDir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
        return file.ReadLong("/Options/CountAd", -100);
    }

    std::vector<wxString> saved;
};
} // namespace

TEST_F(AboutBox, ShowsTheVersionTheDateAndTheAddressesOfThisStart)
{
    const Shown shown = About();
    ASSERT_EQ(shown.boxes, 1);
    EXPECT_TRUE(shown.guardSet);
    // The box's text has one line per table cell.
    EXPECT_TRUE(shown.text.Contains("Version:\n4.7\n")) << shown.text;
    EXPECT_TRUE(shown.text.Contains("Release date:\nApril 21, 2016\n")) << shown.text;
    EXPECT_TRUE(shown.text.Contains(wxString::Format(
        wxString::FromUTF8("© 2008 - %d HollisVantree"), wxDateTime::GetCurrentYear())))
        << shown.text;
    const MyApp& app = wxGetApp();
    // Addresses are attribute values and page text: their "&" is written as "&amp;".
    for (const wxString& address :
         {app.homePageUrl, app.feedbackUrl, wxString("https://www.facebook.com/tarnwick.notes")}) {
        wxString escaped = address;
        escaped.Replace("&", "&amp;");
        EXPECT_TRUE(shown.source.Contains("href=\"" + escaped + "\"")) << address;
    }
    EXPECT_TRUE(shown.text.Contains(app.homePageUrl)) << shown.text;
    // The logo is referenced inside the resource archive through a "#zip:" location.
    EXPECT_TRUE(shown.source.Contains("src=\"" + app.resourceFile + "#zip:logo.png\""));
    // Any %NAME% left in the source would be a placeholder that was not filled.
    EXPECT_FALSE(wxRegEx("%[A-Za-z]+%").Matches(shown.source)) << "no placeholder is left";
}

TEST_F(AboutBox, RecommendationTakesTurnsWithTheCount)
{
    struct Case
    {
        long count;
        bool quillfast;
    };
    // A negative odd count counts as even.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{-1, false},
                          Case{7, true}}) {
        SCOPED_TRACE(c.count);
        Settings().Write("/Options/CountAd", c.count);
        const Shown shown = About();
        const MyApp& app = wxGetApp();
        wxString address = c.quillfast ? app.quillfastPageUrl : app.ledgerlyPageUrl;
        address.Replace("&", "&amp;");
        EXPECT_TRUE(shown.source.Contains("href=\"" + address + "\"")) << shown.source;
        EXPECT_TRUE(shown.text.Contains(c.quillfast ? kQuillfastText : kLedgerlyText));
        // Each showing stores the next count at once, for example 7 becomes 8 and -1 becomes 0.
        EXPECT_EQ(StoredCountAd(), c.count + 1) << "written and flushed at once";
    }
}

TEST_F(AboutBox, TranslatedLabelsAreShownAsTheyAreWritten)
{
    TestCatalog catalog({{"Version", "Vers<i>ion</i>"},
                         {"Release date", "Datum & Zeit"},
                         {"We recommend:", "Wir \"empfehlen\":"},
                         {"Close window", "Schließen"},
                         {kLedgerlyText, "<b>Ledgerly</b> & mehr"}});
    ASSERT_TRUE(catalog.loaded);
    Settings().Write("/Options/CountAd", 0);
    const Shown shown = About();
    for (const char* expected : {"Vers<i>ion</i>:\n4.7", "Datum & Zeit:\nApril 21, 2016",
                                 "Wir \"empfehlen\": <b>Ledgerly</b> & mehr", "Schließen"})
        EXPECT_TRUE(shown.text.Contains(wxString::FromUTF8(expected)))
            << expected << "\n" << shown.text;
    // Untranslated labels stay English.
    EXPECT_TRUE(shown.text.Contains("Make your notes quickly"));
}

// A long web address takes the table's width: each label of the facts still
// stands on one line and apart from its value, in every language.
TEST_F(AboutBox, EachLabelStandsWholeBeforeItsValue)
{
    // "en" runs with the program's own texts; the other languages load the built catalogs while
    // the box is shown.
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        std::unique_ptr<BuiltCatalogs> catalogs;
        if (wxString(language) != "en") {
            catalogs = std::make_unique<BuiltCatalogs>(language);
            ASSERT_TRUE(catalogs->Loaded());
        }
        std::vector<LaidWord> words;
        About([&](ShowHtmlBox& box) {
            // Positions are read only after the box has been fitted and the events it queued are
            // handled, so the layout is final.
            EXPECT_TRUE(WaitFor([&] { return HtmlBoxRun::StandsFitted(box); }))
                << HtmlBoxRun::Placement(box);
            EXPECT_TRUE(WaitUntilIdle());
            LaidWords(box.htmlWindow->GetInternalRepresentation(), words);
            box.EndModal(wxID_CANCEL);
        });
        for (const char* label : {"Version", "Release date", "Web Site", "Support", "Facebook"}) {
            // Each label is split at spaces, with the colon the page appends; "Release date" gives
            // "Release" and "date:".
            const wxArrayString parts =
                wxStringTokenize(wxString(wxGetTranslation(label)) + ":", " ");
            // Finds the run of consecutive laid words that spells the label; the word right after
            // the run is its value.
            auto first = std::search(words.begin(), words.end(), parts.begin(), parts.end(),
                                     [](const LaidWord& word, const wxString& part) {
                                         return word.text == part;
                                     });
            ASSERT_TRUE(first != words.end() && first + parts.size() != words.end()) << label;
            const auto value = first + parts.size();
            // Every word of the label shares the first word's y position, so the label did not
            // wrap.
            for (auto word = first; word != value; ++word)
                EXPECT_EQ(word->rect.y, first->rect.y) << label << ": \"" << word->text
                                                       << "\" on a line of its own";
            const wxRect& last = (value - 1)->rect;
            // At least 4 pixels must separate the label's last word from its value.
            EXPECT_GE(value->rect.x, last.GetRight() + 4)
                << label << " touches its value \"" << value->text << "\"";
        }
    }
}

TEST_F(AboutBox, WithoutItsPageNothingShowsAndTheCountStays)
{
    // Flushed so that the file already holds 4; an unchanged file then shows that nothing was
    // written.
    Settings().Write("/Options/CountAd", 4);
    Settings().Flush();
    MyApp& app = wxGetApp();
    const wxString resources = app.resourceFile;
    // A valid URL to a file that does not exist, so about.html cannot be read.
    app.resourceFile = wxFileSystem::FileNameToURL(wxString(dataDir / "missing.bin"));
    const Shown shown = About({}, false);
    app.resourceFile = resources;
    EXPECT_EQ(shown.boxes, 0);
    EXPECT_EQ(StoredCountAd(), 4);
}

TEST_F(AboutBox, HelpMenuWebPagesOpenTheirAddresses)
{
    RecordingOpener opener;
    const MyApp& app = wxGetApp();
    const std::pair<int, wxString> pages[] = {
        {wxID_HOME, app.homePageUrl},
        {ID_SEND_FEEDBACK, app.feedbackUrl},
        {ID_SUBSCRIBE, app.newsletterUrl},
        {ID_FACEBOOK, "https://www.facebook.com/tarnwick.notes"},
        {ID_DONATION, app.donationUrl},
    };
    wxString expected;
    for (const auto& [id, address] : pages) {
        SCOPED_TRACE(id);
        Command(id);
        // `expected` accumulates across commands, so the check also catches extra or repeated
        // launches.
        expected += RecordingOpener::One(address);
        EXPECT_TRUE(WaitFor([&] { return opener.Launches() == expected; }))
            << opener.Launches();
    }
}

using AboutBoxInput = AboutBox;

TEST_F(AboutBoxInput, ALinkOpensTheBrowserAndEscCloses)
{
    RecordingOpener opener;
    bool stayedOpen = false;
    const Shown shown = About([&](ShowHtmlBox& box) {
        // Real input needs the box visible and focused before the pointer moves.
        ASSERT_TRUE(WaitFor([&] {
            return box.IsShownOnScreen() && box.htmlWindow->HasFocus();
        }));
        // The pointer may only go there once the box stands where it says,
        // after its fitting (a timer) and what that queued.
        ASSERT_TRUE(WaitFor([&] { return HtmlBoxRun::StandsFitted(box); }))
            << "the box was not placed: " << HtmlBoxRun::Placement(box);
        // The placement is checked again after idle, because the queued work may still move the
        // box.
        ASSERT_TRUE(WaitUntilIdle());
        ASSERT_TRUE(WaitFor([&] { return HtmlBoxRun::StandsFitted(box); }))
            << HtmlBoxRun::Placement(box);
        // (-1, -1) means the feedback link was not found in the laid-out page.
        const wxPoint link = HtmlBoxRun::LinkOnScreen(*box.htmlWindow, wxGetApp().feedbackUrl);
        ASSERT_NE(link, wxPoint(-1, -1));
        wxUIActionSimulator input;
        input.MouseMove(link);
        ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == link; }, 2000))
            << "the pointer did not reach the link";
        input.MouseClick();
        ASSERT_TRUE(WaitFor([&] { return !opener.Launches().empty(); }))
            << "the click on the link was not handled";
        // A link click opens the browser but must leave the box open and modal.
        stayedOpen = box.IsModal();
        // Escape closes the box, which ends the modal loop and lets About return.
        input.Char(WXK_ESCAPE);
    });
    EXPECT_EQ(shown.boxes, 1);
    EXPECT_TRUE(stayedOpen);
    // Exactly one launch, for the clicked address only.
    EXPECT_EQ(opener.Launches(), RecordingOpener::One(wxGetApp().feedbackUrl));
}
