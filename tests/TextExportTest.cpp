// The note store's text export: the single file byte for byte, the folder
// tree with its names, and what a failed export leaves behind.
#include "NotesTreeFixture.h"
#include "support/FileBytes.h"
#include "support/FileModes.h"

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <csignal>
#include <random>
#include <set>
#include <string>
#include <sys/resource.h>

namespace
{
// The terminator of each record in the single file: CRLF, a line of 128 characters, then CRLF.
// LevelByLevelFile takes just the 128 characters with substr(2, 128).
const std::string kSeparator =
    "\r\n=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=--="
    "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=--=\r\n";

// Expected bytes of one record. `text` goes in unchanged, so callers pass line breaks already as
// "\r\n".
std::string Record(const std::string& path, const std::string& text)
{
    return "* Note: " + path + "\r\n\r\n" + text + kSeparator;
}

// Every file and folder below `folder`, relative to it, folders ending in "/".
std::set<std::string> Entries(const wxString& folder)
{
    std::set<std::string> entries;
    wxDir dir(folder);
    wxString name;
    // wxDIR_HIDDEN matters because sanitized names such as ".txt" or "...txt" start with a dot and
    // would otherwise be missed.
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
         more; more = dir.GetNext(&name)) {
        const wxString path = folder + "/" + name;
        // A folder appears once as "name/" and then again as a prefix of each entry below it, so
        // an empty folder shows only as "name/".
        if (wxDirExists(path)) {
            entries.insert(name.utf8_string() + "/");
            for (const std::string& below : Entries(path))
                entries.insert(name.utf8_string() + "/" + below);
        } else {
            entries.insert(name.utf8_string());
        }
    }
    return entries;
}
} // namespace

// Fixture for exports of the notes3 table. The single file goes under `dir` and the folder tree
// goes under `exportDir`, which no test creates except the one that checks an existing
// destination.
class TextExport : public NotesTree
{
protected:
    // A (with child B, whose text has two lines) and C.
    void InsertSmallTree()
    {
        // The arguments are id, pid, folderpos, name and text. pid 0 is the top level, the same
        // default LevelByLevelFile starts from.
        Insert(1, 0, 1, "A", "alpha");
        Insert(2, 1, 1, "B", "line one\nline two");
        // folderpos 2 puts C after A among the top-level notes.
        Insert(3, 0, 2, "C", "");
    }

    // A raw row whose name or text holds bytes that a bound string cannot
    // carry (a NUL, invalid UTF-8), as hex.
    void InsertRaw(int id, int pid, int folderpos, const char* nameHex, const char* noteHex)
    {
        // The hex goes into the SQL unbound, so callers must pass only hex digits. CAST keeps the
        // stored type TEXT even though the bytes are not valid text.
        store.db->ExecuteUpdate(wxString::Format(
            "INSERT INTO notes3 (id, pid, folderpos, name, note) VALUES (%d, %d, %d, "
            "CAST(x'%s' AS TEXT), CAST(x'%s' AS TEXT));",
            id, pid, folderpos, nameHex, noteHex));
    }

    // The single file as the level-by-level walk (a query per note) writes it.
    std::string LevelByLevelFile(int pid = 0, const wxString& parentPath = "")
    {
        std::string bytes;
        // Reference model: one query per parent, in folderpos order. Rows whose parent chain never
        // reaches `pid` are never visited.
        wxSQLite3ResultSet rows = store.db->ExecuteQuery(wxString::Format(
            "SELECT id, name, note FROM notes3 WHERE pid=%i ORDER BY folderpos ASC;", pid));
        while (rows.NextRow()) {
            const int id = rows.GetInt(0);
            // Row 0 with pid 0 would show up under the root and then recurse into pid 0 again
            // without end. A row that is its own parent is skipped for the same reason.
            if (id == 0 || id == pid)
                continue;
            const wxString path = parentPath + "/" + rows.GetString(1);
            // Each record is built with "\n" and then every "\n" becomes "\r\n", including those
            // inside the note's text and name. For example, "line one\nline two" is written as
            // "line one\r\nline two".
            wxString record = "* Note: " + path + "\n\n" + rows.GetString(2) + "\n" +
                              wxString(kSeparator.substr(2, 128)) + "\n";
            record.Replace("\n", "\r\n");
            bytes += record.utf8_string();
            bytes += LevelByLevelFile(id, path);
        }
        return bytes;
    }

    // Not created by the fixture, so the first export of a test finds it free.
    wxString exportDir = dir / "out";
};

TEST_F(TextExport, SingleFileHoldsEachNoteAsARecordInTreeOrder)
{
    InsertSmallTree();
    const wxString path = dir / "export.txt";
    // The return value is the number of notes written: A, B and C.
    EXPECT_EQ(store.ExportDBtoSingleTXTFile(path, 0), 3);
    EXPECT_EQ(FileBytes(path), Record("/A", "alpha") + Record("/A/B", "line one\r\nline two") +
                                   Record("/C", ""));
    // 31 times "=-", then "-==", then 30 times "-=", then "--=".
    std::string line;
    // The separator is built a second time from its pattern, so a mistyped kSeparator fails here
    // and not only in the byte comparison above.
    for (int i = 0; i < 31; ++i)
        line += "=-";
    line += "-==";
    for (int i = 0; i < 30; ++i)
        line += "-=";
    EXPECT_EQ(kSeparator, "\r\n" + line + "--=\r\n");
    EXPECT_TRUE(log.Errors().empty()) << log.AllErrors();
}

TEST_F(TextExport, SingleFileOfABranchStartsBelowItsParent)
{
    InsertSmallTree();
    const wxString path = dir / "branch.txt";
    // Exporting from pid 1 writes only the notes below A. Paths start at that level, so B's path
    // is "/B", not "/A/B".
    EXPECT_EQ(store.ExportDBtoSingleTXTFile(path, 1), 1);
    EXPECT_EQ(FileBytes(path), Record("/B", "line one\r\nline two"));
}

TEST_F(TextExport, SingleFileFollowsTheLevelByLevelWalkOverADamagedTable)
{
    // A fixed seed makes the damaged table the same on every run.
    std::mt19937 random(7);
    const wxString words[] = {"Plan", "заметка", "été", "a/b", "x\ny", ""};
    wxSQLite3Transaction transaction(store.db.get());
    for (int id = 1; id <= 200; ++id) {
        // The result ranges over 0..id+2. For id 200 that is up to 202, a parent no row has.
        // Smaller results can name a row inserted later, or the row itself.
        int pid = static_cast<int>(random() % (id + 3)); // later, itself or missing too
        if (random() % 3 == 0)
            pid = 0;
        Insert(id, pid, static_cast<int>(random() % 3), words[random() % 6],
               words[random() % 6] + "\n" + words[random() % 6]);
    }
    // A row with id 0 under pid 0, which the walk must skip.
    Insert(0, 0, 1, "row zero");
    // SQLite sorts integers before text, so rows with folderpos 't' come after their numbered
    // siblings.
    store.db->ExecuteUpdate("UPDATE notes3 SET folderpos='t' WHERE id%11=0;");
    // 2.0 is stored as a real number but compares equal to 2, so these rows stay children of note
    // 2. The 2.5 in the next line matches no id, which strands those rows.
    store.db->ExecuteUpdate("UPDATE notes3 SET pid=2.0 WHERE id%13=0;");
    store.db->ExecuteUpdate("UPDATE notes3 SET pid=2.5 WHERE id%17=0;");
    transaction.Commit();

    const wxString path = dir / "damaged.txt";
    // Records are counted by occurrences of the separator. Searching again from at + 1 counts each
    // occurrence once.
    const std::string expected = LevelByLevelFile();
    size_t records = 0;
    for (size_t at = expected.find(kSeparator); at != std::string::npos;
         at = expected.find(kSeparator, at + 1))
        ++records;
    // More than 50 records shows that the walk got past the damage and reached deep parts of the
    // tree.
    EXPECT_GT(records, 50u);
    EXPECT_EQ(store.ExportDBtoSingleTXTFile(path, 0), static_cast<int>(records));
    // EXPECT_TRUE instead of EXPECT_EQ, so a mismatch does not print both files.
    EXPECT_TRUE(FileBytes(path) == expected);
}

TEST_F(TextExport, SingleFileReadsTheTableOnce)
{
    // Ids 1, 6, 11 and so on sit at the top level, and each starts a chain of four descendants,
    // five levels deep.
    for (int id = 1; id <= 50; ++id)
        Insert(id, id % 5 == 1 ? 0 : id - 1, 1, "n");
    int statements = 0;
    // The connection's handle is the wrapper's protected member.
    struct Access : wxSQLite3Database
    {
        static sqlite3* Handle(wxSQLite3Database& db)
        {
            // Naming the inherited protected member through the derived Access class is allowed.
            // The resulting member pointer is then applied to the base-class object.
            return static_cast<sqlite3*>((db.*&Access::GetDatabaseHandle)());
        }
    };
    sqlite3* handle = Access::Handle(*store.db);
    // SQLITE_TRACE_STMT calls back once as each statement starts, so `statements` counts the
    // queries each export issues.
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT,
                     [](unsigned, void* count, void*, void*) {
                         ++*static_cast<int*>(count);
                         return 0;
                     },
                     &statements);
    EXPECT_EQ(store.ExportDBtoSingleTXTFile(dir / "once.txt", 0), 50);
    // One statement means the whole tree is read in a single query, not one query per parent as in
    // LevelByLevelFile.
    EXPECT_EQ(statements, 1);
    statements = 0;
    EXPECT_EQ(store.ExportDBtoTXTFiles(exportDir, 0), 50);
    EXPECT_EQ(statements, 1);
    // The trace is removed before `statements` goes out of scope, since later statements on the
    // connection would otherwise write through a dangling pointer.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
}

TEST_F(TextExport, FailedSingleFileLeavesNoFileAndKeepsAnOlderOne)
{
    // A note of 5 MB goes out before the note whose text is not UTF-8, so
    // that part of the file has reached the disk when the export fails.
    Insert(1, 0, 1, "big", wxString('x', 5 << 20));
    // The name bytes spell "bad"; the text is 'a', the byte 0xff, then 'b', which is not valid
    // UTF-8.
    InsertRaw(2, 0, 2, "626164", "61ff62");
    const wxString path = dir / "export.txt";
    {
        wxFFile older(path, "w");
        older.Write("older file");
    }
    EXPECT_EQ(store.ExportDBtoSingleTXTFile(path, 0), 0);
    EXPECT_EQ(FileBytes(path), "older file");
    // Only the two files that were there before remain, so the failed export left no partial file
    // beside the older one.
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"export.txt", "notes.db"}));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.Errors()[0].StartsWith("Export Database to single txt file fails.\n Error (0): "))
        << log.AllErrors();
    EXPECT_NE(log.Errors()[0].Find("Can't write notes '/bad' to file"), wxNOT_FOUND);

    wxRemoveFile(path);
    // With no older file, a failed export must not leave one behind either.
    EXPECT_EQ(store.ExportDBtoSingleTXTFile(path, 0), 0);
    EXPECT_FALSE(wxFileExists(path));
}

TEST_F(TextExport, SingleFileClearsOnlyWhatKilledExportsLeft)
{
    InsertSmallTree();
    const pid_t ended = EndedProcessId();
    RunningProcess other;
    const std::string killed = LeftoverName("export.txt", ended).utf8_string();
    const std::string killedBefore =
        wxString::Format("export.txt.%d-0.part", static_cast<int>(ended)).utf8_string();
    const std::string running = LeftoverName("export.txt", other.Pid()).utf8_string();
    // A file of the user's that only looks like a numbered part stays, and so
    // does what older versions left: nothing tells it from a file of the user's.
    const std::string users = wxString::Format("video.%d-1.part", static_cast<int>(ended))
                                  .utf8_string();
    for (const std::string& name : {killed, killedBefore, running, users}) {
        wxFFile file(dir / wxString::FromUTF8(name), "w");
        file.Write("part of the notes");
    }
    EXPECT_EQ(store.ExportDBtoSingleTXTFile(dir / "export.txt", 0), 3);
    // Of the four planted files only `killed` is gone. The file of the running process stays, as
    // does the user's file that merely looks like a numbered part.
    EXPECT_EQ(Entries(dir.Path()),
              (std::set<std::string>{"export.txt", "notes.db", killedBefore, running, users}));
}

// A pipe where the export goes is no file the program made or may take the
// place of: the export fails, the pipe stays, and nothing is left beside it.
TEST_F(TextExport, SingleFileOntoAPipeFailsAndLeavesThePipe)
{
    InsertSmallTree();
    const std::string name = "pipe.txt";
    const wxString pipe = dir / wxString(name);
    // Mode 0600, so only the test's user can open the pipe.
    ASSERT_EQ(mkfifo(pipe.fn_str(), 0600), 0);
    // Opening a FIFO for writing with no reader blocks under POSIX, so this test also hangs if the
    // export opens the pipe as a plain file.
    EXPECT_EQ(store.ExportDBtoSingleTXTFile(pipe, 0), 0);
    EXPECT_TRUE(IsPipe(pipe));
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{name, "notes.db"}));
}

TEST_F(TextExport, SingleFileThatCannotBeWrittenFailsWithoutAFile)
{
    // 3 << 20 characters, three times the 1 << 20 byte limit set below.
    Insert(1, 0, 1, "big", wxString('x', 3 << 20));
    const wxString path = dir / "full.txt";
    // A file size limit makes the writes fail as a full disk would.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = 1 << 20;
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process. So the signal is ignored before the limit is lowered and restored only after the
    // limit is back.
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    const int count = store.ExportDBtoSingleTXTFile(path, 0);
    // The limit is restored before any check, so a failing EXPECT cannot leave the rest of the run
    // limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    EXPECT_EQ(count, 0);
    // Neither the target nor a partial file remains.
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"notes.db"});
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].Find("Can't write notes '/big' to file"), wxNOT_FOUND)
        << log.AllErrors();
}

TEST_F(TextExport, SingleFileInAMissingFolderIsAnOpenFailure)
{
    InsertSmallTree();
    // The parent folder does not exist, so opening the file fails.
    EXPECT_EQ(store.ExportDBtoSingleTXTFile(dir / "missing/export.txt", 0), 0);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.Errors()[0].StartsWith("Can't open file for export : " + dir.Path() +
                                           "/missing/export.txt"))
        << log.AllErrors();
}

TEST_F(TextExport, AnEmptyDatabaseExportsNothing)
{
    EXPECT_EQ(store.ExportDBtoSingleTXTFile(dir / "empty.txt", 0), 0);
    EXPECT_EQ(store.ExportDBtoTXTFiles(exportDir, 0), 0);
    // Neither export creates its file or its folder when there are no notes.
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"notes.db"});
}

TEST_F(TextExport, FolderHoldsAFilePerNoteAndAFolderPerLevel)
{
    InsertSmallTree();
    wxString used;
    // `used` receives the folder actually written. Here it is `exportDir` itself because the
    // folder was free.
    EXPECT_EQ(store.ExportDBtoTXTFiles(exportDir, 0, &used), 3);
    EXPECT_EQ(used, exportDir);
    // A note with children gets both a file and a folder of the same stem.
    EXPECT_EQ(Entries(exportDir), (std::set<std::string>{"A.txt", "A/", "A/B.txt", "C.txt"}));
    EXPECT_EQ(FileBytes(exportDir + "/A.txt"), "alpha");
    EXPECT_EQ(FileBytes(exportDir + "/A/B.txt"), "line one\r\nline two");
    EXPECT_EQ(FileBytes(exportDir + "/C.txt"), "");
    EXPECT_TRUE(log.Errors().empty()) << log.AllErrors();
}

// Traced names: the second "a" finds a.txt taken, tries a_11.txt (also taken), and ends at
// a_11_2.txt. "b" finds b.txt taken by note 20's folder and becomes b_22.txt. The second "d" gets
// d_32.txt, and its folder becomes d_33.
TEST_F(TextExport, NotesOfTheSameNameNeverShareAFile)
{
    Insert(5, 0, 1, "a_11", "five");
    Insert(10, 0, 2, "a", "ten");
    Insert(11, 0, 3, "a", "eleven");  // a.txt and a_11.txt are taken
    Insert(20, 0, 4, "b.txt", "b dot txt");
    Insert(21, 20, 1, "inside", "in b.txt");
    Insert(22, 0, 5, "b", "b");        // b.txt is the folder of note 20
    Insert(30, 0, 6, "d", "first d");
    Insert(31, 30, 1, "c", "below first d");
    Insert(32, 0, 7, "d", "second d");
    Insert(33, 32, 1, "c", "below second d");
    // All ten notes are counted, even those written under a changed name.
    EXPECT_EQ(store.ExportDBtoTXTFiles(exportDir, 0), 10);
    EXPECT_EQ(Entries(exportDir),
              (std::set<std::string>{"a_11.txt", "a.txt", "a_11_2.txt", "b.txt.txt", "b.txt/",
                                     "b.txt/inside.txt", "b_22.txt", "d.txt", "d/", "d/c.txt",
                                     "d_32.txt", "d_33/", "d_33/c.txt"}));
    EXPECT_EQ(FileBytes(exportDir + "/a_11.txt"), "five");
    EXPECT_EQ(FileBytes(exportDir + "/a.txt"), "ten");
    EXPECT_EQ(FileBytes(exportDir + "/a_11_2.txt"), "eleven");
    EXPECT_EQ(FileBytes(exportDir + "/b_22.txt"), "b");
    EXPECT_EQ(FileBytes(exportDir + "/d_33/c.txt"), "below second d");
}

TEST_F(TextExport, NoteNamesNeverLeadOutOfTheFolder)
{
    Insert(1, 0, 1, "../x", "up");
    Insert(2, 1, 1, "../../y", "further up");
    Insert(3, 0, 2, "/", "root");
    InsertRaw(4, 0, 3, "61006200", "6e756c");   // "a\0b\0"
    Insert(5, 0, 4, "..", "dots");
    Insert(6, 5, 1, "child of dots", "c");
    Insert(7, 0, 5, ".", "dot");
    Insert(8, 7, 1, "child of dot", "d");
    Insert(9, 0, 6, "", "empty");
    Insert(10, 9, 1, "child of empty", "e");
    Insert(11, 0, 7, "trailing.", "t");
    Insert(12, 11, 1, "child", "t2");
    Insert(13, 0, 8, "a:b*c?\"<>|\\", "forbidden");
    // The export is placed one level down, so anything escaping "out" would show up in Entries(dir
    // / "nested"). Only "nested" is made beforehand, leaving "out" for the export to create.
    const wxString destination = dir / "nested/out";
    wxFileName::Mkdir(dir / "nested", 0700);
    EXPECT_EQ(store.ExportDBtoTXTFiles(destination, 0), 13);
    // Traced: each "/", NUL and forbidden character becomes "_". A folder named "." or "" becomes
    // "_", which the ".." note's folder already holds, giving "__8" and "__10". "trailing." keeps
    // its dot in the file name but loses it in the folder name.
    EXPECT_EQ(Entries(dir / "nested"),
              (std::set<std::string>{
                  "out/", "out/.._x.txt", "out/.._x/", "out/.._x/.._.._y.txt", "out/_.txt",
                  "out/a_b_.txt", "out/...txt", "out/_/", "out/_/child of dots.txt",
                  "out/..txt", "out/__8/", "out/__8/child of dot.txt", "out/.txt", "out/__10/",
                  "out/__10/child of empty.txt", "out/trailing..txt", "out/trailing/",
                  "out/trailing/child.txt", "out/a_b_c______.txt"}));
    EXPECT_EQ(FileBytes(destination + "/a_b_.txt"), "nul");
    EXPECT_TRUE(log.Errors().empty()) << log.AllErrors();
}

TEST_F(TextExport, AnExistingDestinationGetsAFreshFolder)
{
    InsertSmallTree();
    wxFileName::Mkdir(exportDir, 0700);
    wxFFile(exportDir + "/A.txt", "w").Write("keep me");
    wxFileName::Mkdir(exportDir + "_1", 0700);
    wxString used;
    EXPECT_EQ(store.ExportDBtoTXTFiles(exportDir, 0, &used), 3);
    EXPECT_EQ(used, exportDir + "_1_2");
    EXPECT_EQ(Entries(used), (std::set<std::string>{"A.txt", "A/", "A/B.txt", "C.txt"}));
    EXPECT_EQ(Entries(exportDir), std::set<std::string>{"A.txt"});
    EXPECT_EQ(FileBytes(exportDir + "/A.txt"), "keep me");
    EXPECT_TRUE(Entries(exportDir + "_1").empty());

    // The fresh name of the first free place is the plain "_id".
    wxFileName::Rmdir(exportDir + "_1");
    EXPECT_EQ(store.ExportDBtoTXTFiles(exportDir, 0, &used), 3);
    EXPECT_EQ(used, exportDir + "_1");
}

TEST_F(TextExport, NamesTooLongForTheFileSystemAreShortenedAndStayApart)
{
    // 200 Cyrillic letters are 400 bytes; a name holds 255.
    const wxString longName = wxString(wxUniChar(0x0436), 199);
    Insert(1, 0, 1, longName + "a", "first");
    Insert(2, 1, 1, "below the long one", "child");
    Insert(3, 0, 2, longName + "b", "second, the same up to the cut");
    Insert(4, 3, 1, "below the other", "child two");
    Insert(5, 0, 3, wxString('n', 300), "ascii");
    Insert(6, 0, 4, "fine", "ok");
    int notes = 0;
    // The fourth argument receives the number of notes visited; the return value counts those
    // written.
    EXPECT_EQ(store.ExportDBtoTXTFiles(exportDir, 0, nullptr, &notes), 6);
    EXPECT_EQ(notes, 6);
    EXPECT_TRUE(log.Errors().empty()) << log.AllErrors();
    std::set<std::string> texts;
    for (const std::string& entry : Entries(exportDir)) {
        SCOPED_TRACE(entry);
        std::string rest = entry;
        // Each path component, and the last one after the loop, must fit the 255-byte name limit.
        for (size_t slash; (slash = rest.find('/')) != std::string::npos; rest.erase(0, slash + 1))
            EXPECT_LE(slash, 255u);
        EXPECT_LE(rest.size(), 255u);
        // Cut between characters: the names are still text.
        EXPECT_TRUE(wxString::FromUTF8(entry.data(), entry.size()).utf8_string() == entry);
        // An empty `rest` means the entry ended in "/", so it is a folder and holds no text to
        // read.
        if (!rest.empty())
            texts.insert(FileBytes(exportDir + "/" + wxString::FromUTF8(entry)));
    }
    EXPECT_EQ(texts, (std::set<std::string>{"first", "child", "second, the same up to the cut",
                                            "child two", "ascii", "ok"}));
    // The first long note and the folder of its child share their shortened name.
    const std::string stem = wxString(wxUniChar(0x0436), 125).utf8_string();
    EXPECT_EQ(FileBytes(exportDir + "/" + wxString::FromUTF8(stem) + ".txt"), "first");
    EXPECT_EQ(FileBytes(exportDir + "/" + wxString::FromUTF8(stem) + "/below the long one.txt"),
              "child");
    // The single file of a name that just fits is written under that name.
    const wxString fitting = dir / wxString('s', 250);
    EXPECT_EQ(store.ExportDBtoSingleTXTFile(fitting, 0), 6);
    EXPECT_TRUE(wxFileExists(fitting));
}

TEST_F(TextExport, FilesThatCannotBeWrittenAreReportedAndNotCounted)
{
    Insert(1, 0, 1, "fine", "ok");
    InsertRaw(2, 0, 2, "626164", "61ff62");
    Insert(3, 0, 3, "fine too", "ok");
    int notes = 0;
    // Two files were written, but all three notes were visited.
    EXPECT_EQ(store.ExportDBtoTXTFiles(exportDir, 0, nullptr, &notes), 2);
    EXPECT_EQ(notes, 3);
    EXPECT_EQ(Entries(exportDir), (std::set<std::string>{"fine.txt", "fine too.txt"}));
    ASSERT_EQ(log.Errors().size(), 1u) << log.AllErrors();
    EXPECT_TRUE(log.Errors()[0].StartsWith("Can't write the file '" + exportDir + "/bad.txt'"));
}

TEST_F(TextExport, AFolderThatCannotBeMadeWritesNothing)
{
    InsertSmallTree();
    wxFFile(dir / "plain file", "w").Write("x");
    // "plain file" is a regular file, so no folder can be made below it.
    EXPECT_EQ(store.ExportDBtoTXTFiles(dir / "plain file/out", 0), 0);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.Errors()[0].StartsWith("Can't create the folder '" + dir.Path() +
                                           "/plain file/out'"))
        << log.AllErrors();
}

TEST_F(TextExport, ManyFailuresAreReportedWithACount)
{
    for (int id = 1; id <= 25; ++id)
        InsertRaw(id, 0, id, wxString::Format("%02x", 'a' + id).c_str(), "ff");
    Insert(26, 0, 26, "fine", "ok");
    EXPECT_EQ(store.ExportDBtoTXTFiles(exportDir, 0), 1);
    // Ten failures are reported one by one, and one summary line counts the remaining 15 of the
    // 25.
    ASSERT_EQ(log.Errors().size(), 11u);
    EXPECT_EQ(log.Errors()[10], "15 more files and folders could not be written.");
}
