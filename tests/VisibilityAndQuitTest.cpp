// Hiding, showing and quitting the real main window, the tray icon's menu,
// and the platform services behind them, inside the test program.
#include "Core/KeptTextPlaces.h"
#include "Core/MyTWTextCtrl.h"
#include "MainFrame.h"
#include "Platform/ClipboardListener.h"
#include "Platform/ForegroundProgram.h"
#include "Platform/GlobalHotKey.h"
#include "Platform/WindowActivation.h"
#include "Utility/TrayIcon.h"
#include "Utility/begutils.h"
#include "support/DialogScript.h"
#include "support/EventWait.h"
#include "support/MainFrameFixture.h"
#include "support/StoredNotes.h"
#include "support/XWindows.h"

#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/dir.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <X11/Xlib.h>

#include <functional>
#include <vector>
#include <unistd.h>

namespace
{
// Runs `action` once, `ms` from now, from the event loop (also inside a
// modal dialog's loop).
class Later : public wxTimer
{
public:
    // The timer starts once when the object is made, so the object has to outlive the wait. The
    // tests keep it on the stack around the nested loop.
    Later(int ms, std::function<void()> toRun) : action(std::move(toRun)) { StartOnce(ms); }
    void Notify() override { action(); }

private:
    std::function<void()> action;
};

class Visibility : public MainFrameFixture
{
protected:
    // The frame has been destroyed once the global theMainFrame is null.
    bool Gone() { return WaitFor([] { return theMainFrame == nullptr; }); }
    void RefuseSaves(bool refuse) { ::RefuseSaves(dbPath, refuse); }
    wxArrayString KeptTexts()
    {
        wxArrayString files;
        // Only files in the data folder that carry the kept-text name pattern count.
        wxDir::GetAllFiles(dataDir.Path(), &files, "notes2 - unsaved text - *.txt", wxDIR_FILES);
        return files;
    }
};
} // namespace

TEST_F(Visibility, TheExclusionListMatchesWholeFileNamesIgnoringCaseAndFolders)
{
    // The entries are separated by "*" and given with folders in both slash styles.
    Settings().Write("/Options/HotKeyAppsFilter",
                     "/usr/bin/Gedit*C:\\Apps\\NotePad.EXE*/opt/tool/code.bin*");
    MainFrame& f = OpenFrame();
    // Only lowercased file names are stored, inside "*" marks. "NotePad.EXE" loses its ".EXE"
    // while "code.bin" keeps ".bin".
    EXPECT_EQ(f.appFilter, "*gedit*notepad*code.bin*");
    struct NameCase
    {
        const char* name;
        bool filtered;
    };
    // Only whole names match, in any case. "edit" inside "gedit" does not match, nor does "code"
    // without ".bin", nor an empty name.
    const NameCase cases[] = {{"gedit", true},    {"GEDIT", true},   {"edit", false},
                              {"notepad", true},  {"code", false},   {"code.bin", true},
                              {"tarnwick", false}, {"", false}};
    for (const NameCase& c : cases)
        EXPECT_EQ(f.IsAppFiltered(c.name), c.filtered) << c.name;
    Settings().Write("/Options/HotKeyAppsFilter", "");
    f.LoadAppFilter();
    // An empty list leaves the single "*", which matches no name.
    EXPECT_EQ(f.appFilter, "*");
}

TEST_F(Visibility, HidingGoesToTheTrayOnlyWhereSomethingCanBringTheWindowBack)
{
    // With no tray icon and no hot key, nothing could show the window again, so HideToTray
    // minimizes it instead of hiding it.
    MainFrame& f = OpenFrame(); // no notification area, no hot key
    ASSERT_FALSE(f.CanHideToTray());
    const long uses = f.usesCount;
    f.HideToTray();
    EXPECT_TRUE(WaitFor([&] { return f.IsIconized(); })) << "minimized, within reach";
    f.ShowMainWindow();
    EXPECT_TRUE(WaitFor([&] { return f.IsShown() && !f.IsIconized(); }));
    // Showing the window counts as one more use.
    EXPECT_EQ(f.usesCount, uses + 1);

    // No tray icon wanted, but a hot key: that brings it back.
    f.ShowTrayIcon(false, false);
    f.RegisterMainHotKey(7, 0x7B); // Ctrl+Alt+Shift+F12, free on the test display
    ASSERT_TRUE(f.CanHideToTray());
    f.HideToTray();
    EXPECT_TRUE(WaitFor([&] { return !f.IsShown(); }));
    f.ShowMainWindow();
    EXPECT_TRUE(WaitFor([&] { return f.IsShown() && !f.IsIconized(); }));
    f.UnregisterMainHotKey();
}

TEST_F(Visibility, HideAndQuitWaitWhileAModalDialogIsOpen)
{
    Settings().Write("/Options/MinimizeOnClose", false);
    Settings().Write("/Options/ConfirmationExit", false);
    MainFrame& f = OpenFrame();
    f.RegisterMainHotKey(7, 0x79); // Ctrl+Alt+Shift+F10, free on the test display
    // closed starts true, so the expectation holds only if Close ran and returned false.
    bool shownInside = false, closed = true;
    f.CallAfter([&] {
        // A dialog that sets no flag: the open window is what counts.
        wxDialog dialog(&f, wxID_ANY, "modal");
        // The timer fires inside the dialog's own modal loop, 100 ms after it opens.
        Later inside(100, [&] {
            f.HideToTray();
            f.Quit(false);
            closed = f.Close();
            // While the dialog is open, the hide, the quit and the close are all refused, and the
            // window stays shown and restored.
            shownInside = f.IsShown() && !f.IsIconized();
            dialog.EndModal(wxID_OK);
        });
        dialog.ShowModal();
    });
    EXPECT_TRUE(WaitFor([&] { return shownInside; }));
    EXPECT_FALSE(closed) << "the close was vetoed";
    ASSERT_TRUE(WaitUntilIdle()) << "the quit was not handled to its end";
    EXPECT_EQ(theMainFrame, &f);

    // The flag by itself, with no dialog open, blocks hiding and quitting in the same way.
    f.isModalDialogShown = true; // a command's box
    f.HideToTray();
    f.Quit(false);
    ASSERT_TRUE(WaitUntilIdle()) << "the quit was not handled to its end";
    EXPECT_TRUE(f.IsShown() && !f.IsIconized());
    f.isModalDialogShown = false;
    f.UnregisterMainHotKey();
}

TEST_F(Visibility, ExitAsksWhenConfiguredAndCancelKeepsTheProgram)
{
    MainFrame& f = OpenFrame();
    {
        DialogScript boxes;
        boxes.Message(wxID_CANCEL);
        f.Quit(false);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Shown(0).message, "Quit program?");
        // The box is shown with the modal flag raised. After the cancel, the flag is down again,
        // as checked below.
        EXPECT_TRUE(boxes.Shown(0).modalFlag) << "the modal guard is up during the box";
    }
    ASSERT_TRUE(WaitUntilIdle()) << "the cancelled exit was not handled to its end";
    EXPECT_EQ(theMainFrame, &f);
    EXPECT_FALSE(f.isModalDialogShown);
    {
        DialogScript boxes;
        boxes.Message(wxID_OK);
        wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
        f.ProcessWindowEvent(exit);
        EXPECT_EQ(boxes.Count(), 1u);
    }
    // An OK to the same question, given through the Exit menu command, ends the program.
    EXPECT_TRUE(Gone());
    frame = nullptr;
}

TEST_F(Visibility, AFailedSaveAtExitOrCloseOffersToStayAndStayingKeepsTheText)
{
    Settings().Write("/Options/MinimizeOnClose", false);
    Settings().Write("/Options/ConfirmationExit", false);
    MainFrame& f = OpenFrame();
    RefuseSaves(true);
    Type("not lost ");
    {
        DialogScript boxes;
        // One "Stay" answers the quit and the second answers the close.
        boxes.Message(wxID_NO).Message(wxID_NO); // "Stay", twice
        f.Quit(false);
        EXPECT_FALSE(f.Close()) << "vetoed: the window stays";
        ASSERT_TRUE(WaitUntilIdle()) << "the vetoed close was not handled to its end";
        ASSERT_EQ(boxes.Count(), 2u);
        for (size_t i = 0; i < boxes.Count(); ++i) {
            EXPECT_TRUE(boxes.Shown(i).message.Contains("Can't save Note")) << boxes.Shown(i).message;
            EXPECT_TRUE(boxes.Shown(i).message.Contains("Quit anyway?")) << boxes.Shown(i).message;
            EXPECT_TRUE(boxes.Shown(i).modalFlag);
        }
    }
    ASSERT_EQ(theMainFrame, &f);
    // The text typed before the failed saves is still in the control and is still marked as
    // modified.
    EXPECT_TRUE(f.textCtrl->GetValue().StartsWith("not lost "));
    EXPECT_TRUE(f.textCtrl->IsModified());

    RefuseSaves(false);
    // Once saves succeed again, the quit stores the text in the first note and leaves no kept-text
    // file behind.
    f.Quit(false);
    EXPECT_TRUE(Gone());
    frame = nullptr;
    EXPECT_TRUE(StoredText(1).StartsWith("not lost "));
    EXPECT_TRUE(KeptTexts().empty());
}

// A save that keeps failing (a lock, a full disk) never traps the user:
// Exit quits when asked to, and the text goes where a forced quit keeps it.
TEST_F(Visibility, AFailedSaveAtExitQuitsWhenToldToAndKeepsTheText)
{
    Settings().Write("/Options/ConfirmationExit", true);
    MainFrame& f = OpenFrame();
    RefuseSaves(true);
    Type("keep me ");
    DialogScript boxes;
    // Only one box is shown, even though quit confirmation is on: answering the save failure with
    // Yes ends the program.
    boxes.Message(wxID_YES); // "Quit and keep the text"
    wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
    f.ProcessWindowEvent(exit);
    EXPECT_TRUE(Gone());
    frame = nullptr;
    ASSERT_EQ(boxes.Count(), 1u) << "no further question after the answer";
    const wxArrayString kept = KeptTexts();
    ASSERT_EQ(kept.size(), 1u);
    wxString text;
    ASSERT_TRUE(BegUtils::ReadTextFile(kept[0], text, true));
    EXPECT_TRUE(text.StartsWith("keep me ")) << text;
}

TEST_F(Visibility, AForcedQuitKeepsTextItCannotStoreAndTheNextStartNamesIt)
{
    MainFrame& f = OpenFrame();
    RefuseSaves(true);
    Type("only copy ");
    // A forced quit asks nothing. What cannot be stored goes to a kept-text file in the data
    // folder.
    f.Quit(true);
    EXPECT_TRUE(Gone());
    frame = nullptr;
    const wxArrayString kept = KeptTexts();
    ASSERT_EQ(kept.size(), 1u);
    wxString text;
    ASSERT_TRUE(BegUtils::ReadTextFile(kept[0], text, true));
    EXPECT_TRUE(text.StartsWith("only copy ")) << text;

    RefuseSaves(false);
    {
        DialogScript boxes;
        boxes.Message(wxID_OK);
        OpenFrame();
        ASSERT_TRUE(WaitFor([&] { return boxes.Count() > 0; }));
        // On the next start a box names the kept file's path.
        EXPECT_TRUE(boxes.Shown(0).message.Contains(kept[0])) << boxes.Shown(0).message;
        EXPECT_TRUE(boxes.Shown(0).modalFlag);
        Restart();
        ASSERT_TRUE(WaitUntilIdle()) << "the restart was not handled to its end";
        // The report is shown once, and a restart does not repeat it.
        EXPECT_EQ(boxes.Count(), 1u) << "said once";
    }
}

// Text kept by an earlier end is reported once the program runs; a quit
// that comes first (the session ending right after the start) shows no box,
// which nobody would answer, and leaves the report to the next start.
TEST_F(Visibility, KeptTextIsReportedByTheNextStartThatRunsNotByAQuit)
{
    const wxString kept = dataDir / "notes2 - unsaved text - Earlier.txt";
    ASSERT_TRUE(BegUtils::WriteTextFile(kept, "kept before", false));
    DialogScript boxes;
    // A forced quit right after creation shows no box, and the report is left for a later start.
    CreateFrame().Quit(true);
    EXPECT_TRUE(Gone());
    frame = nullptr;
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Count() << " boxes while quitting";

    boxes.Message(wxID_OK);
    OpenFrame();
    ASSERT_TRUE(WaitFor([&] { return boxes.Count() > 0; }));
    EXPECT_TRUE(boxes.Shown(0).message.Contains(kept)) << boxes.Shown(0).message;
    const wxString reportedKey =
        KeptTextPlaces(dbPath, dataDir.Path(), wxGetHomeDir()).ReportedKey();
    EXPECT_TRUE(Settings().Read(reportedKey, "").Contains(kept));

    // Once the file is gone, its name is no longer carried in the settings.
    ASSERT_TRUE(wxRemoveFile(kept));
    Restart();
    ASSERT_TRUE(WaitUntilIdle());
    // After the file is deleted and the program restarts, its name is dropped from the entry
    // without a new box.
    EXPECT_FALSE(Settings().Read(reportedKey, "").Contains(kept));
    EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(Visibility, AForcedQuitEndsAnOpenDialogOrBoxBeforeTheWindowGoes)
{
    enum Kind { kDialog, kBox };
    for (const Kind kind : {kDialog, kBox}) {
        MainFrame& f = OpenFrame();
        bool returned = false, frameAliveThen = false;
        f.CallAfter([&, kind] {
            f.isModalDialogShown = true;
            // The timer lives inside the queued call, so it fires 150 ms into the dialog's or
            // box's loop.
            Later quit(150, [&] { f.Quit(true); });
            if (kind == kDialog) {
                wxDialog dialog(&f, wxID_ANY, "modal");
                dialog.ShowModal();
            } else {
                wxMessageBox("box", "Tarnwick", wxOK, &f);
            }
            // Code of the frame still runs here: the frame must still exist.
            frameAliveThen = theMainFrame == &f && f.IsBeingDeleted() == false;
            f.isModalDialogShown = false;
            returned = true;
        });
        EXPECT_TRUE(Gone()) << "kind " << kind;
        EXPECT_TRUE(returned);
        EXPECT_TRUE(frameAliveThen) << "kind " << kind;
        frame = nullptr;
    }
}

TEST_F(Visibility, TheTrayMenuOpensTheWindowAndExits)
{
    Settings().Write("/Options/ConfirmationExit", false);
    MainFrame& f = OpenFrame();
    ASSERT_TRUE(f.trayIcon);
    const std::unique_ptr<wxMenu> menu(f.trayIcon->CreatePopupMenu());
    // The menu has three items: open, a separator, and exit, each item with an icon.
    ASSERT_EQ(menu->GetMenuItemCount(), 3u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabel(), "&Open Main Window");
    EXPECT_TRUE(menu->FindItemByPosition(0)->GetBitmap().IsOk());
    EXPECT_TRUE(menu->FindItemByPosition(1)->IsSeparator());
    EXPECT_EQ(menu->FindItemByPosition(2)->GetItemLabel(), "E&xit");
    EXPECT_TRUE(menu->FindItemByPosition(2)->GetBitmap().IsOk());

    f.Iconize(true);
    ASSERT_TRUE(WaitFor([&] { return f.IsIconized(); }));
    wxCommandEvent open(wxEVT_MENU, menu->FindItemByPosition(0)->GetId());
    // The menu commands are sent to the tray icon, not to the frame.
    f.trayIcon->ProcessEvent(open);
    EXPECT_TRUE(WaitFor([&] { return f.IsShown() && !f.IsIconized(); }));

    wxCommandEvent exit(wxEVT_MENU, menu->FindItemByPosition(2)->GetId());
    f.trayIcon->ProcessEvent(exit);
    EXPECT_TRUE(Gone());
    frame = nullptr;
}

TEST(ClipboardListener, ReportsEachCopiedTextUntilStopped)
{
    ASSERT_TRUE(Platform::ClipboardListener::IsAvailable());
    wxEvtHandler sink;
    std::vector<wxString> copies;
    sink.Bind(wxEVT_CLIPBOARD_CONTENT_CHANGED, [&](wxThreadEvent& event) {
        // Each event carries TextCopied and the copied text.
        EXPECT_EQ(event.GetInt(), Platform::ClipboardListener::TextCopied);
        copies.push_back(event.GetString());
    });
    const auto copy = [](const char* text) {
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    };
    {
        Platform::ClipboardListener listener;
        ASSERT_TRUE(listener.Start(&sink));
        EXPECT_TRUE(listener.IsListening());
        copy("one");
        EXPECT_TRUE(WaitFor([&] { return copies.size() >= 1; }));
        copy("two");
        EXPECT_TRUE(WaitFor([&] { return copies.size() >= 2; }));
        listener.Stop();
        EXPECT_FALSE(listener.IsListening());
    }
    // Only the two copies made while the first listener was listening were reported, in order.
    EXPECT_EQ(copies, (std::vector<wxString>{"one", "two"}));
    // A listener still listening hears the copy: a stopped one reports
    // nothing more.
    wxEvtHandler witnessSink;
    int witnessed = 0;
    witnessSink.Bind(wxEVT_CLIPBOARD_CONTENT_CHANGED, [&](wxThreadEvent&) { ++witnessed; });
    Platform::ClipboardListener witness;
    ASSERT_TRUE(witness.Start(&witnessSink));
    copy("three");
    // The witness proves that "three" really reached the clipboard. Waiting for idle lets any late
    // event arrive before the count is checked.
    ASSERT_TRUE(WaitFor([&] { return witnessed >= 1; })) << "the copy was not reported";
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(copies.size(), 2u);
}

TEST(ForegroundProgram, NamesTheExecutableOfTheActiveWindow)
{
    auto* window = new wxFrame(nullptr, wxID_ANY, "foreground");
    window->Show();
    // A window the window manager has not taken yet cannot be activated.
    ASSERT_TRUE(WaitFor([&] { return XWindows::PlacedByWindowManager(*window); }));
    Platform::ActivateWindow(*window);
    const Platform::WindowId own = Platform::WindowIdOf(*window);
    ASSERT_NE(own, 0u);
    ASSERT_TRUE(WaitFor([&] { return Platform::ActiveWindow() == own; }));
    // readlink does not end its result with a NUL. The zeroed buffer and the size - 1 keep the
    // path terminated.
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    // The test program owns the active window, so its path is this process's executable.
    EXPECT_EQ(Platform::ProgramPathOfWindow(own), wxString(self));
    // A window id of 0 gives an empty path.
    EXPECT_EQ(Platform::ProgramPathOfWindow(0), "");
    window->Destroy();
}

TEST(GlobalHotKey, ACombinationHeldByAnotherClientFailsTheRegistration)
{
    auto* window = new wxFrame(nullptr, wxID_ANY, "hot key");
    // Another X client takes Ctrl+Alt+Shift+F11 first.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const KeyCode f11 = XKeysymToKeycode(other, XStringToKeysym("F11"));
    XGrabKey(other, f11, ControlMask | ShiftMask | Mod1Mask, DefaultRootWindow(other), False,
             GrabModeAsync, GrabModeAsync);
    // XSync makes sure the grab has reached the server before the registration is tried.
    XSync(other, False);
    const unsigned all = Platform::kHotKeyAlt | Platform::kHotKeyControl | Platform::kHotKeyShift;
    EXPECT_FALSE(Platform::RegisterGlobalHotKey(window, 1, all, 0x7A));
    // Unregistering returns false because nothing is left registered after the failed attempt.
    EXPECT_FALSE(Platform::UnregisterGlobalHotKey(window, 1)) << "nothing stays grabbed";
    // When a client disconnects, the X server releases its grabs, so the same combination can now
    // be registered.
    XCloseDisplay(other); // releases its grab
    EXPECT_TRUE(Platform::RegisterGlobalHotKey(window, 1, all, 0x7A));
    EXPECT_FALSE(Platform::RegisterGlobalHotKey(window, 2, all, 0xFF)) << "no such key";
    EXPECT_TRUE(Platform::UnregisterGlobalHotKey(window, 1));
    window->Destroy();
}

TEST_F(Visibility, ShowingAfterTheMaintenanceFoundABigBackupFolderAsksOnce)
{
    // A path that does not exist makes the size in the message read "Not available".
    Settings().Write("/Options/Backup/Path", dataDir / "no such folder");
    MainFrame& f = OpenFrame();
    f.backupFolderTooBig = true;
    DialogScript boxes;
    boxes.Message(wxID_NO);
    f.ShowMainWindow();
    // Asked from the main loop, once the show has returned.
    EXPECT_EQ(boxes.Count(), 0u);
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_TRUE(boxes.Shown(0).message.StartsWith("Size of your Tarnwick backup folder Not available"))
        << boxes.Shown(0).message;
    EXPECT_TRUE(boxes.Shown(0).modalFlag);
    // The question clears the flag, so a second show asks nothing.
    EXPECT_FALSE(f.backupFolderTooBig);
    f.ShowMainWindow();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(boxes.Count(), 1u);
}
