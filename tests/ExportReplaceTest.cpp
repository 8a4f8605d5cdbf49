// A single-file export onto a name that is taken: the wizard asks about the
// path it will write, No leaves what is there exactly as it was and keeps
// the user on the destination page, Yes lets the export take its place.
#include "Core/ExTimeMacros.h"
#include "Core/MyDataProvider.h"
#include "Gui/ExportDatabaseWizard.h"
#include "Gui/WrappedLabel.h"
#include "MainFrame.h"
#include "support/DialogScript.h"
#include "support/FileBytes.h"
#include "support/FileModes.h"
#include "support/MainFrameFixture.h"
#include "support/UiScript.h"

#include <wx/button.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/// What is at a path, as far as a replacement could change it.
struct Found
{
    // Whether the path itself is a symbolic link, so a replacement that swaps a link for a regular
    // file, or leaves the link and writes through it, no longer compares equal.
    bool link = false;
    std::string linkTarget;
    // The content as read through the path; for a link this is what its target holds.
    std::string bytes;
    // Stays -1 until Look fills it in; the test asserts that it changed before it relies on a
    // snapshot.
    int mode = -1;

    // All four fields must match, so "left as it was" covers the kind of entry, where a link
    // points, the content and the permissions together.
    bool operator==(const Found& other) const
    {
        return link == other.link && linkTarget == other.linkTarget && bytes == other.bytes &&
               mode == other.mode;
    }
};

// Takes a snapshot of whatever is at `path`: a link, a file or a link that leads nowhere.
// Comparing two snapshots tells whether an answer of No changed anything.
Found Look(const wxString& path)
{
    Found found;
    found.link = IsLink(path);
    if (found.link) {
        char target[4096];
        // readlink does not add a terminating zero and returns -1 on failure, so the length is
        // clamped to 0 rather than passed as a huge size_t; a target longer than the buffer is cut
        // short.
        const ssize_t length = readlink(path.fn_str(), target, sizeof target);
        found.linkTarget.assign(target, length > 0 ? static_cast<size_t>(length) : 0);
    }
    {
        wxLogNull quiet; // a link that leads nowhere has no bytes
        found.bytes = FileBytes(path);
    }
    found.mode = PermissionsOf(path);
    return found;
}

// Writes in binary mode, so "\r\n" reaches the disk unchanged. The ASSERTs return only from this
// helper: the failure is recorded, but the caller goes on.
void WriteFile(const wxString& path, const char* text)
{
    wxFFile file(path, "wb");
    ASSERT_TRUE(file.IsOpened()) << path;
    ASSERT_TRUE(file.Write(text, strlen(text)));
}
} // namespace

class ExportReplace : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // The wizard itself is not answered by the script; only the message boxes it raises are.
        answers.LetThrough<ExportDatabaseWizard>();
        // A and its child B, together with the first note of a new database, make the three notes
        // that the result page reports.
        const int a = AddNote("A", "alpha");
        AddNote("B", "beta", a);
        // A fixed clock, so that "%ExTime(#Y)%" always expands to 2016 and the dated case can
        // create its file in advance.
        SetExTimeClock([] { return wxDateTime(3, wxDateTime::Apr, 2016, 9, 5, 7); });
        OpenFrame();
    }
    void TearDown() override
    {
        // The clock is reset so that later tests see the real date again.
        SetExTimeClock(nullptr);
        MainFrameFixture::TearDown();
    }

    ExportDatabaseWizard* Wizard() { return FindShownWindow<ExportDatabaseWizard>(); }
    bool OnPathPage()
    {
        ExportDatabaseWizard* wizard = Wizard();
        // FindShownWindow gives null when no wizard is shown, so this is false rather than a
        // crash.
        return wizard && wizard->GetCurrentPage() == wizard->pathPage;
    }
    wxButton* Button(int id) { return FindButton(Wizard(), id); }
    void Next() { ClickButton(Button(wxID_FORWARD)); }
    /// The result page once its export has run.
    bool Exported()
    {
        ExportDatabaseWizard* wizard = Wizard();
        // All three must hold: while the export runs, the finish page is already current but its
        // buttons are off and the folder button is hidden.
        return wizard && wizard->GetCurrentPage() == wizard->finishPage &&
               Button(wxID_FORWARD)->IsEnabled() && wizard->finishPage->openFolderButton->IsShown();
    }
    /// Files in `folder` other than `keep`: a staged copy left behind.
    static wxArrayString Others(const wxString& folder, const wxString& keep)
    {
        wxArrayString names;
        wxDir dir(folder);
        wxString name;
        // wxDIR_HIDDEN makes dot-named files count too, so a hidden staged copy cannot escape the
        // check.
        for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
             more = dir.GetNext(&name))
            if (name != keep)
                names.push_back(name);
        return names;
    }

    TempDir out{"export"};
    DialogScript answers;
};

TEST_F(ExportReplace, ATakenNameIsReplacedOnlyAfterYes)
{
    struct Case
    {
        const char* what;
        const char* typedName; // as typed, date macros and all
        const char* fileName;  // what it names on 3 April 2016
        std::function<void(const wxString& path)> make;
    };
    const Case cases[] = {
        {"a text file of the user's", "notes.txt", "notes.txt",
         [](const wxString& path) { WriteFile(path, "my own words\r\n"); }},
        {"a closed note database", "other.db", "other.db",
         [](const wxString& path) {
             MyDataProvider store;
             ASSERT_TRUE(store.Open(path, wxString()));
             ASSERT_GT(store.AddNote(0, 2, "kept", "kept text", 1), 0);
         }},
        {"a read-only file", "locked.txt", "locked.txt",
         [](const wxString& path) {
             WriteFile(path, "not to be changed");
             ASSERT_EQ(chmod(path.fn_str(), 0444), 0);
         }},
        {"a link that leads nowhere", "link.txt", "link.txt",
         [](const wxString& path) { ASSERT_EQ(symlink("gone.txt", path.fn_str()), 0); }},
        {"a name known once its date is put in", "dated %ExTime(#Y)%.txt", "dated 2016.txt",
         [](const wxString& path) { WriteFile(path, "last year's export"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, e.g. "notes.txt.d", so that leftovers from one case
        // cannot show up in another case's Others check.
        const wxString folder = out / c.fileName + ".d";
        ASSERT_TRUE(wxMkdir(folder));
        const wxString path = folder + "/" + c.fileName;
        c.make(path);
        // The snapshot is taken before the wizard runs; the mode check proves that `make` left
        // something at the path.
        const Found before = Look(path);
        ASSERT_NE(before.mode, -1);
        // Type 1 is the single-file kind, the same value the wizard stores when a single file is
        // chosen.
        Settings().Write("/Options/Export/Type", 1L);
        Settings().Write("/Options/Export/Folder", folder);
        Settings().Write("/Options/Export/FileName", c.typedName);
        // Answers are used in order: the first overwrite question gets No, the second gets Yes.
        answers.Message(wxID_NO).Message(wxID_YES);

        UiScript script;
        script.Then("the first page", [&] { return Wizard() != nullptr; }, [&] { Next(); })
            .Then("the destination page", [&] { return OnPathPage(); },
                  [&] {
                      // The overwrite question comes before any writing, and the first queued
                      // answer declines it.
                      Next(); // answered No
                      ASSERT_EQ(answers.Count(), 1u) << "one question";
                      const DialogScript::Seen& asked = answers.Shown(0);
                      EXPECT_EQ(asked.kind, "message");
                      // The question names the expanded path. For the dated case that is
                      // ".../dated 2016.txt", although the name field still holds the macro.
                      EXPECT_EQ(asked.message, "File '" + path +
                                                   "' already exists, do you really want to "
                                                   "overwrite it?");
                      EXPECT_EQ(asked.title, "Confirm");
                      EXPECT_TRUE(asked.style & wxYES_NO);
                      EXPECT_TRUE(asked.modalFlag);
                      EXPECT_TRUE(OnPathPage()) << "the user chooses again";
                      EXPECT_EQ(Wizard()->pathPage->nameText->GetStringSelection(), c.typedName);
                      EXPECT_TRUE(Look(path) == before) << "left as it was";
                      // Nothing was staged beside the taken name when the user declined.
                      EXPECT_EQ(Others(folder, c.fileName), wxArrayString());
                      // The same Next asks again, and the second queued answer accepts.
                      Next(); // answered Yes
                  })
            .Then("the export", [&] { return Exported(); },
                  [&] {
                      EXPECT_EQ(Wizard()->finishPage->resultText->GetText(),
                                "3 notes were successfully exported to:\n\n" + path);
                      ClickButton(Button(wxID_FORWARD)); // Finish
                  });
        // The script is started before the command because the command returns only once the
        // wizard has closed; the steps run while it is open.
        script.Begin();
        wxCommandEvent command(wxEVT_MENU, ID_EXPORT);
        frame->ProcessWindowEvent(command);
        script.Stop();
        EXPECT_TRUE(script.Done()) << script.Stuck();

        EXPECT_EQ(answers.Count(), 2u) << "asked again after No";
        // The dangling link is replaced by a regular file, not written through to "gone.txt".
        EXPECT_FALSE(IsLink(path));
        EXPECT_NE(FileBytes(path).find("* Note: /A/B\r\n\r\nbeta\r\n"), std::string::npos)
            << "the export took the place of what was there";
        // For a link, the mode in `before` was read through a dangling link, so it is not compared
        // with the new file's mode.
        if (!before.link) {
            EXPECT_EQ(PermissionsOf(path), before.mode) << "a replaced file keeps its mode";
        }
        // Clears the recorded dialogs, so the next case's counts start from zero.
        answers.ForgetShown();
    }
}
