#include "support/MainFrameFixture.h"

#include "Core/LockWait.h"
#include "Core/MyDataProvider.h"
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "support/EventWait.h"
#include "support/StoredNotes.h"
#include "support/XWindows.h"

#include <wx/fileconf.h>
#include <wx/filesys.h>

void MainFrameFixture::SetUp()
{
    dbPath = dataDir / "notes2.db";
    MyApp& app = wxGetApp();
    app.dataDir = dataDir.Path() + "/";
    app.dbPath = dbPath;
    app.resourceFile = wxFileSystem::FileNameToURL(wxString(TARNWICK_BUILD_DIR "/resource.bin"));
    delete wxConfigBase::Set(new wxFileConfig("Tarnwick", "HollisVantree", dataDir / "tarnwick3.cfg",
                                              wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
    // Started into the tray the window would not show.
    Settings().Write("/Options/MinimizeOnRun", false);
    // The test display is shared: a hot key grabbed here would take the key
    // from tests that press it. Hot-key tests set their own.
    Settings().Write("/Options/HotKey", 0L);
    MyDataProvider store;
    ASSERT_TRUE(store.Open(dbPath, wxString())); // makes the first note, id 1
}

void MainFrameFixture::TearDown()
{
    if (frame)
        CloseFrame();
    LockWait::ResumeWaits(); // also after a test that ended the window itself
    delete wxConfigBase::Set(nullptr);
}

MainFrame& MainFrameFixture::CreateFrame()
{
    frame = new MainFrame;
    theMainFrame = frame;
    frame->Create(nullptr, MainFrame::kFrameId, _("Tarnwick: place for your quick notes"),
                  wxPoint(200, 200), wxSize(700, 550), wxDEFAULT_FRAME_STYLE | wxWANTS_CHARS);
    return *frame;
}

MainFrame& MainFrameFixture::OpenFrame()
{
    CreateFrame();
    // The window may be shown for a moment at its minimum size before it
    // takes the one it asked for: only that one is its real size. The
    // toolkit asks for it counting a frame of its own guess around the
    // window until the window manager tells the real one (late, when it is
    // busy; never, to a second window of one process): the window may then
    // come out larger by the real frame, or the toolkit may go on counting
    // no frame, or a part of it. Shown at least as large as asked, and the
    // toolkit's width and height those of the window with or without its
    // frame, is its real size.
    const wxSize asked = frame->GetSize();
    const auto shownAsAsked = [&] {
        const wxSize outer = XWindows::RectOnScreen(*frame).GetSize();
        const wxSize inside = XWindows::InsideOnScreen(*frame);
        const wxSize said = frame->GetSize();
        return inside.IsFullySpecified() && outer.x >= asked.x && outer.y >= asked.y &&
               (said.x == outer.x || said.x == inside.x) &&
               (said.y == outer.y || said.y == inside.y);
    };
    // Placed by the window manager, and laid out at its real size: a busy
    // machine can show the window well before its panes get their places.
    const auto laidOut = [&] {
        return shownAsAsked() && frame->textCtrl && frame->textCtrl->GetSize().GetWidth() > 0 &&
               frame->auiManager.GetPane("NotesTree").rect.width > 0;
    };
    EXPECT_TRUE(WaitFor([&] { return laidOut() && WaitUntilIdle() && laidOut(); }))
        << "the main window asked for " << asked.x << "x" << asked.y << " is shown at "
        << XWindows::RectOnScreen(*frame).width << "x" << XWindows::RectOnScreen(*frame).height
        << " (the toolkit says " << frame->GetSize().x << "x" << frame->GetSize().y << ")";
    return *frame;
}

void MainFrameFixture::CloseFrame()
{
    frame->Quit(true);
    EXPECT_TRUE(WaitFor([] { return theMainFrame == nullptr; }));
    frame = nullptr;
    LockWait::ResumeWaits(); // the next window of the test waits as usual
}

MainFrame& MainFrameFixture::Restart()
{
    CloseFrame();
    return OpenFrame();
}

int MainFrameFixture::AddNote(const wxString& name, const wxString& text, int pid)
{
    MyDataProvider store;
    if (!store.Open(dbPath, wxString()))
        return -1;
    const int position =
        store.db->ExecuteScalar(wxString::Format("SELECT count(*) FROM notes3 WHERE pid=%d;", pid)) + 1;
    return store.AddNote(pid, position, name, text, 1);
}

wxString MainFrameFixture::StoredText(int id) const { return StoredNoteText(dbPath, id); }

int MainFrameFixture::StoredPos(int id) const
{
    MyDataProvider store;
    wxString text;
    int pos = -1;
    store.Open(dbPath, wxString());
    store.LoadNote(id, text, pos);
    return pos;
}

void MainFrameFixture::SelectNote(int id)
{
    const wxTreeItemId item = frame->treeCtrl->FindItemById(id);
    ASSERT_TRUE(item.IsOk()) << "note " << id;
    frame->treeCtrl->SelectItem(item); // the notes are exchanged at once
}

int MainFrameFixture::SelectedNote() const { return frame->treeCtrl->GetItemDataID(); }

void MainFrameFixture::Type(const wxString& text)
{
    // Text written by the program is no edit; typed text is.
    frame->textCtrl->WriteText(text);
    frame->textCtrl->MarkDirty();
}
