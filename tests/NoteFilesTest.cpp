// Load from file and Save to file, driven through the real commands with the
// file chooser and the question answered.
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "MainFrame.h"
#include "support/Deadline.h"
#include "support/EventWait.h"
#include "support/FileBytes.h"
#include "support/FileModes.h"
#include "support/LogCapture.h"
#include "support/MainFrameFixture.h"
#include "support/DialogScript.h"

#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Non-ASCII literals are UTF-8 whatever the test's locale.
wxString U(const char* text) { return wxString::FromUTF8(text); }

void WriteBytes(const wxString& path, const std::string& bytes)
{
    wxFFile file(path, "wb");
    file.Write(bytes.data(), bytes.size());
}
} // namespace

class NoteFiles : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        plan = AddNote(U("Заметка: план?"), U("Привет\nвторая строка"));
        OpenFrame();
        SelectNote(plan);
    }

    void Command(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        frame->ProcessWindowEvent(command);
        EXPECT_FALSE(frame->isModalDialogShown);
    }

    int plan = 0;
    TempDir files{"notefiles"};
    DialogScript answers;
};

TEST_F(NoteFiles, SavedNoteIsUtf8WithCrLfAndLoadsBackIntoTheNote)
{
    const wxString path = files / "saved.txt";
    answers.Choose(path);
    Command(wxID_SAVE);
    ASSERT_EQ(answers.Count(), 1u);
    EXPECT_EQ(answers.Shown(0).kind, "file");
    EXPECT_EQ(answers.Shown(0).title, "Save as...");
    EXPECT_EQ(answers.Shown(0).fileName, U("Заметка_ план_.txt"));
    EXPECT_TRUE(answers.Shown(0).style & wxFD_OVERWRITE_PROMPT);
    EXPECT_TRUE(answers.Shown(0).modalFlag);
    EXPECT_EQ(FileBytes(path), "Привет\r\nвторая строка");

    frame->textCtrl->ChangeValue("something else");
    answers.Choose(path).Message(wxID_NO); // into the note on show
    Command(wxID_OPEN);
    ASSERT_EQ(answers.Count(), 3u);
    EXPECT_EQ(answers.Shown(1).kind, "file");
    EXPECT_EQ(answers.Shown(1).title, "Open file");
    EXPECT_EQ(answers.Shown(2).kind, "message");
    EXPECT_TRUE(answers.Shown(2).message.StartsWith("Do you want to create a new note?"));
    EXPECT_EQ(answers.Shown(2).title, "Tarnwick");
    EXPECT_TRUE(answers.Shown(2).modalFlag);
    EXPECT_EQ(frame->textCtrl->GetValue(), U("Привет\nвторая строка"));
    EXPECT_TRUE(frame->textCtrl->IsModified());
    EXPECT_EQ(SelectedNote(), plan);
    EXPECT_TRUE(frame->SaveNote());
    EXPECT_EQ(StoredText(plan), U("Привет\nвторая строка"));
}

TEST_F(NoteFiles, LoadDetectsTheEncodingAndYesMakesANoteNamedAfterTheFile)
{
    struct Case { const char* file; std::string bytes; const char* text; };
    const Case cases[] = {
        {"minutes.june.txt", "caf\xE9\r\nna\xEFve", "café\nnaïve"},     // Windows-1252
        {"utf16.txt", std::string("\xFF\xFE" "A\0\x04\x04\r\0\n\0", 10), "AЄ\n"}, // UTF-16 LE, mark
        {"plain.txt", "\xEF\xBB\xBFmark", "mark"},                           // UTF-8, mark
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const wxString path = files / c.file;
        WriteBytes(path, c.bytes);
        answers.Choose(path).Message(wxID_YES); // a new note
        Command(wxID_OPEN);
        EXPECT_NE(SelectedNote(), plan);
        EXPECT_EQ(frame->treeCtrl->GetItemText(frame->treeCtrl->GetSelection()),
                  wxFileName(path).GetName());
        EXPECT_EQ(frame->textCtrl->GetValue(), U(c.text));
        EXPECT_TRUE(frame->SaveNote());
        EXPECT_EQ(StoredText(SelectedNote()), U(c.text));
    }
    EXPECT_EQ(frame->treeCtrl->GetItemText(frame->treeCtrl->GetSelection()), "plain");
}

// Escape, the box's close button and a quit under way all end the question
// with Cancel: neither a new note nor a replaced one.
TEST_F(NoteFiles, ADismissedLoadQuestionChangesNothing)
{
    const wxString path = files / "file.txt";
    WriteBytes(path, "FILE CONTENT");
    frame->textCtrl->SetValue("typed before");
    frame->textCtrl->MarkDirty();
    const size_t notesBefore = frame->treeCtrl->GetCount();
    answers.Choose(path).Message(wxID_CANCEL);
    Command(wxID_OPEN);
    ASSERT_EQ(answers.Count(), 2u);
    EXPECT_EQ(answers.Shown(1).kind, "message");
    EXPECT_EQ(SelectedNote(), plan);
    EXPECT_EQ(frame->treeCtrl->GetCount(), notesBefore);
    EXPECT_EQ(frame->textCtrl->GetValue(), "typed before");
    EXPECT_TRUE(frame->SaveNote());
    EXPECT_EQ(StoredText(plan), "typed before");
}

TEST_F(NoteFiles, LoadWithoutANoteOnShowMakesANewNoteWithoutAsking)
{
    const wxString path = files / "kept.txt";
    WriteBytes(path, "kept text");
    frame->treeCtrl->Unselect();
    ASSERT_TRUE(WaitUntilIdle()) << "the unselection was not handled";
    answers.Choose(path); // a question would fail the test
    Command(wxID_OPEN);
    ASSERT_EQ(answers.Count(), 1u); // the chooser only
    const int added = SelectedNote();
    EXPECT_GT(added, plan);
    EXPECT_EQ(frame->textCtrl->GetValue(), "kept text");
    EXPECT_TRUE(frame->SaveNote());
    EXPECT_EQ(StoredText(added), "kept text");
    EXPECT_EQ(StoredText(plan), U("Привет\nвторая строка"));
}

TEST_F(NoteFiles, AFailedSaveIsReportedAndCancelDoesNothing)
{
    answers.Choose(files / "missing/folder/note.txt").Message(wxID_OK);
    Command(wxID_SAVE);
    ASSERT_EQ(answers.Count(), 2u);
    EXPECT_EQ(answers.Shown(1).kind, "message");
    const wxString missing = files.Path() + "/missing/folder/note.txt";
    EXPECT_EQ(answers.Shown(1).message, "Can't save the note to the file '" + missing + "'.\n'" +
                                            missing + "': No such file or directory");
    EXPECT_TRUE(answers.Shown(1).modalFlag);

    answers.Choose(""); // Cancel
    Command(wxID_OPEN);
    EXPECT_EQ(answers.Count(), 3u);
    EXPECT_EQ(frame->textCtrl->GetValue(), U("Привет\nвторая строка"));
    EXPECT_FALSE(frame->textCtrl->IsModified());
}

// A pipe chosen to load from or save to would hold the program for good:
// both are refused at once, with its name, and the pipe stays.
TEST_F(NoteFiles, APipeIsNeitherLoadedNorSavedAndHoldsNothingUp)
{
    const wxString pipe = files / "pipe.txt";
    ASSERT_EQ(mkfifo(pipe.fn_str(), 0600), 0);
    const Deadline deadline("loading from and saving to a pipe", std::chrono::seconds(20));
    LogCapture log;
    answers.Choose(pipe);
    Command(wxID_OPEN);
    EXPECT_TRUE(log.AllErrors().Contains("'" + pipe + "' is not a regular file.")) << log.AllErrors();
    EXPECT_EQ(frame->textCtrl->GetValue(), U("Привет\nвторая строка"));
    answers.Choose(pipe).Message(wxID_OK);
    Command(wxID_SAVE);
    ASSERT_EQ(answers.Count(), 3u);
    EXPECT_EQ(answers.Shown(2).message, "Can't save the note to the file '" + pipe + "'.\n'" +
                                            pipe + "' is not a regular file.");
    EXPECT_TRUE(IsPipe(pipe));
}

// Where the user chose a link, the file it points to gets the note and the
// link stays; a name that nearly fills the file system's limit is written too
// (its temporary copy must fit beside it).
TEST_F(NoteFiles, SaveWritesThroughAChosenLinkAndTakesTheLongestNames)
{
    const wxString target = files / "real.txt";
    WriteBytes(target, "old");
    const wxString link = files / "link.txt";
    ASSERT_EQ(symlink(target.fn_str(), link.fn_str()), 0);
    const wxString longName = files / (wxString('n', 251) + ".txt");
    for (const wxString& path : {link, longName}) {
        SCOPED_TRACE(path);
        answers.Choose(path);
        Command(wxID_SAVE);
        EXPECT_EQ(FileBytes(path), "Привет\r\nвторая строка");
    }
    struct stat info;
    ASSERT_EQ(lstat(link.fn_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(FileBytes(target), "Привет\r\nвторая строка");
    for (const DialogScript::Seen& shown : answers.AllShown())
        EXPECT_EQ(shown.kind, "file") << shown.message;
}
