// Files that are not note databases, named in the settings or chosen in a
// switch: nothing in them changes without the user's say, and the program
// stays usable.
#include "Core/MyTWTreeCtrl.h"
#include "DatabaseFixture.h"
#include "support/LogCapture.h"

#include <wx/filedlg.h>
#include <wx/wxsqlite3.h>

#include <random>

namespace
{
void WriteBytes(const wxString& path, const std::string& bytes)
{
    wxFFile file(path, "wb");
    file.Write(bytes.data(), bytes.size());
}

std::string RandomBytes(size_t size)
{
    std::mt19937 generator(42);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

void MakeOtherSchema(const wxString& path)
{
    wxSQLite3Database db;
    db.Open(path);
    db.ExecuteUpdate("CREATE TABLE recipes(name TEXT, steps TEXT);");
    db.ExecuteUpdate("INSERT INTO recipes VALUES('bread', 'knead');");
    db.Close();
}

enum class Kind
{
    RandomBytes,
    Text,
    OtherSchema,
};

void MakeFile(Kind kind, const wxString& path)
{
    switch (kind) {
    case Kind::RandomBytes:
        WriteBytes(path, RandomBytes(8192));
        break;
    case Kind::Text:
        WriteBytes(path, "Shopping list\r\n- milk\r\n- bread\r\n");
        break;
    case Kind::OtherSchema:
        MakeOtherSchema(path);
        break;
    }
}
} // namespace

class ForeignDatabaseFile : public DatabaseFixture
{
protected:
    /// A piece of the message box the file brings; empty when it brings none.
    wxString MessageFor(Kind kind) const
    {
        return kind == Kind::Text ? "is a text file" : kind == Kind::OtherSchema ? "Add the table" : "";
    }
    /// Runs `action`, expecting the file's message box and answering it.
    void Expecting(Kind kind, int answer, const std::function<void()>& action)
    {
        const wxString expected = MessageFor(kind);
        auto box = ModalAnswer<wxMessageDialog>([&](wxMessageDialog* dialog) {
            EXPECT_TRUE(dialog->GetMessage().Contains(expected)) << dialog->GetMessage();
            EXPECT_TRUE(frame->isModalDialogShown);
            return answer;
        });
        if (expected.empty()) {
            wxTEST_DIALOG(action(), box.Optional().Describe("no message box at all"));
        } else {
            wxTEST_DIALOG(action(), box);
        }
        EXPECT_FALSE(frame->isModalDialogShown);
    }

    /// The program stays usable: another database chosen from the prompt
    /// opens as usual.
    void SwitchBackFromThePrompt()
    {
        wxTEST_DIALOG(Click(Prompt(), PasswordDlg::kSwitchDatabaseId),
                      ModalAnswer<wxFileDialog>([&](wxFileDialog* dialog) {
                          dialog->SetPath(dbPath);
                          return static_cast<int>(wxID_OK);
                      }));
        EXPECT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }));
        EXPECT_EQ(frame->treeCtrl->GetCount(), 1u);
    }

    TempDir other{"foreign"};
};

TEST_F(ForeignDatabaseFile, NamedInTheSettingsItIsLeftUnchangedAndThePromptOffersAnother)
{
    for (Kind kind : {Kind::RandomBytes, Kind::Text, Kind::OtherSchema}) {
        const wxString path = other / wxString::Format("start%d.db", static_cast<int>(kind));
        MakeFile(kind, path);
        const wxString before = Bytes(path);
        wxGetApp().dbPath = path;
        Expecting(kind, wxID_NO, [&] { CreateFrame(); });
        EXPECT_EQ(Bytes(path), before) << path;
        EXPECT_TRUE(PromptShown()) << path;
        EXPECT_FALSE(frame->IsShown());

        SwitchBackFromThePrompt();
        EXPECT_EQ(Bytes(path), before) << path;
        CloseFrame();
        ReleaseInstanceLock();
    }
}

TEST_F(ForeignDatabaseFile, ChosenInASwitchItIsLeftUnchangedUnlessTheUserAgrees)
{
    OpenFrame();
    for (Kind kind : {Kind::RandomBytes, Kind::Text, Kind::OtherSchema}) {
        const wxString path = other / wxString::Format("switch%d.db", static_cast<int>(kind));
        MakeFile(kind, path);
        const wxString before = Bytes(path);
        Expecting(kind, wxID_NO, [&] { frame->SwitchDatabase(path); });
        EXPECT_EQ(Bytes(path), before) << path;
        EXPECT_TRUE(PromptShown()) << path;
        EXPECT_EQ(frame->treeCtrl->GetCount(), 0u);

        SwitchBackFromThePrompt();
        EXPECT_EQ(Bytes(path), before) << path;
        EXPECT_FALSE(wxFileExists(Platform::DatabaseLock::LockFileFor(path)))
            << "nothing is left beside a file that was not opened";
    }
}

TEST_F(ForeignDatabaseFile, OtherSchemaGetsTheNotesTableWhenTheUserAgrees)
{
    const wxString path = other / "recipes.db";
    MakeOtherSchema(path);
    OpenFrame();
    Expecting(Kind::OtherSchema, wxID_YES, [&] { frame->SwitchDatabase(path); });
    EXPECT_FALSE(frame->IsPasswordPromptPending());
    EXPECT_EQ(frame->treeCtrl->GetCount(), 1u) << "the first note";
    wxSQLite3Database db;
    db.Open(path);
    EXPECT_EQ(db.ExecuteScalar("SELECT count(*) FROM recipes;"), 1);
    EXPECT_TRUE(db.TableExists("notes3"));
}
