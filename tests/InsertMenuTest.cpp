// The Insert menu: snippets read from insert.cfg in the data folder, the
// items' texts written at the caret, Edit menu and Recreate menu.
#include "Core/ExTimeMacros.h"
#include "Core/MyTWTextCtrl.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "support/EventWait.h"
#include "support/FileBytes.h"
#include "support/LaunchRecorder.h"
#include "support/MainFrameFixture.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/stopwatch.h>

#include <memory>

namespace
{
wxString U(const char* text) { return wxString::FromUTF8(text); }

// A file of three entries before a body that holds "Name=" inside a line,
// an entry with an empty body, and a last one without a final line feed;
// CR LF line ends, as an editor on another system may leave them.
const char* const kSnippets =
    "text before the first entry is ignored\r\n"
    "Name=&Date\r\n"
    "%ExTime(#Y-#m-#d)%\r\n"
    "Name=Signature\r\n"
    "Regards,\r\n"
    "UserName=Hollis\r\n"
    "  Name=indented\r\n"
    "Name=Empty\r\n"
    "Name=Подпись\r\n"
    "строка 1\r\n"
    "строка 2";
} // namespace

class InsertMenu : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        note = AddNote("snippets", "start end");
        OpenFrame();
        SelectNote(note);
        SetExTimeClock([] { return wxDateTime(3, wxDateTime::Apr, 2016, 9, 5, 7); });
    }
    void TearDown() override
    {
        SetExTimeClock(nullptr);
        if (frame && menu)
            frame->insertMenu = framesMenu; // the test's menu goes with the test
        MainFrameFixture::TearDown();
    }

    void WriteSnippets(const char* utf8)
    {
        wxFFile file(wxGetApp().dataDir + "insert.cfg", "wb");
        file.Write(utf8, strlen(utf8));
    }

    /// Fills a new menu as the frame's Insert menu.
    wxMenu& Fill()
    {
        if (!menu)
            framesMenu = frame->insertMenu;
        menu = std::make_unique<wxMenu>();
        frame->insertMenu = menu.get();
        frame->FillInsertMenu(menu.get());
        return *menu;
    }

    std::vector<wxString> Labels() const
    {
        std::vector<wxString> labels;
        for (wxMenuItem* item : menu->GetMenuItems())
            labels.push_back(item->IsSeparator() ? wxString("---") : item->GetItemLabel());
        return labels;
    }

    void Click(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        frame->ProcessWindowEvent(command);
    }

    int note = 0;
    std::unique_ptr<wxMenu> menu;
    wxMenu* framesMenu = nullptr;
};

TEST_F(InsertMenu, EntriesStartOnlyAtLinesThatBeginWithName)
{
    WriteSnippets(kSnippets);
    Fill();
    EXPECT_EQ(Labels(), (std::vector<wxString>{"&Date\tAlt+1", "Signature\tAlt+2", "Empty\tAlt+3",
                                                U("Подпись\tAlt+4"), "---", "&Edit menu",
                                                "&Recreate menu"}));
    const wxMenuItemList& items = menu->GetMenuItems();
    EXPECT_EQ(items[0]->GetHelp(), "%ExTime(#Y-#m-#d)%");
    EXPECT_EQ(items[1]->GetHelp(), "Regards,\nUserName=Hollis\n  Name=indented");
    EXPECT_EQ(items[2]->GetHelp(), "");
    EXPECT_EQ(items[3]->GetHelp(), U("строка 1\nстрока 2"));
    EXPECT_EQ(items[5]->GetId(), ID_EDIT_INSERT_MENU);
    EXPECT_EQ(items[6]->GetId(), ID_RECREATE_INSERT_MENU);
}

TEST_F(InsertMenu, ParserTakesOneEntryAtATime)
{
    struct Case { const char* text; bool entry; const char* title; const char* body; const char* rest; };
    const Case cases[] = {
        {"Name=A\nbody\nName=B\n", true, "A", "body", "Name=B\n"},
        {"Name=A\nName=B\nx", true, "A", "", "Name=B\nx"},
        {"Name=Last\nbody\n", true, "Last", "body\n", ""},
        {"Name=Last", true, "Last", "", ""},
        {"UserName=x\nName=A\n", false, "", "", "Name=A\n"},
        {"Name=A\nsee Name=B here\nName=C", true, "A", "see Name=B here", "Name=C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const wxString text(c.text);
        wxString title, body;
        size_t pos = 0;
        EXPECT_EQ(MainFrame::ParseInsertEntry(text, pos, title, body), c.entry);
        if (c.entry) {
            EXPECT_EQ(title, c.title);
            EXPECT_EQ(body, c.body);
        }
        EXPECT_EQ(text.substr(pos), c.rest);
    }
}

TEST_F(InsertMenu, OnlyTheFirstNineGetAltKeysAndAMissingFileLeavesTheFixedItems)
{
    std::string file;
    for (int i = 1; i <= 11; ++i)
        file += "Name=s" + std::to_string(i) + "\nbody\n";
    WriteSnippets(file.c_str());
    Fill();
    std::vector<wxString> labels = Labels();
    ASSERT_EQ(labels.size(), 14u);
    EXPECT_EQ(labels[8], "s9\tAlt+9");
    EXPECT_EQ(labels[9], "s10");
    EXPECT_EQ(labels[10], "s11");

    wxRemoveFile(wxGetApp().dataDir + "insert.cfg");
    Fill();
    EXPECT_EQ(Labels(), (std::vector<wxString>{"---", "&Edit menu", "&Recreate menu"}));
}

TEST_F(InsertMenu, ItemWritesItsExpandedTextOverTheSelection)
{
    WriteSnippets(kSnippets);
    Fill();
    frame->textCtrl->SetSelection(6, 9); // "end"
    Click(menu->GetMenuItems()[0]->GetId());
    EXPECT_EQ(frame->textCtrl->GetValue(), "start 2016-04-03");
    EXPECT_TRUE(frame->textCtrl->IsModified());
    EXPECT_TRUE(frame->SaveNote());
    EXPECT_EQ(StoredText(note), "start 2016-04-03");

    frame->textCtrl->SetInsertionPoint(0);
    Click(menu->GetMenuItems()[3]->GetId());
    EXPECT_EQ(frame->textCtrl->GetValue(), U("строка 1\nстрока 2start 2016-04-03"));
}

TEST_F(InsertMenu, RecreateShowsTheEditedFileAndDisconnectsTheOldItems)
{
    WriteSnippets("Name=old\nOLD\n");
    Fill();
    const int oldId = menu->GetMenuItems()[0]->GetId();
    for (int round = 0; round < 2; ++round) {
        WriteSnippets(round == 0 ? "Name=new\nX\nName=other\nY" : "Name=third\nZ");
        Click(ID_RECREATE_INSERT_MENU);
    }
    EXPECT_EQ(Labels(), (std::vector<wxString>{"third\tAlt+1", "---", "&Edit menu",
                                                "&Recreate menu"}));
    EXPECT_EQ(frame->insertMenuItemIds.size(), 1u);
    // The old item's handler is gone with it (Unbind finds nothing to remove).
    EXPECT_FALSE(frame->Unbind(wxEVT_MENU, &MainFrame::OnInsertMenuItemClick, frame, oldId));
    frame->textCtrl->ChangeValue("");
    Click(menu->GetMenuItems()[0]->GetId());
    EXPECT_EQ(frame->textCtrl->GetValue(), "Z"); // one handler, not one per fill
}

TEST_F(InsertMenu, EditMenuOpensTheFile)
{
    LaunchRecorder launches;
    Click(ID_EDIT_INSERT_MENU);
    ASSERT_TRUE(launches.WaitForLaunches(1));
    EXPECT_EQ(launches.Launched(), wxArrayString(1, wxGetApp().dataDir + "insert.cfg"));
}

TEST_F(InsertMenu, TheMenuBarCarriesTheSnippetsOfTheFileAtStart)
{
    WriteSnippets(kSnippets);
    Restart();
    SelectNote(note);
    ASSERT_TRUE(frame->insertMenu);
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_TRUE(bar);
    EXPECT_NE(bar->FindMenu(_("&Insert")), wxNOT_FOUND);
    wxMenuItem* date = frame->insertMenu->FindItemByPosition(0);
    EXPECT_EQ(date->GetItemLabel(), "&Date\tAlt+1");
    frame->textCtrl->SetInsertionPointEnd();
    Click(date->GetId());
    EXPECT_EQ(frame->textCtrl->GetValue(), "start end2016-04-03");
}

// The file that ships beside the program, as a start copies it into the
// data folder: each of its snippets stamps the date or time and nothing
// more, so the last one, which keeps the file's final line end, must not
// have one.
TEST_F(InsertMenu, TheShippedSnippetsWriteNoLineBreak)
{
    const std::string shipped = FileBytes(TARNWICK_SOURCE_DIR "/insert.cfg");
    EXPECT_EQ(FileBytes(TARNWICK_BUILD_DIR "/insert.cfg"), shipped) << "the build's copy";
    MyApp& app = wxGetApp();
    const wxString appDir = app.appDir;
    app.appDir = TARNWICK_BUILD_DIR "/";
    wxRemoveFile(app.dataDir + "insert.cfg");
    app.CopyDefaultInsertCfg();
    app.appDir = appDir;
    EXPECT_EQ(FileBytes(app.dataDir + "insert.cfg"), shipped);

    Fill();
    EXPECT_EQ(Labels(), (std::vector<wxString>{"Date\tAlt+1", "Time\tAlt+2", "Date and time\tAlt+3",
                                                "---", "&Edit menu", "&Recreate menu"}));
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(Labels()[i]);
        frame->textCtrl->ChangeValue("");
        Click(menu->GetMenuItems()[i]->GetId());
        const wxString written = frame->textCtrl->GetValue();
        EXPECT_NE(written.find_first_of("0123456789"), wxString::npos) << "a date or time";
        EXPECT_FALSE(written.Contains("\n")) << written;
        EXPECT_FALSE(written.Contains("\r")) << written;
    }
}

TEST_F(InsertMenu, ALargeFileIsReadInOnePass)
{
    // A megabyte of 40,000 snippets: read in moments, where cutting the text
    // from its front for every entry took many seconds before the window
    // could show.
    const int kEntries = 40000;
    wxString text;
    for (int i = 1; i <= kEntries; ++i)
        text << "Name=snippet " << i << "\nline one of " << i << "\nline two\n";
    ASSERT_GT(text.length(), 1000000u);
    wxStopWatch watch;
    const std::vector<InsertMenuEntry> entries = MainFrame::ParseInsertEntries(text);
    EXPECT_LT(watch.Time(), 2000) << "ms";
    ASSERT_EQ(entries.size(), static_cast<size_t>(kEntries));
    EXPECT_EQ(entries[0].title, "snippet 1");
    EXPECT_EQ(entries[0].body, "line one of 1\nline two");
    EXPECT_EQ(entries[kEntries / 2].title, wxString::Format("snippet %d", kEntries / 2 + 1));
    EXPECT_EQ(entries.back().body, wxString::Format("line one of %d\nline two\n", kEntries));
}
