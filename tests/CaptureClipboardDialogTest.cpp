// The capture dialog as the command shows it: the kept separator in LF form,
// selected for typing over; the counter; the clipboard manager's address; the
// separator kept when the dialog closes. Copies that come while the note is
// being stored, for as long as that takes, are each captured once and in
// order; one whose owner gave it up unread is not counted, and the dialog
// says so. (The capturing in the running program: the program test, on an X
// server of its own.)
#include "Gui/CaptureClipboardDlg.h"
#include "MyApp.h"
#include "support/ClipboardOwner.h"
#include "support/ExclusiveLockHolder.h"
#include "support/LabelStarting.h"
#include "support/NoteCommandsFixture.h"
#include "support/RecordingOpener.h"

#include <wx/hyperlink.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
class CaptureClipboardDialog : public NoteCommandsFixture
{
protected:
    void SetUp() override
    {
        NoteCommandsFixture::SetUp();
        savedLedgerly = wxGetApp().ledgerlyPageUrl;
        wxGetApp().ledgerlyPageUrl = "http://ledgerly.test/?s=twa&";
        OpenFrame();
    }
    void TearDown() override
    {
        NoteCommandsFixture::TearDown();
        wxGetApp().ledgerlyPageUrl = savedLedgerly;
    }
    wxString savedLedgerly;
};
} // namespace

TEST_F(CaptureClipboardDialog, ShowsTheKeptSeparatorAndKeepsTheEditedOne)
{
    struct Case
    {
        const char* stored; ///< nullptr: none stored yet
        const char* shown;
    };
    // The default and a separator kept by the Windows build hold CR LF.
    for (const Case& c : {Case{nullptr, "\n-----\n"}, Case{"\r\n***\r\n", "\n***\n"},
                          Case{"", ""}}) {
        SCOPED_TRACE(c.shown);
        Settings().DeleteEntry("/Options/CaptureClipboardSeparatorStr");
        if (c.stored)
            Settings().Write("/Options/CaptureClipboardSeparatorStr", c.stored);
        wxString shown, counter, typedOver;
        answers.Drive<CCaptureClipboardDlg>(
            [&](CCaptureClipboardDlg& dialog) {
                auto* separator = dynamic_cast<wxTextCtrl*>(
                    dialog.FindWindow(CCaptureClipboardDlg::ID_SEPARATOR));
                ASSERT_TRUE(separator);
                shown = separator->GetValue();
                long from = 0, to = 0;
                separator->GetSelection(&from, &to);
                EXPECT_EQ(from, 0);
                EXPECT_EQ(to, separator->GetLastPosition()) << "all selected";
                for (wxWindow* child : dialog.GetChildren())
                    if (auto* label = dynamic_cast<wxStaticText*>(child))
                        if (label->GetLabel().StartsWith("Captured"))
                            counter = label->GetLabel();
                separator->SetValue("\n#\n");
            },
            wxID_CANCEL);
        Command(ID_CAPTURE_CLIPBOARD);
        EXPECT_EQ(answers.Count(), 1u);
        EXPECT_TRUE(answers.EachFoundModalFlag());
        answers.ForgetShown();
        EXPECT_FALSE(frame->isModalDialogShown);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(counter, "Captured: 0");
        EXPECT_EQ(Settings().Read("/Options/CaptureClipboardSeparatorStr", "(none)"), "\n#\n");
    }
}

TEST_F(CaptureClipboardDialog, TheClipboardManagerLinkOpensItsSite)
{
    RecordingOpener opener;
    wxString address;
    answers.Drive<CCaptureClipboardDlg>(
        [&](CCaptureClipboardDlg& dialog) {
            auto* link = dynamic_cast<wxHyperlinkCtrl*>(
                dialog.FindWindow(CCaptureClipboardDlg::ID_LEDGERLY_LINK));
            ASSERT_TRUE(link);
            address = link->GetURL();
            link->SendEvent(); // what a click on the link does
        },
        wxID_CANCEL);
    Command(ID_CAPTURE_CLIPBOARD);
    const wxString expected =
        "http://ledgerly.test/?utm_source=tarnwick&utm_medium=cbcapture&utm_campaign=tarnwick";
    EXPECT_EQ(address, expected);
    EXPECT_TRUE(WaitFor([&] { return opener.Launches() == RecordingOpener::One(expected); }))
        << opener.Launches();
}

TEST_F(CaptureClipboardDialog, WithoutASelectedNoteNothingOpens)
{
    frame->treeCtrl->Unselect();
    ASSERT_FALSE(frame->treeCtrl->GetSelection().IsOk());
    Command(ID_CAPTURE_CLIPBOARD);
    EXPECT_EQ(answers.Count(), 0u);
}

namespace
{
// Copies to the clipboard from a thread of the test, as programs of their
// own would, while the program's thread is busy storing the note: each copy
// waits until it was read (or, for the one given up, asked for), not for
// the program to be done.
class Copier
{
public:
    /// Copies `texts` in turn; the owner of the copy `givenUp` (if any) does
    /// not answer and goes once the next copy is there. `busy` tells when
    /// the program has begun to store the first copy; `lock` goes after the
    /// last copy.
    Copier(std::vector<std::string> texts, int givenUp, const std::atomic<int>& busy,
           ExclusiveLockHolder& lock)
        : thread([this, texts, givenUp, &busy, &lock] { Run(texts, givenUp, busy, lock); })
    {
    }
    ~Copier()
    {
        stop = true;
        thread.join();
    }
    Copier(const Copier&) = delete;
    Copier& operator=(const Copier&) = delete;

    /// True once every copy was made and the lock is gone.
    bool Done() const { return done; }
    /// The copies that nobody read (or asked for) in time.
    int Unread() const { return unread; }

private:
    void Run(const std::vector<std::string>& texts, int givenUp, const std::atomic<int>& busy,
             ExclusiveLockHolder& lock)
    {
        const double patience = 5;
        std::vector<std::unique_ptr<ClipboardOwner>> owners;
        for (size_t i = 0; i < texts.size(); ++i) {
            owners.push_back(std::make_unique<ClipboardOwner>("UTF8_STRING", texts[i]));
            if (static_cast<int>(i) == givenUp)
                owners.back()->StopAnswering();
            if (givenUp >= 0 && static_cast<int>(i) == givenUp + 1)
                owners[givenUp].reset(); // gone, its copy unread
            if (!owners.back()->WaitUntilRead(patience))
                ++unread;
            // From here on the program is storing the note and takes no
            // event until the lock goes.
            while (i == 0 && busy == 0 && !stop) {
                owners.back()->AnswerWaiting();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        lock.Release();
        done = true;
        // The last copy stays on offer until the test ends.
        while (!stop) {
            owners.back()->AnswerWaiting();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::atomic<int> unread{0};
    std::thread thread;
};
} // namespace

TEST_F(CaptureClipboardDialog, CopiesFasterThanASlowSaveAreEachCapturedOnceInOrder)
{
    const wxString separator = "\n-----\n";
    const std::vector<std::string> copies = {"w1", "w2", "w3", "w4", "w5"};
    struct Case
    {
        const char* what;
        int givenUp;  ///< the copy whose owner goes unread; -1: none
    };
    for (const Case& c : {Case{"every owner answers", -1},
                          Case{"the third copy's owner goes before it answers", 2}}) {
        SCOPED_TRACE(c.what);
        const int note = SelectedNote();
        wxString expected = StoredText(note) + separator;
        for (size_t i = 0; i < copies.size(); ++i)
            if (static_cast<int>(i) != c.givenUp)
                expected << copies[i] << separator;
        int captured = -1, unread = -1;
        wxString problem;
        answers.Drive<CCaptureClipboardDlg>(
            [&](CCaptureClipboardDlg& dialog) {
                // Seen before the dialog appends the copy and stores the note.
                std::atomic<int> busy{0};
                dialog.Bind(wxEVT_CLIPBOARD_CONTENT_CHANGED, [&](wxThreadEvent& event) {
                    ++busy;
                    event.Skip();
                });
                // Another program works on the database: storing the note
                // waits for it.
                ExclusiveLockHolder lock(dbPath);
                ASSERT_TRUE(lock.Held());
                Copier copier(copies, c.givenUp, busy, lock);
                ASSERT_TRUE(WaitFor([&] { return copier.Done(); }, 40000));
                EXPECT_TRUE(WaitFor([&] { return StoredText(note) == expected; }, 15000))
                    << "stored: " << StoredText(note).ToStdString();
                ASSERT_TRUE(WaitUntilIdle());
                captured = dialog.GetCaptureCount();
                unread = copier.Unread();
                problem = LabelStarting(dialog, "A copy was not captured");
            },
            wxID_CANCEL);
        Command(ID_CAPTURE_CLIPBOARD);
        EXPECT_EQ(unread, 0) << "copies were not read while the note was being stored";
        EXPECT_EQ(StoredText(note).ToStdString(), expected.ToStdString());
        EXPECT_EQ(captured, c.givenUp < 0 ? 5 : 4);
        EXPECT_EQ(problem.ToStdString(),
                  c.givenUp < 0 ? ""
                                : "A copy was not captured: it left the clipboard before it "
                                  "could be read.");
    }
}
