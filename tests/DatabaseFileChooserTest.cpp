// The one chooser of database files: the name it gives back and when it asks
// before an existing file is overwritten.
#include "MyApp.h"
#include "Options/OPDatabase.h"
#include "support/ModalAnswers.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"

#include <wx/ffile.h>
#include <wx/filedlg.h>

namespace
{
/// Answers the file dialog with `path`, or cancels it when `path` is empty.
ModalAnswer<wxFileDialog> Choose(const wxString& path)
{
    return ModalAnswer<wxFileDialog>([path](wxFileDialog* dialog) {
        if (path.empty())
            return static_cast<int>(wxID_CANCEL);
        dialog->SetPath(path);
        return static_cast<int>(wxID_OK);
    });
}

ModalAnswer<wxMessageDialog> Answer(int button, wxString* message)
{
    return ModalAnswer<wxMessageDialog>([button, message](wxMessageDialog* dialog) {
        *message = dialog->GetMessage();
        return button;
    });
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
        wxString path;
        wxTEST_DIALOG(path = COPDatabase::ChooseDatabaseFile(nullptr, false),
                      Choose(folder / c.chosen));
        EXPECT_EQ(path, folder / c.returned) << c.chosen;
    }
    wxString path = "unchanged";
    wxTEST_DIALOG(path = COPDatabase::ChooseDatabaseFile(nullptr, false), Choose(""));
    EXPECT_EQ(path, "");
}

TEST_F(DatabaseFileChooser, OpensInTheFolderOfTheOpenDatabase)
{
    wxString directory, message;
    wxTEST_DIALOG(COPDatabase::ChooseDatabaseFile(nullptr, false),
                  ModalAnswer<wxFileDialog>([&](wxFileDialog* dialog) {
                      directory = dialog->GetDirectory();
                      message = dialog->GetMessage();
                      return static_cast<int>(wxID_CANCEL);
                  }));
    EXPECT_EQ(directory, folder.Path());
    EXPECT_EQ(message, "Choose a new database");
}

TEST_F(DatabaseFileChooser, OverwriteQuestionIsAboutTheFinalPath)
{
    Touch(folder / "work.db");
    Touch(folder / "plain");
    wxString path, message;

    // "work" becomes work.db, which exists: asked about work.db; No goes
    // back to the file dialog.
    wxTEST_DIALOG(path = COPDatabase::ChooseDatabaseFile(nullptr, true),
                  Choose(folder / "work"), Answer(wxID_NO, &message), Choose(""));
    EXPECT_EQ(path, "");
    EXPECT_TRUE(message.Contains(folder / "work.db")) << message;

    wxTEST_DIALOG(path = COPDatabase::ChooseDatabaseFile(nullptr, true),
                  Choose(folder / "work"), Answer(wxID_YES, &message));
    EXPECT_EQ(path, folder / "work.db");

    // The question closed without an answer (a forced quit): no new dialog.
    wxTEST_DIALOG(path = COPDatabase::ChooseDatabaseFile(nullptr, true),
                  Choose(folder / "work"), Answer(wxID_CANCEL, &message));
    EXPECT_EQ(path, "");

    // The file as typed exists, the final one does not: nothing to ask.
    wxTEST_DIALOG(path = COPDatabase::ChooseDatabaseFile(nullptr, true),
                  Choose(folder / "plain"));
    EXPECT_EQ(path, folder / "plain.db");
}
