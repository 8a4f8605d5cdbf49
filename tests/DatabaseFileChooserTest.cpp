// The one chooser of database files: the name it gives back and when it asks
// before an existing file is overwritten.
#include "MyApp.h"
#include "Options/OPDatabase.h"
#include "support/DialogScript.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"

#include <wx/ffile.h>
#include <wx/filedlg.h>

namespace
{
/// Runs the database chooser with the answers `dialogs` holds, which must
/// all be used; the path it returns.
wxString RunChooser(DialogScript& dialogs, bool overwritePrompt)
{
    const wxString path = COPDatabase::ChooseDatabaseFile(nullptr, overwritePrompt);
    EXPECT_EQ(dialogs.Pending(), 0u);
    return path;
}

void Touch(const wxString& path) { wxFFile(path, "w").Write("x"); }
} // namespace

class DatabaseFileChooser : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        savedDbPath = wxGetApp().dbPath;
        wxGetApp().dbPath = folder / "notes2.db";
    }
    void TearDown() override
    {
        wxGetApp().dbPath = savedDbPath;
        SettingsFixture::TearDown();
    }

    TempDir folder{"chooser"};
    wxString savedDbPath;
};

TEST_F(DatabaseFileChooser, ReturnsTheChosenNameEndingInDbInItsOwnLetterCase)
{
    const struct
    {
        const char* chosen;
        const char* returned;
    } cases[] = {
        {"work", "work.db"},
        {"Notes.DB", "Notes.DB"},
        {"notes.txt", "notes.txt.db"},
        {"notes2.db", "notes2.db"}, // an existing file: no question without the prompt
    };
    Touch(folder / "notes2.db");
    for (const auto& c : cases) {
        DialogScript dialogs;
        dialogs.Choose(folder / c.chosen);
        EXPECT_EQ(RunChooser(dialogs, false), folder / c.returned) << c.chosen;
    }
    DialogScript dialogs;
    dialogs.Choose("");
    EXPECT_EQ(RunChooser(dialogs, false), "");
}

TEST_F(DatabaseFileChooser, OpensInTheFolderOfTheOpenDatabase)
{
    DialogScript dialogs;
    dialogs.Choose("");
    RunChooser(dialogs, false);
    EXPECT_EQ(dialogs.Last().kind, "file");
    EXPECT_EQ(dialogs.Last().folder, folder.Path());
    EXPECT_EQ(dialogs.Last().title, "Choose a new database");
}

TEST_F(DatabaseFileChooser, OverwriteQuestionIsAboutTheFinalPath)
{
    Touch(folder / "work.db");
    Touch(folder / "plain");

    // "work" becomes work.db, which exists: asked about work.db; No goes
    // back to the file dialog.
    {
        DialogScript dialogs;
        dialogs.Choose(folder / "work").Message(wxID_NO).Choose("");
        EXPECT_EQ(RunChooser(dialogs, true), "");
        EXPECT_TRUE(dialogs.Shown(1).message.Contains(folder / "work.db"))
            << dialogs.Shown(1).message;
    }
    {
        DialogScript dialogs;
        dialogs.Choose(folder / "work").Message(wxID_YES);
        EXPECT_EQ(RunChooser(dialogs, true), folder / "work.db");
    }
    // The question closed without an answer (a forced quit): no new dialog.
    {
        DialogScript dialogs;
        dialogs.Choose(folder / "work").Message(wxID_CANCEL);
        EXPECT_EQ(RunChooser(dialogs, true), "");
    }
    // The file as typed exists, the final one does not: nothing to ask.
    DialogScript dialogs;
    dialogs.Choose(folder / "plain");
    EXPECT_EQ(RunChooser(dialogs, true), folder / "plain.db");
}
