// Files that are not note databases, named in the settings or chosen in a
// switch: nothing in them changes without the user's say, and the program
// stays usable.
#include "Core/MyTWTreeCtrl.h"
#include "DatabaseFixture.h"
#include "Options/OPDatabase.h"
#include "support/LogCapture.h"

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/wxsqlite3.h>

#include <functional>
#include <random>
#include <vector>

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
    Utf16Text,
    Utf32Text,
    // An encrypted database's first bytes are random: these begin as a text
    // file's byte-order mark does.
    RandomAfterUtf8Mark,
    RandomAfterUtf16LeMark,
    RandomAfterUtf16BeMark,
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
    case Kind::Utf16Text:
        WriteBytes(path, std::string("\xFF\xFE" "A\0\x04\x04\r\0\n\0" "=\xD8\0\xDE", 14));
        break;
    case Kind::Utf32Text:
        WriteBytes(path, std::string("\xFF\xFE\0\0" "h\0\0\0" "\x16\x04\0\0" "\n\0\0\0", 16));
        break;
    case Kind::RandomAfterUtf8Mark:
        WriteBytes(path, "\xEF\xBB\xBF" + RandomBytes(8192));
        break;
    case Kind::RandomAfterUtf16LeMark:
        WriteBytes(path, "\xFF\xFE" + RandomBytes(8192));
        break;
    case Kind::RandomAfterUtf16BeMark:
        WriteBytes(path, "\xFE\xFF" + RandomBytes(8192));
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
        if (kind == Kind::Text || kind == Kind::Utf16Text || kind == Kind::Utf32Text)
            return "is a text file";
        return kind == Kind::OtherSchema ? "Add the table" : "";
    }
    /// Adds the file's message box, answered with `answer`, to `dialogs`; a
    /// file that brings none adds nothing (a box then fails the test).
    void ExpectBox(DialogScript& dialogs, Kind kind, int answer) const
    {
        if (!MessageFor(kind).empty())
            dialogs.Message(answer);
    }
    /// The file's message box came last, said what the file is, and found
    /// the main window marked as showing a dialog; any chooser before it was
    /// the database's file chooser.
    void CheckBox(const DialogScript& dialogs, Kind kind) const
    {
        for (const DialogScript::Seen& seen : dialogs.AllShown())
            EXPECT_NE(seen.kind, "folder") << "the database chooser";
        if (MessageFor(kind).empty())
            return;
        EXPECT_TRUE(dialogs.Last().message.Contains(MessageFor(kind))) << dialogs.Last().message;
        EXPECT_TRUE(dialogs.Last().modalFlag);
    }
    /// Runs `action`, expecting the file's message box and answering it.
    void Expecting(Kind kind, int answer, const std::function<void()>& action)
    {
        {
            DialogScript dialogs;
            ExpectBox(dialogs, kind, answer);
            action();
            CheckBox(dialogs, kind);
        }
        EXPECT_FALSE(frame->isModalDialogShown);
    }

    /// The program stays usable: another database chosen from the prompt
    /// opens as usual.
    void SwitchBackFromThePrompt()
    {
        {
            DialogScript dialogs;
            dialogs.Choose(dbPath);
            Click(Prompt(), PasswordDlg::kSwitchDatabaseId);
            EXPECT_EQ(dialogs.Last().kind, "file") << "the database chooser";
        }
        EXPECT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }));
        EXPECT_EQ(frame->treeCtrl->GetCount(), 1u);
    }

    TempDir other{"foreign"};
};

TEST_F(ForeignDatabaseFile, NamedInTheSettingsItIsLeftUnchangedAndThePromptOffersAnother)
{
    for (Kind kind : {Kind::RandomBytes, Kind::Text, Kind::OtherSchema, Kind::Utf16Text, Kind::Utf32Text,
                      Kind::RandomAfterUtf8Mark, Kind::RandomAfterUtf16LeMark,
                      Kind::RandomAfterUtf16BeMark}) {
        SCOPED_TRACE(static_cast<int>(kind));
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

// A refused file is never the database: the open one stays open and on
// show, nothing is stored for the next start, and no prompt asks for it.
TEST_F(ForeignDatabaseFile, RefusedInASwitchTheOpenDatabaseStaysAndNothingIsStored)
{
    struct Way {
        const char* name;
        std::function<void(const wxString& path, Kind kind)> run;
    };
    const std::vector<Way> ways = {
        {"the chooser of the Database menu",
         [&](const wxString& path, Kind kind) {
             DialogScript dialogs;
             dialogs.Choose(path);
             ExpectBox(dialogs, kind, wxID_NO);
             Command(ID_SWITCH_DATABASE);
             CheckBox(dialogs, kind);
         }},
        {"the recent databases",
         [&](const wxString& path, Kind kind) {
             Settings().Write("/Options/RecentDatabases", path + "DBS-SEPARATOR;");
             {
                 DialogScript dialogs;
                 ExpectBox(dialogs, kind, wxID_NO);
                 Command(ID_RECENT_DATABASE_FIRST);
                 CheckBox(dialogs, kind);
             }
             EXPECT_EQ(Recent(), path + "DBS-SEPARATOR;");
             Settings().DeleteEntry("/Options/RecentDatabases");
         }},
        {"the Database page of the options",
         [&](const wxString& path, Kind kind) {
             wxDialog options(frame, wxID_ANY, "Options");
             auto* page = new COPDatabase(&options, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
             {
                 DialogScript dialogs;
                 dialogs.Choose(path);
                 ExpectBox(dialogs, kind, wxID_NO);
                 Click(page, COPDatabase::ID_SWITCH);
                 CheckBox(dialogs, kind);
             }
             auto* shown = dynamic_cast<wxTextCtrl*>(page->FindWindow(COPDatabase::ID_PATH));
             EXPECT_EQ(shown->GetValue(), dbPath);
         }},
    };
    OpenFrame();
    SwitchMenu();
    for (size_t i = 0; i < ways.size(); ++i) {
        const Way& way = ways[i];
        for (Kind kind : {Kind::Text, Kind::OtherSchema}) {
            SCOPED_TRACE(way.name);
            const wxString path =
                other / wxString::Format("switch%zu-%d.db", i, static_cast<int>(kind));
            MakeFile(kind, path);
            const wxString before = Bytes(path);
            way.run(path, kind);
            EXPECT_FALSE(frame->isModalDialogShown);
            EXPECT_EQ(Bytes(path), before) << path;
            EXPECT_FALSE(wxFileExists(Platform::DatabaseLock::LockFileFor(path)))
                << "nothing is left beside a file that was not opened";
            EXPECT_EQ(wxGetApp().dbPath, dbPath);
            EXPECT_FALSE(Settings().HasEntry("/Options/DBPath")) << "stored for the next start";
            EXPECT_EQ(Recent(), "");
            EXPECT_EQ(MenuLabels(), std::vector<wxString>{}) << "the submenu was not rebuilt";
            EXPECT_FALSE(frame->IsPasswordPromptPending());
            EXPECT_TRUE(frame->IsShown());
            EXPECT_EQ(frame->treeCtrl->GetCount(), 1u);
            EXPECT_EQ(SelectedNote(), 1);
            EXPECT_TRUE(frame->textCtrl->IsEnabled());
        }
    }
}

// A locked window whose prompt switches to a refused file stays locked on
// its own database, with its prompt.
TEST_F(ForeignDatabaseFile, RefusedFromThePromptItsDatabaseStaysLocked)
{
    const wxString secret = other / "secret.db";
    ASSERT_GT(MakeEncrypted(secret, "pass"), 0);
    wxGetApp().dbPath = secret;
    CreateFrame();
    ASSERT_TRUE(PromptShown());
    const wxString path = other / "list.db";
    MakeFile(Kind::Text, path);
    const wxString before = Bytes(path);
    {
        DialogScript dialogs;
        dialogs.Choose(path);
        ExpectBox(dialogs, Kind::Text, wxID_OK);
        Click(Prompt(), PasswordDlg::kSwitchDatabaseId);
        CheckBox(dialogs, Kind::Text);
    }
    EXPECT_EQ(Bytes(path), before);
    EXPECT_FALSE(Settings().HasEntry("/Options/DBPath"));
    ASSERT_EQ(wxGetApp().dbPath, secret);
    EXPECT_TRUE(WaitFor([&] { return PromptShown(); })) << "the prompt for its own database";
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(Prompt()->FindWindow(PasswordDlg::kPathId))->GetValue(),
              secret);
    TypePassword("pass");
    ASSERT_TRUE(Click(Prompt(), wxID_OK));
    EXPECT_TRUE(WaitFor([&] { return frame->IsShown(); }));
    EXPECT_EQ(frame->treeCtrl->GetCount(), 2u);
}

// A file that tells nothing without a password may be an encrypted
// database: the switch goes on, and the prompt asks for its password.
TEST_F(ForeignDatabaseFile, UnreadableInASwitchThePromptAsksForItsPassword)
{
    OpenFrame();
    const wxString path = other / "noise.db";
    MakeFile(Kind::RandomBytes, path);
    const wxString before = Bytes(path);
    Expecting(Kind::RandomBytes, wxID_NO, [&] { frame->SwitchDatabase(path); });
    EXPECT_EQ(Bytes(path), before);
    EXPECT_TRUE(PromptShown());
    EXPECT_EQ(frame->treeCtrl->GetCount(), 0u);

    SwitchBackFromThePrompt();
    EXPECT_EQ(Bytes(path), before);
    EXPECT_FALSE(wxFileExists(Platform::DatabaseLock::LockFileFor(path)))
        << "nothing is left beside a file that was not opened";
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
