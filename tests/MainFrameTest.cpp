// The main window as a whole: its panes and title, what it remembers over a
// restart, its options and appearance, and how it ends.
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MainFrame.h"
#include "support/EditorInput.h"
#include "support/EventWait.h"
#include "support/MainFrameFixture.h"
#include "support/XWindows.h"

#include <wx/fileconf.h>
#include <wx/filefn.h>

namespace
{
// The position is taken on screen and paired with the window's size, so the tree and the editor
// can be compared in one coordinate space even though they sit in different parents.
wxRect ScreenRect(const wxWindow& window)
{
    return wxRect(window.GetScreenPosition(), window.GetSize());
}

// The width the AUI manager laid out for the pane, not the tree control's own size.
int TreePaneWidth(MainFrame& frame) { return frame.auiManager.GetPane("NotesTree").rect.width; }

bool SearchPanelShown(MainFrame& frame) { return frame.auiManager.GetPane("SearchPanel").IsShown(); }
} // namespace

class MainWindow : public MainFrameFixture
{
protected:
    /// Starts the window the way a start "into the tray" does, over a layout
    /// file holding `treeWidth`, and waits until the window manager has
    /// taken it and the toolkit knows how.
    void StartMinimized(long treeWidth)
    {
        // With the entry deleted, the option keeps its default, and the test below expects that
        // default to start the window minimized.
        Settings().DeleteEntry("/Options/MinimizeOnRun");
        {
            // The inner scope ends the wxFileConfig, which writes the file, so the width is on
            // disk before the frame reads its layout.
            wxFileConfig layout("", "", LayoutPath(), "", wxCONFIG_USE_LOCAL_FILE);
            layout.Write("NotesTreeWidth", treeWidth);
        }
        // The frame is built by hand rather than through OpenFrame, so the wait below can accept a
        // window that ends up iconized.
        frame = new MainFrame;
        theMainFrame = frame;
        frame->Create(nullptr, MainFrame::kFrameId, "Tarnwick", wxPoint(200, 200),
                      wxSize(700, 550), wxDEFAULT_FRAME_STYLE);
        // The wait needs three things. The frame has finished its own start, the window manager
        // reports a state other than -1, and the toolkit's iconized flag matches whether that
        // state is 3. Without the last check, a window whose two views still disagree could pass.
        EXPECT_TRUE(WaitFor([this] {
            const long state = XWindows::ManagedState(*frame);
            return frame->isInitialised && state != -1 && frame->IsIconized() == (state == 3);
        })) << "the window manager did not take the window";
    }
    wxString LayoutPath() const { return dataDir / "perspective.layout"; }
    // A missing file or key reads as 0, which fails every comparison with a real width.
    long StoredTreeWidth() const
    {
        wxFileConfig layout("", "", LayoutPath(), "", wxCONFIG_USE_LOCAL_FILE);
        return layout.ReadLong("NotesTreeWidth", 0);
    }
};

TEST_F(MainWindow, OpensWithTheTreeLeftTheEditorRightAndTheDatabaseInTheTitle)
{
    AddNote("second", "text");
    MainFrame& f = OpenFrame();
    EXPECT_EQ(f.GetTitle(), "Tarnwick: place for your quick notes - notes2.db");
    const wxRect tree = ScreenRect(*f.treeCtrl);
    const wxRect editor = ScreenRect(*f.textCtrl);
    // The tree's right edge is at or left of the editor's left edge, so the two panes do not
    // overlap.
    EXPECT_LE(tree.GetRight(), editor.GetLeft());
    EXPECT_GT(editor.width, tree.width);
    // No layout file yet: as wide as the names need, from 150 to 300 pixels.
    EXPECT_GE(TreePaneWidth(f), 150);
    EXPECT_LE(TreePaneWidth(f), 300);
    EXPECT_TRUE(SearchPanelShown(f)) << "shown unless the layout file says otherwise";
    // Two items in the tree: the added note and note 1, whose text is checked below.
    EXPECT_EQ(f.treeCtrl->GetCount(), 2u);
    EXPECT_EQ(SelectedNote(), 1);
    EXPECT_EQ(f.textCtrl->GetValue(), "Write your note here");
    EXPECT_TRUE(f.textCtrl->IsEnabled());
}

TEST_F(MainWindow, PaneLayoutAndGeometryComeBackAfterARestart)
{
    MainFrame* f = &OpenFrame();
    // The window gets its final size first, and the pane's new width is
    // awaited: a layout at a passing size could otherwise be the one seen.
    f->SetSize(120, 90, 820, 610);
    ASSERT_TRUE(WaitFor([&] {
        return f->GetRect() == wxRect(120, 90, 820, 610) && XWindows::ShownAsItSays(*f);
    }));
    wxAuiPaneInfo& tree = f->auiManager.GetPane("NotesTree");
    // The pane is fixed for one Update so its 260-pixel best size is applied. It is then made
    // resizable again, so what gets stored is an ordinary pane.
    tree.BestSize(260, -1).Resizable(false);
    f->auiManager.Update();
    tree.Resizable(true);
    f->auiManager.GetPane("SearchPanel").Hide();
    f->auiManager.Update();
    // Any width past 190 is accepted, because the laid-out width need not equal the best size. The
    // restart is compared with whatever width was reached here.
    ASSERT_TRUE(WaitFor([&] { return TreePaneWidth(*f) > 190; })) << TreePaneWidth(*f);
    const wxPoint position = f->GetPosition();
    const int width = TreePaneWidth(*f);

    // Restart gives a new frame; the old pointer must not be used after it.
    f = &Restart();
    EXPECT_EQ(TreePaneWidth(*f), width);
    EXPECT_FALSE(SearchPanelShown(*f));
    // Size and position are awaited, because the window manager may place the window some time
    // after it is created.
    EXPECT_TRUE(WaitFor([&] { return f->GetSize() == wxSize(820, 610); })) << f->GetSize().x;
    EXPECT_TRUE(WaitFor([&] { return f->GetPosition() == position; }))
        << f->GetPosition().x << "," << f->GetPosition().y;
}

// A window on its way out (or to the tray) is hidden before it is saved, and
// its window manager may let go of it, and of its frame, in between.
TEST_F(MainWindow, GeometryComesBackWhenTheWindowManagerLetGoOfTheWindowBeforeTheQuit)
{
    MainFrame* f = &OpenFrame();
    f->SetSize(140, 110, 760, 580);
    ASSERT_TRUE(WaitFor([&] {
        return f->GetRect() == wxRect(140, 110, 760, 580) && XWindows::ShownAsItSays(*f);
    }));
    f->Show(false);
    ASSERT_TRUE(WaitFor([&] { return XWindows::LetGoByWindowManager(*f); }));
    // The idle wait lets the frame handle what it is told about being let go of before it is
    // closed.
    ASSERT_TRUE(WaitUntilIdle()) << "what the window reports of that is handled";

    f = &Restart();
    // The whole rectangle from before the hide must come back.
    EXPECT_TRUE(WaitFor([&] { return f->GetRect() == wxRect(140, 110, 760, 580); }))
        << f->GetPosition().x << "," << f->GetPosition().y << " " << f->GetSize().x << "x"
        << f->GetSize().y;
}

// There is no tray icon to bring a hidden window back: starting "into the
// tray" minimizes the window instead of hiding it. A window that was never
// on screen has no layout of its own to store.
TEST_F(MainWindow, StartsMinimizedUnlessToldOtherwise)
{
    StartMinimized(220);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(frame->IsIconized());
    EXPECT_TRUE(frame->isInitialised);
    EXPECT_EQ(SelectedNote(), 1) << "the database is open all the same";
    CloseFrame();
    EXPECT_EQ(StoredTreeWidth(), 220) << "the stored width is kept";
}

TEST_F(MainWindow, AWindowStartedMinimizedStoresItsLayoutOnceRestored)
{
    StartMinimized(240);
    // Restoring the window is what gives it a layout of its own to store.
    frame->ShowMainWindow();
    ASSERT_TRUE(WaitFor([&] { return !frame->IsIconized() && TreePaneWidth(*frame) > 190; }))
        << TreePaneWidth(*frame);
    const int width = TreePaneWidth(*frame);
    // The file is removed so that the width checked after the close can only be one the close
    // itself wrote, not the 240 written before the start.
    ASSERT_TRUE(wxRemoveFile(LayoutPath()));
    CloseFrame();
    EXPECT_EQ(StoredTreeWidth(), width) << "written anew at the end";
}

TEST_F(MainWindow, FontsAndColoursFromTheSettingsShowInEditorAndTree)
{
    struct Case
    {
        const char* what;
        std::map<wxString, wxString> settings;
        int editorPoints, treePoints;
        const char *editorBackground, *editorText, *treeBackground, *treeText;
    };
    // Each case writes its settings before OpenFrame, because they are read at start. They are
    // deleted after CloseFrame so the next case begins from the defaults.
    const Case cases[] = {
        {"defaults", {}, 10, 10, "#FFFFFF", "#000000", "#FFFFFF", "#000000"},
        {"the tree follows the note",
         {{"/Options/Font", "Monospace 13"},
          {"/Options/BackgroundColour", "#102030"},
          {"/Options/ForegroundColour", "#A0B0C0"}},
         13, 13, "#102030", "#A0B0C0", "#102030", "#A0B0C0"},
        {"a tree of its own without keys is white with black text",
         {{"/Options/Font", "Monospace 13"},
          {"/Options/BackgroundColour", "#102030"},
          {"/Options/ForegroundColour", "#A0B0C0"},
          {"/Options/UseNoteFontColorForTree", "0"}},
         13, 10, "#102030", "#A0B0C0", "#FFFFFF", "#000000"},
        {"a tree of its own",
         {{"/Options/UseNoteFontColorForTree", "0"},
          {"/Options/TreeFont", "Sans 15"},
          {"/Options/TreeBackgroundColour", "#203040"},
          {"/Options/TreeForegroundColour", "#FFEEDD"}},
         10, 15, "#FFFFFF", "#000000", "#203040", "#FFEEDD"},
        {"a garbage font description gives the 10-point default",
         {{"/Options/Font", "%%% not a font"}},
         10, 10, "#FFFFFF", "#000000", "#FFFFFF", "#000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [key, value] : c.settings)
            Settings().Write(key, value);
        MainFrame& f = OpenFrame();
        EXPECT_EQ(f.textCtrl->GetFont().GetPointSize(), c.editorPoints);
        EXPECT_EQ(f.treeCtrl->GetFont().GetPointSize(), c.treePoints);
        EXPECT_EQ(f.textCtrl->GetBackgroundColour(), wxColour(c.editorBackground));
        EXPECT_EQ(f.textCtrl->GetForegroundColour(), wxColour(c.editorText));
        EXPECT_EQ(f.treeCtrl->GetBackgroundColour(), wxColour(c.treeBackground));
        EXPECT_EQ(f.treeCtrl->GetForegroundColour(), wxColour(c.treeText));
        // The face name is checked only when the font setting was applied. The garbage case falls
        // back to 10 points, and its face is not checked.
        if (c.settings.count("/Options/Font") && c.editorPoints == 13) {
            EXPECT_EQ(f.textCtrl->GetFont().GetFaceName(), "Monospace");
        }
        CloseFrame();
        for (const auto& [key, value] : c.settings)
            Settings().DeleteEntry(key);
    }
}

TEST_F(MainWindow, OptionsAreReadAtStartAndWrittenAtTheEnd)
{
    const int second = AddNote("second", "text");
    Settings().Write("/Options/AlwaysOnTop", true);
    Settings().Write("/Options/WordWrap", false);
    Settings().Write("/Options/AllowTabInTextEditor", true);
    Settings().Write("/Options/MinimizeOnClose", false);
    Settings().Write("/Stat/Uses", 41L);
    MainFrame& f = OpenFrame();
    EXPECT_TRUE(f.HasFlag(wxSTAY_ON_TOP));
    // WordWrap set to false shows up as wxTE_DONTWRAP on the editor.
    EXPECT_TRUE(f.textCtrl->HasFlag(wxTE_DONTWRAP));
    EXPECT_TRUE(f.allowTabInTextEditor);
    EXPECT_FALSE(f.minimizeOnClose);
    // confirmationExit was never written, so this checks its default.
    EXPECT_TRUE(f.confirmationExit);
    EXPECT_TRUE(f.searchString.EndsWith("#q={SelectedText}"));
    EXPECT_EQ(f.usesCount, 41);

    SelectNote(second);
    // The flag is changed on the window itself, so the stored AlwaysOnTop must come from the
    // window's state at the end, not from the value read at start.
    f.SetWindowStyleFlag(f.GetWindowStyleFlag() & ~wxSTAY_ON_TOP);
    f.usesCount = 42;
    CloseFrame();
    EXPECT_EQ(Settings().ReadLong("/Options/LastSelectedNote", 0), second);
    EXPECT_FALSE(Settings().ReadBool("/Options/AlwaysOnTop", true));
    EXPECT_EQ(Settings().ReadLong("/Stat/Uses", 0), 42);
    EXPECT_FALSE(Settings().ReadBool("/Options/WordWrap", true)) << "left as it was";
    // A second wxFileConfig reads the file itself, so this passes only if the end wrote the
    // settings to disk.
    wxFileConfig onDisk("", "", dataDir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(onDisk.ReadLong("/Options/LastSelectedNote", 0), second) << "flushed";
}

TEST_F(MainWindow, AFrameEndingAfterTheSettingsStoreSavesNothingAndMakesNoStore)
{
    OpenFrame();
    // Set(nullptr) hands back the current store, which is deleted, so the frame ends with no
    // settings store at all.
    delete wxConfigBase::Set(nullptr);
    CloseFrame();
    // Get(false) does not create a store on demand, so nullptr here shows that the close did not
    // make one either.
    EXPECT_EQ(wxConfigBase::Get(false), nullptr);
    EXPECT_FALSE(wxFileExists(dataDir / "perspective.layout"));
}

TEST_F(MainWindow, TheEndStoresTheNoteBeingTyped)
{
    OpenFrame();
    Type("typed ");
    CloseFrame();
    // The caret starts at the beginning of note 1, so the typed text comes first.
    EXPECT_EQ(StoredText(1), "typed Write your note here");
}

TEST_F(MainWindow, CtrlDeleteInTheTreeAsksForTheDeleteCommandAndF11Maximizes)
{
    MainFrame& f = OpenFrame();
    int deleteCommands = 0;
    // Every menu event with this id reaching the frame is counted.
    f.Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++deleteCommands; }, 10026);
    PressKey(f.textCtrl, WXK_DELETE, wxMOD_CONTROL);
    EXPECT_EQ(deleteCommands, 0) << "in the editor the key deletes text";
    PressKey(f.treeCtrl, WXK_DELETE, wxMOD_CONTROL);
    EXPECT_EQ(deleteCommands, 1);

    // F11 is pressed from the editor and then from the tree, so both controls toggle maximizing.
    PressKey(f.textCtrl, WXK_F11);
    EXPECT_TRUE(WaitFor([&] { return f.IsMaximized(); }));
    PressKey(f.treeCtrl, WXK_F11);
    EXPECT_TRUE(WaitFor([&] { return !f.IsMaximized(); }));
}
