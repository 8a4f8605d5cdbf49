// Text the editor cannot show unchanged (a NUL, a code point that is no
// character) never reaches it, and nothing it did not take is stored or
// counted: a note file is refused before anything is asked or added, a copy
// is not captured, a paste into a new note is not made, and each time the
// user is told.
#include "Core/MyTWTextCtrl.h"
#include "Gui/CaptureClipboardDlg.h"
#include "support/EventWait.h"
#include "support/LabelStarting.h"
#include "support/LogCapture.h"
#include "support/NoteCommandsFixture.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <wx/clipbrd.h>
#include <wx/ffile.h>
#include <wx/process.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <memory>
#include <string>

namespace
{
using namespace std::string_literals;

void WriteBytes(const wxString& path, const std::string& bytes)
{
    wxFFile file(path, "wb");
    file.Write(bytes.data(), bytes.size());
}

// Another program (xclip) holding `bytes` as text on the clipboard while it
// lives, or until another owner takes the clipboard.
class CopiedElsewhere
{
public:
    explicit CopiedElsewhere(const std::string& bytes)
    {
        WriteBytes(m_dir / "copied", bytes);
        // In the foreground (-quiet), so that it ends with its process id.
        const wxString command = "exec xclip -selection clipboard -i -quiet '" +
                                 m_dir / "copied" + "' 2>/dev/null";
        const wxScopedCharBuffer utf8 = command.utf8_str();
        const char* argv[] = {"/bin/sh", "-c", utf8.data(), nullptr};
        m_pid = wxExecute(argv, wxEXEC_ASYNC);
    }
    ~CopiedElsewhere()
    {
        if (m_pid > 0 && wxProcess::Exists(m_pid)) {
            wxProcess::Kill(m_pid, wxSIGTERM);
            EXPECT_TRUE(WaitFor([this] { return !wxProcess::Exists(m_pid); }))
                << "the clipboard's owner did not end";
        }
    }
    CopiedElsewhere(const CopiedElsewhere&) = delete;
    CopiedElsewhere& operator=(const CopiedElsewhere&) = delete;

    /// Ends the owner and waits, without handling any event of the program,
    /// until the clipboard has no text (it went with its owner).
    [[nodiscard]] bool EndUnseen()
    {
        wxProcess::Kill(m_pid, wxSIGTERM);
        m_pid = 0;
        return HeldText() == "";
    }
    /// The text the clipboard offers now, asked by another program, so that
    /// none of the program's own events is handled meanwhile.
    static wxString HeldText()
    {
        return RunCommand("timeout 5 xclip -selection clipboard -o 2>/dev/null");
    }
    /// The clipboard offers text of `length` characters.
    [[nodiscard]] bool Offered(size_t length)
    {
        return m_pid > 0 && WaitFor([length] {
                   if (!wxTheClipboard->Open())
                       return false;
                   wxTextDataObject data;
                   const bool offered = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) &&
                                        wxTheClipboard->GetData(data) &&
                                        data.GetText().length() == length;
                   wxTheClipboard->Close();
                   return offered;
               });
    }

private:
    TempDir m_dir{"copied"};
    long m_pid = 0;
};

// Files of text no note can hold: UTF-16 read without its mark, and a NUL
// among UTF-8 text.
struct Untakable
{
    const char* what;
    std::string bytes;
};
const Untakable kUntakable[] = {
    {"UTF-16 without a mark", "N\0o\0t\0e\0\r\0\n\0"s},
    {"UTF-8 with a NUL", "before\0after"s},
};
} // namespace

class TextTheEditorCannotTake : public NoteCommandsFixture
{
protected:
    void SetUp() override
    {
        NoteCommandsFixture::SetUp();
        shown = AddNote("shown", "the note's own text");
        other = AddNote("other", "another note");
        OpenFrame();
        SelectNote(shown);
    }

    int shown = 0, other = 0;
    TempDir files{"untakable"};
};

// Whether a note is on show (the question would come) or not (a new note
// would be made without asking), the file is refused at once with the
// message of any file that holds no text: the note keeps its text, also in
// the database after a switch, and no note is added.
TEST_F(TextTheEditorCannotTake, ANoteFileIsRefusedBeforeAnyQuestionOrNewNote)
{
    for (const Untakable& file : kUntakable) {
        for (const bool noteOnShow : {true, false}) {
            SCOPED_TRACE(wxString::Format("%s, %s", file.what,
                                          noteOnShow ? "a note on show" : "no note on show"));
            SelectNote(shown);
            if (!noteOnShow) {
                frame->treeCtrl->Unselect();
                ASSERT_TRUE(WaitUntilIdle()) << "the unselection was not handled";
            }
            const wxString path = files / "note.txt";
            WriteBytes(path, file.bytes);
            const int notes = Count();
            LogCapture log;
            answers.Choose(path); // a question would fail the test
            Command(wxID_OPEN);
            EXPECT_EQ(answers.Count(), 1u) << "the chooser only";
            answers.ForgetShown();
            EXPECT_EQ(log.AllErrors(), "The file '" + path + "' does not hold readable text.\n");
            EXPECT_EQ(Count(), notes) << "no note added";
            if (noteOnShow) {
                EXPECT_EQ(frame->textCtrl->GetValue(), "the note's own text");
                EXPECT_FALSE(frame->textCtrl->IsModified());
            }
            SelectNote(other);
            EXPECT_EQ(StoredText(shown), "the note's own text");
        }
    }
}

// A copy the note cannot hold is not counted and not stored, and the dialog
// says so; the next copy is captured as usual.
TEST_F(TextTheEditorCannotTake, ACopyWithANulIsNotCapturedAndTheDialogSaysSo)
{
    const wxString separator = "\n-----\n";
    wxString notCaptured, counter, afterwards;
    answers.Drive<CCaptureClipboardDlg>(
        [&](CCaptureClipboardDlg& dialog) {
            {
                CopiedElsewhere copy("copied\0text"s);
                ASSERT_TRUE(copy.Offered(11));
                EXPECT_TRUE(WaitFor([&] {
                    notCaptured = LabelStarting(dialog, "A copy was not captured");
                    return !notCaptured.empty() || dialog.GetCaptureCount() > 0;
                })) << "the copy was not looked at";
                counter = LabelStarting(dialog, "Captured");
                EXPECT_EQ(frame->textCtrl->GetValue(), "the note's own text");
                EXPECT_EQ(StoredText(shown), "the note's own text");
            }
            CopiedElsewhere next("plain");
            ASSERT_TRUE(next.Offered(5));
            EXPECT_TRUE(WaitFor([&] { return dialog.GetCaptureCount() == 1; }));
            afterwards = LabelStarting(dialog, "Captured");
        },
        wxID_CANCEL);
    Command(ID_CAPTURE_CLIPBOARD);
    EXPECT_EQ(notCaptured,
              "A copy was not captured: it holds a NUL or other data that a note cannot hold.");
    EXPECT_EQ(counter, "Captured: 0");
    EXPECT_EQ(afterwards, "Captured: 1");
    EXPECT_EQ(StoredText(shown), "the note's own text" + separator + "plain" + separator);
}

// A copy whose owner went away just before the next copy: the reports of
// both reach the program only after the next copy is there. Each copy is
// captured once; the owner's going brings no text (a look then found the
// next copy and took it a second time).
TEST_F(TextTheEditorCannotTake, EachCopyIsCapturedOnceAlsoWhenItsOwnerWentBeforeTheNext)
{
    const wxString separator = "\n-----\n";
    int captured = -1;
    answers.Drive<CCaptureClipboardDlg>(
        [&](CCaptureClipboardDlg& dialog) {
            auto first = std::make_unique<CopiedElsewhere>("first");
            ASSERT_TRUE(first->Offered(5));
            ASSERT_TRUE(WaitFor([&] { return dialog.GetCaptureCount() == 1; }));
            // From here on no event of the program is handled until both are done.
            ASSERT_TRUE(first->EndUnseen()) << "the first copy stayed";
            CopiedElsewhere second("second");
            bool held = false;
            for (int look = 0; look < 100 && !held; ++look) {
                held = CopiedElsewhere::HeldText() == "second";
                if (!held)
                    wxMilliSleep(50); // not WaitFor: it would handle the program's events
            }
            ASSERT_TRUE(held) << "the second copy never came";
            first.reset();
            ASSERT_TRUE(WaitFor([&] { return dialog.GetCaptureCount() >= 2; }));
            ASSERT_TRUE(WaitUntilIdle());
            captured = dialog.GetCaptureCount();
        },
        wxID_CANCEL);
    Command(ID_CAPTURE_CLIPBOARD);
    EXPECT_EQ(captured, 2);
    EXPECT_EQ(StoredText(shown),
              "the note's own text" + separator + "first" + separator + "second" + separator);
}

// A note on show that may not be changed (its stored bytes hold a NUL) takes
// no copy: none is counted, nothing is stored, and the dialog says so.
TEST_F(TextTheEditorCannotTake, ACopyForANoteThatCannotBeChangedIsNotCapturedAndTheDialogSaysSo)
{
    CloseFrame();
    const int odd = AddNote("odd", "placeholder");
    {
        MyDataProvider store;
        ASSERT_TRUE(store.Open(dbPath, wxString()));
        store.db->ExecuteUpdate(wxString::Format(
            "UPDATE notes3 SET note=CAST(X'410042' AS TEXT) WHERE id=%d;", odd));
    }
    OpenFrame();
    SelectNote(odd);
    ASSERT_FALSE(frame->textCtrl->IsEnabled());
    wxString notCaptured;
    int captured = -1;
    answers.Drive<CCaptureClipboardDlg>(
        [&](CCaptureClipboardDlg& dialog) {
            CopiedElsewhere copy("plain");
            ASSERT_TRUE(copy.Offered(5));
            EXPECT_TRUE(WaitFor([&] {
                notCaptured = LabelStarting(dialog, "A copy was not captured");
                return !notCaptured.empty() || dialog.GetCaptureCount() > 0;
            })) << "the copy was not looked at";
            captured = dialog.GetCaptureCount();
        },
        wxID_CANCEL);
    Command(ID_CAPTURE_CLIPBOARD);
    EXPECT_EQ(notCaptured, "A copy was not captured: the note cannot be changed.");
    EXPECT_EQ(captured, 0);
    CloseFrame();
    MyDataProvider store;
    ASSERT_TRUE(store.Open(dbPath, wxString()));
    EXPECT_EQ(store.db->ExecuteScalar(
                  wxString::Format("SELECT note = CAST(X'410042' AS TEXT) FROM notes3 WHERE id=%d;",
                                   odd)),
              1);
}

// A new note filled from the clipboard gets nothing of a text it cannot hold,
// and the user is told.
TEST_F(TextTheEditorCannotTake, ANewNoteIsNotFilledWithAClipboardTextWithANul)
{
    frame->confirmationNewNote = false;
    frame->fillNewFromClipboard = true;
    CopiedElsewhere copy("copied\0text"s);
    ASSERT_TRUE(copy.Offered(11));
    answers.Message(wxID_OK);
    Command(ID_NEW_NOTE);
    ASSERT_EQ(answers.Count(), 1u);
    EXPECT_EQ(answers.Last().message, "The clipboard's text was not pasted into the new note: it "
                                      "holds a NUL or other data that a note cannot hold.");
    EXPECT_TRUE(answers.Last().modalFlag);
    const int added = SelectedNote();
    EXPECT_NE(added, shown);
    EXPECT_EQ(frame->textCtrl->GetValue(), "");
    EXPECT_FALSE(frame->textCtrl->IsModified());
    SelectNote(shown);
    EXPECT_EQ(StoredText(added), "");
}

// Text dropped on the tree (or kept from a note) becomes a note only when the
// editor can show it: otherwise nothing is added and the user is told.
TEST_F(TextTheEditorCannotTake, ANoteIsNotAddedWithTextTheEditorCannotShow)
{
    wxString nul("dropped");
    nul.append(wxUniChar(0)).append("text");
    wxString surrogate("dropped");
    surrogate.append(wxUniChar(0xD800));
    for (const wxString& text : {nul, surrogate}) {
        const int notes = Count();
        LogCapture log;
        EXPECT_FALSE(frame->AddNote(frame->treeCtrl->GetRootItem(), -1, "dropped", text));
        EXPECT_EQ(log.AllErrors(),
                  "The note was not added: its text holds a NUL or other data that a note "
                  "cannot hold.\n");
        EXPECT_EQ(Count(), notes);
        EXPECT_EQ(SelectedNote(), shown);
        EXPECT_EQ(frame->textCtrl->GetValue(), "the note's own text");
    }
}

// The editor takes text the program puts in only whole: otherwise its text,
// selection and modified flag stay as they were.
TEST_F(TextTheEditorCannotTake, TheEditorTakesTextWholeOrNotAtAll)
{
    CMyTWTextCtrl& editor = *frame->textCtrl;
    wxString nul("x");
    nul.append(wxUniChar(0)).append("y");
    wxString beyond("x");
    beyond.append(wxUniChar(0x110000));
    for (const wxString& text : {nul, beyond}) {
        editor.SetSelection(4, 8); // "note"
        EXPECT_FALSE(editor.WriteTextWhole(text));
        EXPECT_FALSE(editor.AppendTextWhole(text));
        EXPECT_FALSE(editor.SetValueWhole(text));
        EXPECT_EQ(editor.GetValue(), "the note's own text");
        EXPECT_EQ(editor.GetStringSelection(), "note");
        EXPECT_FALSE(editor.IsModified());
    }
    EXPECT_TRUE(editor.WriteTextWhole("NOTE"));
    EXPECT_TRUE(editor.AppendTextWhole("!"));
    EXPECT_EQ(editor.GetValue(), "the NOTE's own text!");
    EXPECT_TRUE(editor.SetValueWhole(wxString::FromUTF8("Ж\n")));
    EXPECT_EQ(editor.GetValue(), wxString::FromUTF8("Ж\n"));
}
