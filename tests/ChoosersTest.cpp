// Where the file and folder choosers start: in the folder a command asks
// for, else in the folder of the user's last choice, else at home; never in
// the working folder the program was started from.
#include "Gui/Choosers.h"
#include "support/ChooserPathBar.h"
#include "support/DialogScript.h"
#include "support/HeldFolderIcons.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/ffile.h>
#include <wx/timer.h>
#include <wx/utils.h>

namespace
{
class ChooserStart : public testing::Test
{
protected:
    void SetUp() override
    {
        savedWorkingFolder = wxGetCwd();
        ASSERT_TRUE(wxSetWorkingDirectory(checkout.Path()));
    }
    void TearDown() override { wxSetWorkingDirectory(savedWorkingFolder); }

    /// Opens a file chooser that asks for no folder and chooses `path`.
    wxString OpenFile(const wxString& path)
    {
        answers.ChooseShown(path);
        return Choosers::chooseFile(
            {nullptr, "Open", wxEmptyString, "All Files (*)|*", wxFD_OPEN | wxFD_FILE_MUST_EXIST});
    }

    static wxString MakeFile(const wxString& folder)
    {
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        const wxString path = folder + "/file.txt";
        wxFFile(path, "wb").Write("x");
        return path;
    }

    TempDir checkout{"checkout"};
    TempDir work{"work"};
    wxString savedWorkingFolder;
    DialogScript answers;
};
} // namespace

TEST_F(ChooserStart, NoFolderAskedForStartsAtHomeThenWhereTheUserLastChose)
{
    // A choice in a folder that is gone by the next chooser leaves home.
    const wxString gone = work / "gone";
    ASSERT_EQ(OpenFile(MakeFile(gone)), gone + "/file.txt");
    ASSERT_TRUE(wxFileName::Rmdir(gone, wxPATH_RMDIR_RECURSIVE));
    const wxString first = work / "first";
    ASSERT_EQ(OpenFile(MakeFile(first)), first + "/file.txt");

    const wxString second = work / "second";
    wxFileName::Mkdir(second, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    answers.ChooseShown(second);
    ASSERT_EQ(Choosers::chooseFolder(nullptr, "Choose", wxEmptyString), second);
    OpenFile(MakeFile(second));
    // A folder asked for comes first.
    answers.ChooseShown(first);
    Choosers::chooseFolder(nullptr, "Choose", first);

    // Three file choosers and two folder choosers, in turn.
    ASSERT_EQ(answers.Count(), 5u);
    EXPECT_EQ(answers.Shown(1).folder, wxGetHomeDir()) << "not " << checkout.Path();
    EXPECT_EQ(answers.Shown(2).kind, "folder");
    EXPECT_EQ(answers.Shown(2).folder, first) << "the folder of the chosen file";
    EXPECT_EQ(answers.Shown(3).folder, second) << "the chosen folder";
    EXPECT_EQ(answers.Shown(4).kind, "folder");
    EXPECT_EQ(answers.Shown(4).folder, first);
    EXPECT_EQ(answers.Pending(), 0u);
}

// On a slow disk the home icon of the chooser's path bar comes late; the
// toolkit aborts when it arrives after the chooser has left home while still
// open. An answer is given only once the icon is there.
TEST_F(ChooserStart, LeftOnlyOnceTheIconOfItsStartFolderHasArrived)
{
    const wxString file = MakeFile(work / "elsewhere");
    HeldFolderIcons icons;
    size_t held = 0;
    int waits = 0;
    wxTimer disk;
    disk.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* chooser = answers.Showing();
        if (!chooser || icons.Held() == 0)
            return;
        // The icon comes when the chooser has left home and shows a folder
        // without a home button (the worst moment), or after a while.
        const wxString folder = ShownFolder(*chooser);
        const bool movedOn = !folder.empty() && folder != wxGetHomeDir() &&
                             PathBarSettled(*chooser) && !PathBarHasIconButton(*chooser);
        if (movedOn || ++waits == 60) {
            held = icons.Held();
            icons.Release();
        }
    });
    disk.Start(5);

    ASSERT_EQ(OpenFile(file), file);
    EXPECT_EQ(answers.Shown(0).folder, wxGetHomeDir());
    EXPECT_GT(held, 0u) << "the home icon was never held back";
}
