// The Export command end to end: the wizard's pages driven as a user would,
// the export it runs, what it remembers and what it opens.
#include "Core/ExTimeMacros.h"
#include "Core/MyDataProvider.h"
#include "Gui/ExportDatabaseWizard.h"
#include "Gui/WrappedLabel.h"
#include "MainFrame.h"
#include "support/EventWait.h"
#include "support/LaunchRecorder.h"
#include "support/MainFrameFixture.h"
#include "support/DialogScript.h"
#include "support/LabelText.h"
#include "support/UiScript.h"
#include "support/SettingsFixture.h"
#include "support/WholeControls.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// The two defaults differ only by ".txt"; the date macro makes each run's name distinct.
const char* const kDefaultFileName = "Tarnwick Export - %ExTime(###c)%.txt";
const char* const kDefaultFolderName = "Tarnwick Export - %ExTime(###c)%";
} // namespace

class ExportWizard : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        answers.LetThrough<ExportDatabaseWizard>();
        // With the first note of a new database: four notes.
        const int a = AddNote("A", "alpha");
        // B is a child of A, and its two-line text is later looked for in the export with "\r\n"
        // line ends under the path "/A/B".
        AddNote("B", "line one\nline two", a);
        AddNote("C", "");
        // A folder named "sub" already exists, so the set-of-files test finds that name taken.
        wxFileName::Mkdir(out.Path() + "/sub", 0700);
        OpenFrame();
    }

    ExportDatabaseWizard* Wizard() { return FindShownWindow<ExportDatabaseWizard>(); }
    // Takes a function rather than a page so that the page is looked up on whichever wizard is
    // shown when the condition is polled; with no wizard the answer is false.
    bool On(wxWizardPage* (*page)(ExportDatabaseWizard*))
    {
        ExportDatabaseWizard* wizard = Wizard();
        return wizard && wizard->GetCurrentPage() == page(wizard);
    }
    static wxWizardPage* TypePage(ExportDatabaseWizard* w) { return w->typePage; }
    static wxWizardPage* PathPage(ExportDatabaseWizard* w) { return w->pathPage; }
    static wxWizardPage* FinishPage(ExportDatabaseWizard* w) { return w->finishPage; }

    wxButton* Button(int id) { return FindButton(Wizard(), id); }
    void Next() { ClickButton(Button(wxID_FORWARD)); }
    void Back() { ClickButton(Button(wxID_BACKWARD)); }
    /// The result page once its export has run.
    bool Exported()
    {
        // The finish page is current during processing too, so the enabled Forward button and the
        // shown folder button are what mark the end of the export.
        return On(FinishPage) && Button(wxID_FORWARD)->IsEnabled() &&
               Wizard()->finishPage->openFolderButton->IsShown();
    }
    wxString Result() { return Wizard()->finishPage->resultText->GetText(); }
    wxString Title() { return Wizard()->finishPage->titleText->GetLabel(); }
    /// The result without the line breaks of its wrapping.
    wxString Unwrapped()
    {
        // Each "\n" becomes one space, so the blank line after "exported to:" becomes two spaces,
        // as in "to:  /path".
        wxString text = Result();
        text.Replace("\n", " ");
        return text;
    }

    /// Runs the Export command with `script` driving the wizard.
    void RunExport(UiScript& script)
    {
        script.Begin();
        wxCommandEvent command(wxEVT_MENU, ID_EXPORT);
        // The command runs the whole wizard before it returns; the script acts from inside it.
        frame->ProcessWindowEvent(command);
        script.Stop();
        EXPECT_TRUE(script.Done()) << script.Stuck();
        // After the wizard closes, no modal dialog is left flagged on the frame.
        EXPECT_FALSE(frame->isModalDialogShown);
    }

    // Returns "<missing>" instead of an empty string, so an unreadable file shows up plainly in a
    // failed comparison.
    static wxString FileText(const wxString& path)
    {
        wxString text;
        wxFFile file(path, "rb");
        if (!file.IsOpened() || !file.ReadAll(&text, wxConvUTF8))
            return "<missing>";
        return text;
    }

    TempDir out{"export"};
    /// The wizard runs for real; the dialogs it shows are answered.
    DialogScript answers;
    // Records what the finish page's open buttons would launch.
    LaunchRecorder launches;
};

TEST_F(ExportWizard, SingleFileAsksForAFolderRunsAndRemembers)
{
    // Queued in order: OK for the "no folder" message, then out.Path() for the folder chooser.
    answers.Message(wxID_OK).Choose(out.Path());
    UiScript script;
    script
        .Then("the first page", [&] { return On(TypePage); },
              [&] {
                  EXPECT_TRUE(frame->isModalDialogShown);
                  EXPECT_TRUE(Wizard()->typePage->singleFileRadio->GetValue());
                  Next();
              })
        .Then("the destination page", [&] { return On(PathPage); },
              [&] {
                  WPPath* page = Wizard()->pathPage;
                  // No folder is stored in a fresh settings fixture, so the field starts empty.
                  EXPECT_EQ(page->GetFolder(), "");
                  EXPECT_EQ(page->GetName(), kDefaultFileName);
                  Next(); // no folder: refused with a message
                  EXPECT_TRUE(On(PathPage));
                  ASSERT_EQ(answers.Count(), 1u);
                  EXPECT_EQ(answers.Shown(0).message, "Folder and file name should be specified!");
                  EXPECT_EQ(answers.Shown(0).title, wxTheApp->GetAppDisplayName());
                  EXPECT_TRUE(answers.Shown(0).modalFlag);

                  // The browse button opens the folder chooser, whose queued answer fills the
                  // folder field.
                  ClickButton(FindButton(page, ID_EXPORT_BROWSE));
                  ASSERT_EQ(answers.Count(), 2u);
                  EXPECT_EQ(answers.Shown(1).kind, "folder");
                  EXPECT_EQ(answers.Shown(1).message, "Choose a directory");
                  EXPECT_TRUE(answers.Shown(1).modalFlag);
                  EXPECT_EQ(page->GetFolder(), out.Path());
                  // Spaces around the name are trimmed and the characters that cannot go in a file
                  // name are replaced or dropped: the file written is "notes. all", while the
                  // stored setting keeps "notes: all?".
                  page->nameText->SetValue("  notes: all?  ");
                  Next();
                  // Before the export: the processing text, every button off.
                  EXPECT_TRUE(On(FinishPage));
                  // The finish page shows the processing text before the export has run, with
                  // every button disabled.
                  EXPECT_EQ(Result(), "\tProcessing... Please wait...\n\n\n");
                  EXPECT_FALSE(Button(wxID_FORWARD)->IsEnabled());
                  EXPECT_FALSE(Button(wxID_BACKWARD)->IsEnabled());
                  EXPECT_FALSE(Button(wxID_CANCEL)->IsEnabled());
                  EXPECT_FALSE(Wizard()->finishPage->openFolderButton->IsShown());
              })
        .Then("the export", [&] { return Exported(); },
              [&] {
                  EXPECT_EQ(Result(), "4 notes were successfully exported to:\n\n" + out.Path() +
                                          "/notes. all");
                  EXPECT_TRUE(Wizard()->finishPage->openFileButton->IsShown());
                  EXPECT_TRUE(Button(wxID_BACKWARD)->IsEnabled());
                  EXPECT_TRUE(Button(wxID_CANCEL)->IsEnabled());
                  // Both open buttons are pressed; what they launch is checked after the wizard
                  // closes.
                  ClickButton(Wizard()->finishPage->openFileButton);
                  ClickButton(Wizard()->finishPage->openFolderButton);
                  Next(); // Finish
              });
    RunExport(script);

    EXPECT_NE(FileText(out / "notes. all").Find("* Note: /A/B\r\n\r\nline one\r\nline two\r\n"),
              wxNOT_FOUND);
    // Two launches, in either order.
    ASSERT_TRUE(launches.WaitForLaunches(2));
    wxArrayString launched = launches.Launched();
    // Sorting makes the order of the two launches irrelevant: the folder is a prefix of the file
    // path, so it sorts first.
    launched.Sort();
    EXPECT_EQ(wxJoin(launched, '\n', '\0'), out.Path() + "\n" + out.Path() + "/notes. all");
    // Only the single-file settings are written; the folder-name entry used by the set-of-files
    // kind is left absent.
    EXPECT_EQ(Settings().ReadLong("/Options/Export/Type", 0), 1);
    EXPECT_EQ(Settings().Read("/Options/Export/Folder"), out.Path());
    EXPECT_EQ(Settings().Read("/Options/Export/FileName"), "notes: all?");
    EXPECT_FALSE(Settings().HasEntry("/Options/Export/FolderName"));
}

TEST_F(ExportWizard, SetOfFilesGoesToAFreshFolderAndEveryWizardOpensWithTheStoredKind)
{
    // Type 2 is the set-of-files kind; "sub" already exists from SetUp.
    Settings().Write("/Options/Export/Type", 2L);
    Settings().Write("/Options/Export/Folder", out.Path());
    Settings().Write("/Options/Export/FolderName", "sub");
    wxString used;
    UiScript script;
    script
        .Then("the first page", [&] { return On(TypePage); },
              [&] {
                  EXPECT_TRUE(Wizard()->typePage->setOfFilesRadio->GetValue());
                  Next();
              })
        .Then("the destination page", [&] { return On(PathPage); },
              [&] {
                  EXPECT_EQ(Wizard()->pathPage->GetFolder(), out.Path());
                  EXPECT_EQ(Wizard()->pathPage->GetName(), "sub");
                  Next();
              })
        .Then("the export", [&] { return Exported(); },
              [&] {
                  // "sub" exists: the notes went into a fresh folder beside it.
                  EXPECT_TRUE(Result().StartsWith("4 notes were successfully exported to:\n\n" +
                                                  out.Path() + "/sub_"))
                      << Result();
                  // The last line of the result is the folder actually used, e.g. ".../sub_"
                  // followed by the suffix that made it fresh.
                  used = Result().AfterLast('\n');
                  EXPECT_FALSE(Wizard()->finishPage->openFileButton->IsShown());
                  ClickButton(Wizard()->finishPage->openFolderButton);
                  Next();
              });
    RunExport(script);
    // Each note becomes a file under its parent's folder, so B, a child of A, lands at "A/B.txt".
    EXPECT_TRUE(wxFileExists(used + "/A/B.txt")) << used;
    ASSERT_TRUE(launches.WaitForLaunches(1));
    EXPECT_EQ(launches.Launched(), wxArrayString(1, used));

    UiScript again;
    again.Then("the first page of the second wizard", [&] { return On(TypePage); },
               [&] {
                   // A second wizard opens with the stored kind, not the single-file default.
                   EXPECT_TRUE(Wizard()->typePage->setOfFilesRadio->GetValue());
                   ClickButton(Button(wxID_CANCEL));
               });
    RunExport(again);
}

TEST_F(ExportWizard, ChangingTheKindChangesTheNameAndATypedNameStays)
{
    UiScript script;
    script.Then("the first page", [&] { return On(TypePage); }, [&] { Next(); })
        .Then("the destination page", [&] { return On(PathPage); },
              [&] {
                  // `page` stays valid across Back and Next because the pages belong to the one
                  // wizard.
                  WPPath* page = Wizard()->pathPage;
                  EXPECT_EQ(page->GetName(), kDefaultFileName);
                  page->nameText->SetValue("typed");
                  Back();
                  Next();
                  EXPECT_EQ(page->GetName(), "typed");
                  Back();
                  // Switching the kind replaces the name with that kind's default, even after a
                  // name was typed.
                  Wizard()->typePage->setOfFilesRadio->SetValue(true);
                  Next();
                  EXPECT_EQ(page->GetName(), kDefaultFolderName);
                  Back();
                  Wizard()->typePage->singleFileRadio->SetValue(true);
                  Next();
                  EXPECT_EQ(page->GetName(), kDefaultFileName);
                  // A name of only blanks is treated as no name at all.
                  page->nameText->SetValue("   ");
                  Back();
                  Next();
                  EXPECT_EQ(page->GetName(), kDefaultFileName); // blanks count as missing
                  ClickButton(Button(wxID_CANCEL));
              });
    RunExport(script);
    // After Cancel, the kind the wizard ended on is stored as 1, but no file name is stored.
    EXPECT_EQ(Settings().ReadLong("/Options/Export/Type", 0), 1);
    EXPECT_FALSE(Settings().HasEntry("/Options/Export/FileName"));
}

TEST_F(ExportWizard, AFailedExportSaysSoAndBackAndNextExportsAgain)
{
    // Exporting into a folder that does not exist makes the export fail.
    Settings().Write("/Options/Export/Folder", out.Path() + "/missing");
    Settings().Write("/Options/Export/FileName", "notes.txt");
    UiScript script;
    script.Then("the first page", [&] { return On(TypePage); }, [&] { Next(); })
        .Then("the destination page", [&] { return On(PathPage); }, [&] { Next(); })
        .Then("the failed export", [&] { return Exported(); },
              [&] {
                  EXPECT_EQ(Title(), "Export failed");
                  EXPECT_EQ(Result(), "Notes were not exported due to some error :(");
                  EXPECT_TRUE(Wizard()->finishPage->openFileButton->IsShown());
                  // Going Back and then Next runs the export again, and the finish page returns to
                  // its processing title and text.
                  Back();
                  Wizard()->pathPage->folderText->SetValue(out.Path());
                  Next();
                  EXPECT_EQ(Title(), "Exporting notes");
                  EXPECT_EQ(Result(), "\tProcessing... Please wait...\n\n\n");
              })
        .Then("the second export", [&] { return Exported(); },
              [&] {
                  EXPECT_EQ(Title(), "Export is complited successfully");
                  EXPECT_EQ(Result(), "4 notes were successfully exported to:\n\n" + out.Path() +
                                          "/notes.txt");
                  ClickButton(Button(wxID_CANCEL));
              });
    RunExport(script);
    EXPECT_TRUE(wxFileExists(out / "notes.txt"));
}

TEST_F(ExportWizard, AFolderExportThatMissesANoteSaysSoInItsHeadline)
{
    // A note whose name needs shortening is written; one whose text is no
    // text cannot be.
    frame->dataProvider->db->ExecuteUpdate(
        "INSERT INTO notes3 (pid, folderpos, name, note) VALUES (0, 98, '" +
        wxString(wxUniChar(0x0436), 200) + "', 'long'), (0, 99, 'bad', CAST(x'61ff62' AS TEXT));");
    // The set-of-files kind writes one file per note, so each note can fail on its own.
    Settings().Write("/Options/Export/Type", 2L);
    Settings().Write("/Options/Export/Folder", out.Path());
    Settings().Write("/Options/Export/FolderName", "notes");
    UiScript script;
    script.Then("the first page", [&] { return On(TypePage); }, [&] { Next(); })
        .Then("the destination page", [&] { return On(PathPage); }, [&] { Next(); })
        .Then("the export", [&] { return Exported(); },
              [&] {
                  EXPECT_EQ(Title(), "Export is incomplete");
                  // The four notes from SetUp plus the two inserted make six; the one whose text
                  // is not text is the one missing.
                  EXPECT_EQ(Unwrapped(), "Only 5 of 6 notes were exported to:  " + out.Path() +
                                             "/notes  The others could not be written.");
                  ClickButton(Button(wxID_CANCEL));
              });
    RunExport(script);
}

// The result names what was written: its path is shown whole, on as many
// lines as it needs, broken between words or, where a name has no spaces,
// after a separator or inside the name.
TEST_F(ExportWizard, TheResultShowsTheWholePath)
{
    const wxString spaced = "/Documents/Notes and more notes";
    // A single 200-character name with no spaces, so the label has to break inside it.
    const wxString unbroken = "/" + wxString('x', 200);
    for (const wxString& sub : {spaced, unbroken}) {
        SCOPED_TRACE(sub);
        // wxPATH_MKDIR_FULL also creates any missing parent folders of the sub path.
        ASSERT_TRUE(wxFileName::Mkdir(out.Path() + sub, 0700, wxPATH_MKDIR_FULL));
        Settings().Write("/Options/Export/Folder", out.Path() + sub);
        // The stored name would be the last one: every run takes the default,
        // whose date makes a long name.
        Settings().DeleteEntry("/Options/Export/FileName");
        UiScript script;
        script.Then("the first page", [&] { return On(TypePage); }, [&] { Next(); })
            .Then("the destination page", [&] { return On(PathPage); }, [&] { Next(); })
            .Then("the export", [&] { return Exported(); },
                  [&] {
                      const wxStaticText& result = *Wizard()->finishPage->resultText;
                      EXPECT_TRUE(Result().StartsWith("4 notes were successfully exported to:\n\n" +
                                                      out.Path() + sub + "/Tarnwick Export - "))
                          << Result();
                      // Polled, because whether the label shows its last character depends on how
                      // the page has been laid out; the message gives its position and the label's
                      // size.
                      EXPECT_TRUE(WaitFor([&] { return LastCharacterShown(result); }))
                          << "the last character at "
                          << LastCharacterRect(result).GetBottomRight().x << ","
                          << LastCharacterRect(result).GetBottomRight().y << " of a label of "
                          << result.GetClientSize().x << "x" << result.GetClientSize().y << ":\n"
                          << result.GetLabel();
                      const std::vector<wxString> cut = CutControls(*Wizard());
                      // gtest builds the message only on failure, so front() is never called on an
                      // empty vector.
                      EXPECT_TRUE(cut.empty()) << cut.front();
                      ClickButton(Button(wxID_CANCEL));
                  });
        RunExport(script);
    }
}

TEST_F(ExportWizard, AnExportOntoTheOpenDatabaseOrTheSettingsIsRefused)
{
    // Flushing writes the settings file to disk, so that its size can be compared afterwards.
    Settings().Flush();
    const wxString settings = dataDir / "tarnwick3.cfg";
    const wxULongLong dbSize = wxFileName::GetSize(dbPath);
    const wxULongLong settingsSize = wxFileName::GetSize(settings);
    // The "/." makes the path text differ from dbPath while it still names the same file, so the
    // refusal cannot rest on a plain string comparison.
    Settings().Write("/Options/Export/Folder", dataDir.Path() + "/.");
    Settings().Write("/Options/Export/FileName", "notes2.db");
    UiScript script;
    script.Then("the first page", [&] { return On(TypePage); }, [&] { Next(); })
        .Then("the destination page", [&] { return On(PathPage); }, [&] { Next(); })
        .Then("the refused export", [&] { return Exported(); },
              [&] {
                  // The message quotes the path as the user gave it, "/./" included.
                  EXPECT_EQ(Unwrapped(), "'" + dataDir.Path() +
                                             "/./notes2.db' is the open database. Nothing was written.");
                  Back();
                  // The second target is the settings file in the same data folder.
                  Wizard()->pathPage->nameText->SetValue("tarnwick3.cfg");
                  Next();
              })
        .Then("the second refused export", [&] { return Exported(); },
              [&] {
                  EXPECT_TRUE(Unwrapped().Contains("is the settings file")) << Result();
                  EXPECT_EQ(Title(), "Export failed");
                  ClickButton(Button(wxID_CANCEL));
              });
    RunExport(script);
    // Nothing was written: both files keep their sizes and no "*.part" file is left in the data
    // folder.
    EXPECT_EQ(wxFileName::GetSize(dbPath), dbSize);
    EXPECT_EQ(wxFileName::GetSize(settings), settingsSize);
    wxDir data(dataDir.Path());
    wxString name;
    EXPECT_FALSE(data.GetFirst(&name, "*.part", wxDIR_FILES)) << name;
}

class ExportPath : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // A fixed clock, so "%ExTime(#Y-#m-#d)%" always expands to "2016-04-03".
        SetExTimeClock([] { return wxDateTime(3, wxDateTime::Apr, 2016, 9, 5, 7); });
    }
    void TearDown() override
    {
        SetExTimeClock(nullptr);
        SettingsFixture::TearDown();
    }
};

TEST_F(ExportPath, NameIsExpandedAndCleanedInsideTheFolder)
{
    struct Case { const char* name; const char* path; };
    // The name always stays inside "/f": ':' and the other reserved characters become '.', '/' in
    // "../x" is replaced so it cannot climb out, and ".." or "/" alone become "_".
    for (const Case& c : {Case{"a:b?", "/f/a.b"}, Case{"Export %ExTime(#Y-#m-#d)%.txt",
                                                        "/f/Export 2016-04-03.txt"},
                          Case{"../x", "/f/...x"}, Case{"..", "/f/_"}, Case{"/", "/f/_"},
                          Case{"a*b\"c<d>e|f\\g", "/f/a.b.c.d.e.f.g"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildExportPath("/f", c.name), c.path);
    }
}
