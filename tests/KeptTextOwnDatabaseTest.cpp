// Two databases of one name, one in the data folder and one elsewhere, each
// with text kept from a note it could not store: each finds, offers, re-keys
// and names only its own, and the files one names do not keep the other's
// from being named. Files kept before they carried their database's path
// belong to the database beside them; one where no database of its name lies
// is only named, never taken.
#include "Core/KeptTextFile.h"
#include "DatabaseFixture.h"
#include "Gui/SetPasswordDlg.h"
#include "Utility/begutils.h"
#include "support/SetPasswordAnswer.h"
#include "support/DialogScript.h"

#include <wx/dir.h>
#include <wx/filename.h>

namespace
{
const char* const kPassword = "one for both";
const char* const kNewPassword = "a new one";
const char* const kOldStamp = "2020-01-02 03-04-05";

// From now on (`refuse`) or no longer, every change of a stored note of the
// database at `path` fails as on a full disk.
void RefuseSaves(const wxString& path, const wxString& password, bool refuse)
{
    MyDataProvider store;
    ASSERT_TRUE(store.Open(path, password));
    store.db->ExecuteUpdate(refuse ? "CREATE TRIGGER refuse BEFORE UPDATE ON notes3 BEGIN "
                                     "SELECT RAISE(ABORT, 'database or disk is full'); END;"
                                   : "DROP TRIGGER refuse;");
}

wxArrayString KeptIn(const wxString& folder, const wxString& extension)
{
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, "notes2 - unsaved text - *" + extension, wxDIR_FILES);
    return files;
}
} // namespace

class KeptTextOwnDatabase : public DatabaseFixture
{
protected:
    /// One of the two databases, the note whose text it keeps, and where.
    struct Side
    {
        wxString path;
        wxString title;
        wxString folder;
    };

    void SetUp() override
    {
        DatabaseFixture::SetUp();
        ASSERT_TRUE(wxRemoveFile(dbPath)); // each test makes the two its way
    }

    /// Starts the program on `side` and gives `password` at its prompt (a
    /// database without one opens at once).
    void StartWith(const Side& side, const wxString& password)
    {
        wxGetApp().dbPath = side.path;
        CreateFrame();
        if (password.empty())
            return;
        TypePassword(password);
        ASSERT_TRUE(Click(Prompt(), wxID_OK));
    }
    /// Makes `side`'s database (with `password`, or plain), types into its
    /// note while its saves fail and quits: its one kept file.
    wxString KeepTypedText(const Side& side, const wxString& password)
    {
        const int note = MakeEncrypted(side.path, password, side.title);
        EXPECT_GT(note, 0);
        StartWith(side, password);
        EXPECT_TRUE(WaitUntilIdle());
        SelectNote(note);
        RefuseSaves(side.path, password, true);
        Type("typed for " + side.title + " ");
        frame->Quit(true);
        EXPECT_TRUE(WaitFor([] { return theMainFrame == nullptr; }));
        frame = nullptr;
        RefuseSaves(side.path, password, false);
        const wxArrayString kept = KeptIn(side.folder, password.empty() ? ".txt" : ".encrypted");
        EXPECT_EQ(kept.size(), 1u) << "kept beside " << side.path;
        return kept.empty() ? wxString() : kept[0];
    }
    /// Makes `side`'s encrypted database and beside it a kept file named the
    /// way files were named before they carried their database's path.
    wxString KeepOldNamedText(const Side& side)
    {
        EXPECT_GT(MakeEncrypted(side.path, kPassword, "a note"), 0);
        const wxString kept = OldNamedFile(side.folder, ".encrypted");
        MyDataProvider store;
        EXPECT_TRUE(store.Open(side.path, kPassword));
        EXPECT_TRUE(KeptTextFile::Write(*store.db, kept, side.title, "typed long ago"));
        return kept;
    }
    static wxString OldNamedFile(const wxString& folder, const wxString& extension)
    {
        return wxFileName(folder, wxString("notes2 - unsaved text - ") + kOldStamp + extension)
            .GetFullPath();
    }
    /// The title in the kept file `path`, read with the key of the database
    /// at `db`; empty when that key does not open it.
    static wxString KeptTitle(const wxString& db, const wxString& path)
    {
        MyDataProvider store;
        wxString title, text;
        if (!store.Open(db, kPassword) || !KeptTextFile::Read(*store.db, path, title, text))
            return wxString();
        return title;
    }
    void RemoveEverything()
    {
        for (const Side& side : {inDataFolder, elsewhereSide}) {
            for (const wxString& file : KeptIn(side.folder, ""))
                wxRemoveFile(file);
            wxRemoveFile(side.path);
        }
    }

    TempDir elsewhere{"elsewhere"};
    const Side inDataFolder{dataDir / "notes2.db", "Plans at home", dataDir.Path()};
    const Side elsewhereSide{elsewhere / "notes2.db", "Plans elsewhere", elsewhere.Path()};
};

TEST_F(KeptTextOwnDatabase, EachDatabaseIsOfferedOnlyItsOwnText)
{
    for (const bool oldNames : {false, true}) {
        SCOPED_TRACE(oldNames ? "files named by the base name alone" : "files kept by a quit");
        // The one elsewhere first: its start would not look in the data folder.
        const wxString keptElsewhere = oldNames ? KeepOldNamedText(elsewhereSide)
                                                : KeepTypedText(elsewhereSide, kPassword);
        const wxString keptAtHome = oldNames ? KeepOldNamedText(inDataFolder)
                                             : KeepTypedText(inDataFolder, kPassword);
        ASSERT_FALSE(keptElsewhere.empty());
        ASSERT_FALSE(keptAtHome.empty());
        struct Start
        {
            const Side& side;
            const Side& theOther;
            wxString own;
            wxString othersStillKept; ///< empty once its own database took it
        };
        for (const Start& start : {Start{elsewhereSide, inDataFolder, keptElsewhere, keptAtHome},
                                   Start{inDataFolder, elsewhereSide, keptAtHome, wxString()}}) {
            SCOPED_TRACE(start.side.path);
            DialogScript boxes;
            boxes.Message(wxID_YES); // "Add as a new note"
            StartWith(start.side, kPassword);
            ASSERT_TRUE(WaitFor([&] { return boxes.Count() > 0; })) << "its own text not offered";
            ASSERT_TRUE(WaitUntilIdle());
            EXPECT_EQ(boxes.Count(), 1u) << boxes.Last().message;
            EXPECT_TRUE(boxes.Shown(0).message.Contains(start.side.title))
                << boxes.Shown(0).message;
            EXPECT_FALSE(boxes.Shown(0).message.Contains(start.theOther.title))
                << boxes.Shown(0).message;
            CloseFrame();
            EXPECT_FALSE(wxFileExists(start.own)) << "its own text stayed in its file";
            if (!start.othersStillKept.empty())
                EXPECT_TRUE(wxFileExists(start.othersStillKept)) << "the other's text was taken";
        }
        RemoveEverything();
    }
}

TEST_F(KeptTextOwnDatabase, APasswordChangeOrRemovalLeavesTheOthersTextAsItWas)
{
    for (const char* next : {kNewPassword, ""}) {
        SCOPED_TRACE(wxString::Format("the new password: '%s'", next));
        ASSERT_FALSE(KeepTypedText(elsewhereSide, kPassword).empty());
        const wxString keptAtHome = KeepTypedText(inDataFolder, kPassword);
        ASSERT_FALSE(keptAtHome.empty());
        const wxString before = Bytes(keptAtHome);
        {
            DialogScript boxes;
            boxes.Message(wxID_NO); // "Later", for its own text
            StartWith(elsewhereSide, kPassword);
            ASSERT_TRUE(WaitFor([&] { return boxes.Count() > 0; }));
            ASSERT_TRUE(WaitUntilIdle());
            AnswerSetPassword(boxes, kPassword, next);
            if (!*next)
                boxes.Message(wxID_OK); // its own text, now in the clear, is named
            Command(ID_SET_PASSWORD);
            ASSERT_TRUE(WaitUntilIdle());
            EXPECT_EQ(boxes.Pending(), 0u) << "nothing was said";
            for (const DialogScript::Seen& seen : boxes.AllShown())
                EXPECT_FALSE(seen.message.Contains(inDataFolder.title)) << seen.message;
            CloseFrame();
        }
        EXPECT_TRUE(Bytes(keptAtHome) == before) << "the other database's kept file changed";
        EXPECT_TRUE(KeptTitle(inDataFolder.path, keptAtHome) == inDataFolder.title)
            << "its own database no longer opens it";
        EXPECT_TRUE(KeptIn(dataDir.Path(), ".txt").empty()) << KeptIn(dataDir.Path(), ".txt")[0];
        RemoveEverything();
    }
}

TEST_F(KeptTextOwnDatabase, TheFilesOneNamedDoNotKeepTheOthersFromBeingNamed)
{
    const wxString keptElsewhere = KeepTypedText(elsewhereSide, wxString());
    const wxString keptAtHome = KeepTypedText(inDataFolder, wxString());
    ASSERT_FALSE(keptElsewhere.empty());
    ASSERT_FALSE(keptAtHome.empty());
    // The one list all databases once shared, as it was after the one
    // elsewhere had named both files.
    Settings().Write("/Options/KeptTextsReported", keptElsewhere + "\n" + keptAtHome);
    struct Start
    {
        const Side& side;
        wxString own;
        wxString others;
    };
    for (const Start& start : {Start{elsewhereSide, keptElsewhere, keptAtHome},
                               Start{inDataFolder, keptAtHome, keptElsewhere}}) {
        SCOPED_TRACE(start.side.path);
        DialogScript boxes;
        boxes.Message(wxID_OK);
        StartWith(start.side, wxString());
        ASSERT_TRUE(WaitFor([&] { return boxes.Count() > 0; })) << "its own text not named";
        ASSERT_TRUE(WaitUntilIdle());
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_TRUE(boxes.Shown(0).message.Contains(start.own)) << boxes.Shown(0).message;
        EXPECT_FALSE(boxes.Shown(0).message.Contains(start.others)) << boxes.Shown(0).message;
        CloseFrame();
    }
    EXPECT_FALSE(Settings().Exists("/Options/KeptTextsReported")) << "the shared list stayed";
}

// Kept by a database of this name that could not write beside itself, or by
// one that lay there once: which, nothing tells. It is named, once, so that
// the user knows of it, and left exactly as it is.
TEST_F(KeptTextOwnDatabase, AnOldFileWhereNoDatabaseOfItsNameLiesIsOnlyNamed)
{
    ASSERT_GT(MakeEncrypted(elsewhereSide.path, kPassword, "a note"), 0);
    const wxString strayEncrypted = OldNamedFile(dataDir.Path(), ".encrypted");
    {
        MyDataProvider store;
        ASSERT_TRUE(store.Open(elsewhereSide.path, kPassword));
        ASSERT_TRUE(KeptTextFile::Write(*store.db, strayEncrypted, "Stray plans", "stray text"));
    }
    const wxString strayPlain = OldNamedFile(dataDir.Path(), ".txt");
    ASSERT_TRUE(BegUtils::WriteTextFile(strayPlain, "stray plain text", false));
    const wxString encryptedBefore = Bytes(strayEncrypted);
    {
        DialogScript boxes;
        boxes.Message(wxID_OK);
        StartWith(elsewhereSide, kPassword);
        ASSERT_TRUE(WaitFor([&] { return boxes.Count() > 0; })) << "not named";
        ASSERT_TRUE(WaitUntilIdle());
        ASSERT_EQ(boxes.Count(), 1u) << boxes.Last().message;
        const wxString message = boxes.Shown(0).message;
        EXPECT_TRUE(message.Contains(strayEncrypted)) << message;
        EXPECT_TRUE(message.Contains(strayPlain)) << message;
        EXPECT_FALSE(message.Contains("Stray plans")) << "offered: " << message;

        AnswerSetPassword(boxes, kPassword, kNewPassword);
        Command(ID_SET_PASSWORD);
        ASSERT_TRUE(WaitUntilIdle());
        CloseFrame();
    }
    EXPECT_TRUE(Bytes(strayEncrypted) == encryptedBefore) << "re-keyed on a guess";
    EXPECT_TRUE(Bytes(strayPlain) == "stray plain text") << Bytes(strayPlain);

    DialogScript boxes;
    StartWith(elsewhereSide, kNewPassword);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(boxes.Count(), 0u) << "named again: " << boxes.Last().message;
}
