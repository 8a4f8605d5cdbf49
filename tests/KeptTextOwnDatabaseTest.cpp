// Two databases of one name, one in the data folder and one elsewhere, each
// with text kept from a note it could not store: each finds, offers, re-keys
// and names only its own, and the files one names do not keep the other's
// from being named. Files kept before they carried their database's path
// belong to the database beside them; one where no database of its name lies
// is only named, never taken. Text kept beside a database is its own after the
// folder moved; a database or note of a long name has its text kept all the
// same; a file in a shared folder whose database moved is named.
#include "Core/KeptTextFile.h"
#include "Core/KeptTextPlaces.h"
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
    wxDir::GetAllFiles(folder, &files, "* - unsaved text - *" + extension, wxDIR_FILES);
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
            if (!start.othersStillKept.empty()) {
                EXPECT_TRUE(wxFileExists(start.othersStillKept)) << "the other's text was taken";
            }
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

// A portable install's folder renamed, a stick mounted at another place: the
// text kept beside the database is the database's where it is now, offered
// back (with a password) or named (without one).
TEST_F(KeptTextOwnDatabase, TextKeptBesideADatabaseWhoseFolderMovedIsItsOwn)
{
    for (const char* password : {kPassword, ""}) {
        SCOPED_TRACE(*password ? "with a password" : "without a password");
        TempDir stick("stick");
        const Side before{stick / "first/notes2.db", "Plans on the stick", stick / "first"};
        ASSERT_TRUE(wxMkdir(before.folder));
        const wxString kept = KeepTypedText(before, password);
        ASSERT_FALSE(kept.empty());
        const Side moved{stick / "second/notes2.db", before.title, stick / "second"};
        ASSERT_TRUE(wxRenameFile(before.folder, moved.folder));
        const wxString keptNow = wxFileName(moved.folder, wxFileName(kept).GetFullName()).GetFullPath();
        ASSERT_TRUE(wxFileExists(keptNow));

        DialogScript boxes;
        boxes.Message(*password ? wxID_YES : wxID_OK); // "Add as a new note"
        StartWith(moved, password);
        ASSERT_TRUE(WaitFor([&] { return boxes.Count() > 0; })) << "neither offered nor named";
        ASSERT_TRUE(WaitUntilIdle());
        ASSERT_EQ(boxes.Count(), 1u) << boxes.Last().message;
        const wxString message = boxes.Shown(0).message;
        if (*password) {
            EXPECT_TRUE(message.Contains(before.title)) << message;
            EXPECT_TRUE(frame->textCtrl->GetValue().StartsWith("typed for " + before.title))
                << frame->textCtrl->GetValue();
        } else {
            EXPECT_TRUE(message.Contains(keptNow)) << message;
            EXPECT_TRUE(message.StartsWith("When Tarnwick last ended")) << message;
        }
        CloseFrame();
        EXPECT_EQ(wxFileExists(keptNow), !*password) << "taken, or left until the user takes it";
    }
}

// Database and note names whose kept file's name would pass the file
// system's 255 bytes: the name is cut to fit, the text is kept and found.
// A database beside it whose name begins with the same long part does not
// take it.
TEST_F(KeptTextOwnDatabase, TextOfADatabaseWithALongNameIsKeptAndFound)
{
    struct Case
    {
        const char* name;
        const char* title;
        const char* password;
    };
    const Case cases[] = {
        {"プロジェクト管理ノート二〇二四年度版チーム共有用データ",
         "来年度の予算案についての確認事項と各部署への連絡事項の一覧表を作成すること。", ""},
        {"Quarterly planning notes of the whole department, shared, with the minutes of every "
         "meeting and all the open questions to come back to in the next quarter",
         "The agenda of the meeting of the whole year", ""},
        {"Quarterly planning notes of the whole department, shared, with the minutes of every "
         "meeting and all the open questions to come back to, and the plans for every one of the "
         "next two years",
         "The agenda", kPassword},
    };
    for (const Case& c : cases) {
        const wxString name = wxString::FromUTF8(c.name);
        SCOPED_TRACE(name);
        TempDir folder("long");
        const Side side{folder / (name + ".db"), wxString::FromUTF8(c.title), folder.Path()};
        const wxString kept = KeepTypedText(side, c.password);
        if (kept.empty()) {
            ADD_FAILURE() << "the text was lost";
            continue;
        }
        EXPECT_LE(wxFileName(kept).GetFullName().utf8_str().length(), 255u);
        if (!*c.password) {
            EXPECT_TRUE(Bytes(kept).StartsWith("typed for ")) << Bytes(kept);
        }

        const Side sibling{folder / (name + " (old).db"), "Older plans", folder.Path()};
        MakePlain(sibling.path);
        {
            DialogScript boxes;
            StartWith(sibling, wxString());
            ASSERT_TRUE(WaitUntilIdle());
            EXPECT_EQ(boxes.Count(), 0u) << "taken by its neighbour: " << boxes.Last().message;
            CloseFrame();
        }
        DialogScript boxes;
        boxes.Message(*c.password ? wxID_YES : wxID_OK);
        StartWith(side, c.password);
        ASSERT_TRUE(WaitFor([&] { return boxes.Count() > 0; })) << "neither offered nor named";
        ASSERT_TRUE(WaitUntilIdle());
        ASSERT_EQ(boxes.Count(), 1u) << boxes.Last().message;
        EXPECT_TRUE(boxes.Shown(0).message.Contains(*c.password ? side.title : kept))
            << boxes.Shown(0).message;
        CloseFrame();
    }
}

// Two databases of one name share the data folder: one lies in it, the other
// elsewhere had to keep its text there. Each sees only its own while both
// are where they were; once the other is moved, its file is named, by both,
// and taken by neither.
TEST_F(KeptTextOwnDatabase, AFileInASharedFolderIsNamedOnceItsDatabaseMoved)
{
    ASSERT_GT(MakeEncrypted(inDataFolder.path, wxString(), inDataFolder.title), 0);
    ASSERT_GT(MakeEncrypted(elsewhereSide.path, wxString(), elsewhereSide.title), 0);
    // Where the one elsewhere puts its text when its own folder takes none.
    const KeptTextPlaces places(elsewhereSide.path, dataDir.Path(), wxGetHomeDir());
    const wxString shared =
        wxFileName(dataDir.Path(), places.PlainName(dataDir.Path(), elsewhereSide.title, kOldStamp))
            .GetFullPath();
    ASSERT_TRUE(BegUtils::WriteTextFile(shared, "typed elsewhere", false));
    // The user had the one elsewhere open before.
    Settings().Write("/Options/RecentDatabases", elsewhereSide.path + "DBS-SEPARATOR;");

    struct Start
    {
        Side side;
        bool named;
    };
    TempDir movedTo("moved");
    const Side moved{movedTo / "notes2.db", elsewhereSide.title, movedTo.Path()};
    for (const Start& start : {Start{inDataFolder, false}, Start{elsewhereSide, true},
                               Start{moved, true}, Start{inDataFolder, true}}) {
        SCOPED_TRACE(start.side.path);
        if (start.side.path == moved.path) {
            ASSERT_TRUE(wxRenameFile(elsewhereSide.path, moved.path));
            ASSERT_FALSE(wxFileExists(elsewhereSide.path));
        }
        DialogScript boxes;
        if (start.named)
            boxes.Message(wxID_OK);
        StartWith(start.side, wxString());
        ASSERT_TRUE(WaitUntilIdle());
        if (start.named) {
            ASSERT_TRUE(WaitFor([&] { return boxes.Count() > 0; })) << "not named";
            ASSERT_TRUE(WaitUntilIdle());
        }
        ASSERT_EQ(boxes.Count(), start.named ? 1u : 0u) << boxes.Last().message;
        if (start.named) {
            EXPECT_TRUE(boxes.Shown(0).message.Contains(shared)) << boxes.Shown(0).message;
        }
        CloseFrame();
        EXPECT_TRUE(Bytes(shared) == "typed elsewhere") << Bytes(shared);
    }
}
