// The database file stops being writable under the program: it is read-only
// from the start, or deleted or replaced while the program runs. The user is
// told what happened, and the typed text stays in the editor.
#include "Core/MyTWTextCtrl.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "support/LogCapture.h"
#include "support/EventWait.h"
#include "support/MainFrameFixture.h"

#include <wx/filefn.h>
#include <wx/statusbr.h>

#include <sched.h>
#include <sys/mount.h>

class DatabaseFileTrouble : public MainFrameFixture
{
protected:
    wxString Status()
    {
        return frame->GetStatusBar() ? frame->GetStatusBar()->GetStatusText() : wxString();
    }
};

TEST_F(DatabaseFileTrouble, ADeletedDatabaseIsNamedAsSuchAndTheTextStays)
{
    const int a = AddNote("A", "a text");
    const int b = AddNote("B", "b text");
    OpenFrame();
    SelectNote(a);
    Type("typed ");
    ASSERT_TRUE(wxRemoveFile(dbPath));
    LogCapture log;
    SelectNote(b);
    EXPECT_EQ(SelectedNote(), a) << "the note was left although its text was not stored";
    EXPECT_EQ(frame->textCtrl->GetValue(), "typed a text");
    EXPECT_TRUE(log.AllErrors().Contains("deleted, moved or replaced")) << log.AllErrors();
}

TEST_F(DatabaseFileTrouble, AReadOnlyDatabaseIsAnnouncedAtOnce)
{
    // The folder of the database mounted read-only in a mount namespace of
    // this test process only (root could write through file modes).
    const wxString folder = dataDir / "readonly";
    ASSERT_TRUE(wxMkdir(folder));
    ASSERT_TRUE(wxCopyFile(dbPath, folder + "/notes2.db"));
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace here";
    const wxCharBuffer path = folder.fn_str();
    ASSERT_EQ(mount(path.data(), path.data(), nullptr, MS_BIND, nullptr), 0);
    ASSERT_EQ(mount(nullptr, path.data(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
    wxGetApp().dbPath = folder + "/notes2.db";

    Settings().Write("/Options/ConfirmationExit", false);
    MainFrame& f = OpenFrame();
    EXPECT_TRUE(Status().Contains("read-only")) << Status();
    // Its notes are shown read-only: nothing can be typed that could never
    // be stored, so nothing holds the user back at Exit either.
    EXPECT_FALSE(f.textCtrl->IsEnabled());
    EXPECT_FALSE(f.textCtrl->GetValue().empty());
    f.Quit(false);
    EXPECT_TRUE(WaitFor([] { return theMainFrame == nullptr; })) << "Exit did not quit";
    frame = nullptr;
    umount2(path.data(), MNT_DETACH);
}
