// The capture dialog as the command shows it: the kept separator in LF form,
// selected for typing over; the counter; the clipboard manager's address; the
// separator kept when the dialog closes. (The capturing itself: the program
// test, on an X server of its own.)
#include "Gui/CaptureClipboardDlg.h"
#include "MyApp.h"
#include "support/NoteCommandsFixture.h"
#include "support/RecordingOpener.h"

#include <wx/hyperlink.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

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
