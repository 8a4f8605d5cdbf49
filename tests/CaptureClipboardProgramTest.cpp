// Clipboard capture in the real program, on an X server of its own: texts
// that another X client (xclip) puts on the clipboard while the capture dialog
// is open are appended to the note with the separator, with LF line ends, and
// stored at once; anything else, or anything after the dialog closed, is not.
#include "support/ClipboardOwner.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/ProgramWindows.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/ffile.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const kDefaultSeparator = "\n-----\n";

class CaptureClipboardProgram : public testing::Test
{
protected:
    /// The text of note 1 as the database holds it, byte for byte.
    wxString StoredNote() const
    {
        const wxString hex = RunCommand("sqlite3 '" + dir / "notes2.db" +
                                        "' 'SELECT hex(note) FROM notes3 WHERE id=1' 2>/dev/null")
                                 .Trim();
        std::string bytes;
        for (size_t i = 0; i + 1 < hex.length(); i += 2)
            bytes += static_cast<char>(std::stoi(hex.Mid(i, 2).ToStdString(), nullptr, 16));
        return wxString::FromUTF8(bytes.c_str());
    }

    /// Another program puts `text` on the clipboard; returns once it is there.
    void Copy(const wxString& text)
    {
        const wxString file = dir / "copied";
        wxFFile(file, "wb").Write(text, wxConvUTF8);
        // xclip stays behind to serve the clipboard until another owner comes.
        RunCommand("timeout 10 xclip -selection clipboard -i '" + file + "' >/dev/null 2>&1");
        EXPECT_TRUE(XWindows::WaitUntil([&] {
            return RunCommand("timeout 10 xclip -selection clipboard -o 2>/dev/null") == text;
        }));
    }

    /// Waits until note 1 reads `expected`.
    ::testing::AssertionResult NoteBecomes(const wxString& expected)
    {
        if (XWindows::WaitUntil([&] { return StoredNote() == expected; }, 10))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "stored: [" << StoredNote() << "]\nexpected: ["
                                             << expected << "]";
    }

    /// Tools > Capture clipboard through the keyboard; the dialog's window.
    unsigned long OpenCaptureDialog(ProgramRun& run, unsigned long window)
    {
        // Down and Return go only to an open menu: pressed at a menu that
        // was not open yet, they would type a line break into the note.
        XWindows::PressKeys(window, "alt+t");
        if (!XWindows::WaitUntil([&] { return ProgramWindows::OpenMenu(run.Pid()) != 0; }, 10))
            return 0;
        XWindows::PressKeys(window, "Down Return");
        return XWindows::WaitForWindow(run.Pid(), "^Capture clipboard$", 20);
    }

    void CloseDialog(ProgramRun& run, unsigned long dialog)
    {
        XWindows::PressKeys(dialog, "Escape");
        EXPECT_TRUE(XWindows::WaitUntil(
            [&] { return XWindows::FindWindow(run.Pid(), "^Capture clipboard$") == 0; }, 10));
    }

    /// Starts the program on a display of its own; `window` is its main window.
    void StartProgram()
    {
        display = std::make_unique<PrivateDisplay>();
        ASSERT_TRUE(display->Ready()) << display->Problem();
        program = std::make_unique<ProgramRun>(ProgramRun::MakePortableCopy(dir),
                                               std::vector<wxString>{"--portable"});
        window = XWindows::WaitForWindow(program->Pid(), "notes2\\.db");
        ASSERT_NE(window, 0u) << program->Output();
        // The menu bar comes a moment after the window: its keys with it.
        ASSERT_TRUE(ProgramWindows::WaitUntilReadyForKeys(program->Pid(), window))
            << program->Output();
    }

    TempDir dir{"capture"};
    std::unique_ptr<PrivateDisplay> display;
    std::unique_ptr<ProgramRun> program; // ends before its display
    unsigned long window = 0;
};
} // namespace

TEST_F(CaptureClipboardProgram, TextsCopiedElsewhereAreAppendedWithTheSeparatorAndStored)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ProgramRun& run = *program;
    wxString expected = StoredNote();
    ASSERT_FALSE(expected.empty());

    unsigned long dialog = OpenCaptureDialog(run, window);
    ASSERT_NE(dialog, 0u) << run.Output();
    // The first piece comes after a separator too; CR LF arrives as LF.
    Copy("first");
    expected << kDefaultSeparator << "first" << kDefaultSeparator;
    ASSERT_TRUE(NoteBecomes(expected));
    Copy("second\r\nline");
    expected << "second\nline" << kDefaultSeparator;
    ASSERT_TRUE(NoteBecomes(expected));
    // A picture is no text: once the program has looked at it, only the
    // next text arrives.
    ClipboardOwner picture("image/png");
    ASSERT_TRUE(picture.Owns());
    ASSERT_TRUE(picture.WaitUntilLookedAt(10));
    Copy("third");
    expected << "third" << kDefaultSeparator;
    ASSERT_TRUE(NoteBecomes(expected));

    // An edited separator applies from the next capture on.
    XWindows::PressKeys(dialog, "ctrl+a BackSpace equal equal");
    Copy("fourth");
    expected << "fourth==";
    ASSERT_TRUE(NoteBecomes(expected));
    CloseDialog(run, dialog);

    // Closed, it captures nothing; the next dialog starts with the kept separator.
    Copy("late");
    dialog = OpenCaptureDialog(run, window);
    ASSERT_NE(dialog, 0u);
    Copy("after");
    expected << "==after==";
    ASSERT_TRUE(NoteBecomes(expected));

    // An empty separator: back to back.
    XWindows::PressKeys(dialog, "ctrl+a BackSpace");
    Copy("x");
    ASSERT_TRUE(NoteBecomes(expected + "x"));
    Copy("y");
    expected << "xy";
    ASSERT_TRUE(NoteBecomes(expected));
    CloseDialog(run, dialog);

    run.Signal(SIGTERM);
    ASSERT_EQ(run.WaitForExit(20), 0) << run.Output();
    EXPECT_EQ(StoredNote(), expected);
    wxFileConfig settings("", "", dir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(settings.Read("/Options/CaptureClipboardSeparatorStr", "(none)"), "");
}

TEST_F(CaptureClipboardProgram, EachCopyIsAppendedOnceAfterTheEditorUsedTheClipboard)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ProgramRun& run = *program;
    wxString expected = StoredNote();
    ASSERT_FALSE(expected.empty());
    // A copy in the note: the program's own toolkit has used the clipboard.
    // The keyboard focus is in the tree or in the editor: Tab reaches the
    // editor from the tree.
    bool copied = false;
    for (const char* keys : {"ctrl+a ctrl+c", "Tab ctrl+a ctrl+c"}) {
        XWindows::PressKeys(window, keys);
        copied = XWindows::WaitUntil([&] {
            return RunCommand("timeout 10 xclip -selection clipboard -o 2>/dev/null") == expected;
        }, 5);
        if (copied)
            break;
    }
    ASSERT_TRUE(copied) << "the copy in the editor did not reach the clipboard";

    const unsigned long dialog = OpenCaptureDialog(run, window);
    ASSERT_NE(dialog, 0u) << run.Output();
    // Each copy is read by the program after its change is announced: the
    // next one waits until it was, as a user's next copy does.
    for (const char* text : {"captured one", "captured two"}) {
        Copy(text);
        expected << kDefaultSeparator << text;
        EXPECT_TRUE(NoteBecomes(expected + kDefaultSeparator));
    }
    expected << kDefaultSeparator;
    CloseDialog(run, dialog);
    run.Signal(SIGTERM);
    ASSERT_EQ(run.WaitForExit(20), 0) << run.Output();
    EXPECT_EQ(StoredNote(), expected);
}
