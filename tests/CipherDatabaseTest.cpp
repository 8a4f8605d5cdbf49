/*
 * Tests the SQLCipher-backed database wrapper end to end, checking each result from outside with
 * the sqlite3 and sqlcipher command-line tools and with fresh connections. Helpers build a small
 * table holding one known row, then read it back with a key, report the cipher page size, or
 * return the error code of the first read. The cases cover keyed and plain files, every re-key
 * transition, older files with 1024-byte cipher pages, 16384-byte pages for every newly encrypted
 * file, a database behind a symbolic link, and a pipe in the database's place.
 */
#include "Core/CipherDatabase.h"
#include "Core/StagedDatabaseCopy.h"
#include "support/Deadline.h"
#include "support/DefaultPageCipherFile.h"
#include "support/FileModes.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Runs a command-line tool ("sqlite3" or "sqlcipher") on `file` with `sql`;
// what it printed.
std::string RunTool(const char* tool, const wxString& file, const std::string& sql)
{
    // The file goes inside single quotes and the SQL inside double quotes of one shell command, so
    // `sql` must hold no double quote; 2>&1 makes a failure return the tool's message, such as
    // "not a database", as text.
    const std::string cmd =
        std::string(tool) + " '" + std::string(file.utf8_str()) + "' \"" + sql + "\" 2>&1";
    // Converted to a UTF-8 std::string so callers can compare output byte for byte, including its
    // trailing newline.
    return std::string(RunCommand(wxString::FromUTF8(cmd.c_str())).utf8_str());
}

// The system's sqlite3 tool: plain SQLite, no cipher.
std::string PlainSqlite(const wxString& file, const char* sql) { return RunTool("sqlite3", file, sql); }

// Runs the system's sqlcipher command-line tool with `key` and the given
// cipher page size, and reads the table back.
std::string SqlCipherTool(const wxString& file, const char* key, int pageSize)
{
    // The key is given first and the page size next, before any read; a page size that does not
    // match the file makes the SELECT fail, which the page-size checks rely on.
    return RunTool("sqlcipher", file,
                   std::string("PRAGMA key='") + key + "'; PRAGMA cipher_page_size=" +
                       std::to_string(pageSize) + "; SELECT x FROM t;");
}

// An empty key yields a plain SQLite file, as the plain-file test shows; the one row it holds is
// what every read-back expects.
void MakeDatabase(const wxString& path, const wxString& key)
{
    CipherDatabase db;
    db.Open(path, key);
    db.ExecuteUpdate("CREATE TABLE t(x TEXT);");
    db.ExecuteUpdate("INSERT INTO t VALUES ('secret text');");
    db.Close();
}

// Returns an empty string when the table has no row.
wxString ReadX(CipherDatabase& db)
{
    wxSQLite3ResultSet rs = db.ExecuteQuery("SELECT x FROM t;");
    return rs.NextRow() ? rs.GetAsString(0) : wxString();
}

// A fresh connection, so the result shows what reached the file rather than what an open
// connection still holds.
wxString ReadBack(const wxString& path, const wxString& key)
{
    CipherDatabase db;
    db.Open(path, key);
    return ReadX(db);
}

// A file encrypted the way the program did before it set the cipher page size.
void MakeDefaultPageDatabase(const TempDir& dir, const wxString& path, const wxString& key)
{
    // The plain source is removed afterwards, so only the encrypted file is left in the folder.
    const wxString plain = dir / "source-plain.db";
    MakeDatabase(plain, wxString());
    ASSERT_TRUE(DefaultPageCipherFile::Export(plain, path, key));
    ASSERT_TRUE(wxRemoveFile(plain));
}

int PageSizeOf(const wxString& path, const wxString& key)
{
    CipherDatabase db;
    db.Open(path, key);
    return db.CipherPageSize();
}

// Opening with a wrong key is not where the error shows: it surfaces at the first read of
// sqlite_master, so that read is done here and SQLITE_OK means it succeeded.
int FirstReadError(const wxString& path, const wxString& key)
{
    CipherDatabase db;
    db.Open(path, key);
    try {
        db.ExecuteScalar("SELECT count(*) FROM sqlite_master;");
    } catch (const wxSQLite3Exception& e) {
        return e.GetErrorCode();
    }
    return SQLITE_OK;
}
} // namespace

TEST(CipherDatabase, WrapperRunsOnSqlCipher)
{
    TempDir dir;
    CipherDatabase db;
    db.Open(dir / "a.db", wxString());
    EXPECT_FALSE(db.CipherVersion().empty());
    EXPECT_FALSE(db.IsEncrypted());
}

TEST(CipherDatabase, KeyedFileIsUnreadableWithoutItsKey)
{
    TempDir dir;
    const wxString path = dir / "enc.db";
    const wxString key = wxString::FromUTF8("pässword");
    MakeDatabase(path, key);

    // Plain SQLite must report "not a database" and must not show the stored text anywhere in its
    // output.
    const std::string plain = PlainSqlite(path, "SELECT x FROM t;");
    EXPECT_NE(plain.find("not a database"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("secret text"), std::string::npos);

    EXPECT_EQ(FirstReadError(path, wxString()), SQLITE_NOTADB);
    EXPECT_EQ(FirstReadError(path, "wrong"), SQLITE_NOTADB);
    EXPECT_EQ(ReadBack(path, key), "secret text");
}

TEST(CipherDatabase, PlainFileIsReadableByPlainSqlite)
{
    TempDir dir;
    const wxString path = dir / "plain.db";
    MakeDatabase(path, wxString());
    EXPECT_EQ(PlainSqlite(path, "SELECT x FROM t;"), "secret text\n");
}

// Set, change and remove the password, each time on the open connection.
TEST(CipherDatabase, ReKeyKeepsDataThroughEveryTransition)
{
    struct Step { const char* newKey; bool plainReadable; };
    // The steps go from plain to keyed, to another key holding quotes, to no key, and then remove
    // the key again from a file that is already plain.
    const Step steps[] = {{"first", false}, {"it's \"second\"", false}, {"", true}, {"", true}};

    TempDir dir;
    const wxString path = dir / "rekey.db";
    MakeDatabase(path, wxString());
    wxString current;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.newKey);
        {
            CipherDatabase db;
            db.Open(path, current);
            db.ReKey(wxString::FromUTF8(step.newKey));
            EXPECT_EQ(db.IsEncrypted(), *step.newKey != '\0');
            EXPECT_EQ(ReadX(db), "secret text");
        }
        current = wxString::FromUTF8(step.newKey);
        EXPECT_EQ(ReadBack(path, current), "secret text");
        EXPECT_EQ(PlainSqlite(path, "SELECT x FROM t;") == "secret text\n", step.plainReadable);
        // A wrong key is tried only while the file has a key.
        if (!current.empty()) {
            EXPECT_EQ(FirstReadError(path, "first-wrong"), SQLITE_NOTADB);
        }
    }
    wxArrayString leftovers;
    // Exactly one file, the database itself, must remain; wxDIR_HIDDEN also counts dot-files, so a
    // hidden temporary would fail the check.
    EXPECT_EQ(wxDir::GetAllFiles(dir.Path(), &leftovers, "*", wxDIR_FILES | wxDIR_HIDDEN), 1u)
        << "temporary files left behind";
}

TEST(CipherDatabase, FilesEncryptedBeforeLargePagesStillOpen)
{
    TempDir dir;
    const wxString path = dir / "old.db";
    MakeDefaultPageDatabase(dir, path, "old key");
    ASSERT_EQ(SqlCipherTool(path, "old key", 1024), "secret text\n");

    EXPECT_EQ(ReadBack(path, "old key"), "secret text");
    // The existing 1024-byte page size is reported, not the size used for new files.
    EXPECT_EQ(PageSizeOf(path, "old key"), 1024);
    EXPECT_EQ(FirstReadError(path, "wrong"), SQLITE_NOTADB);
    EXPECT_EQ(FirstReadError(path, wxString()), SQLITE_NOTADB);
    // Opening converts nothing: the file is still readable as it was.
    EXPECT_EQ(SqlCipherTool(path, "old key", 1024), "secret text\n");
}

// Every way a file becomes encrypted writes it with large cipher pages, and
// such a file opens again with its key and with no other.
TEST(CipherDatabase, EveryNewlyEncryptedFileHasLargeCipherPages)
{
    enum class Start { New, Plain, DefaultPages, LargePages };
    struct Case { const char* name; Start start; };
    const Case cases[] = {{"new file with a key", Start::New},
                          {"plain file given a key", Start::Plain},
                          {"default-page file re-keyed", Start::DefaultPages},
                          {"large-page file re-keyed", Start::LargePages}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const wxString path = dir / "notes.db";
        wxString key = "new key";
        if (c.start == Start::New) {
            MakeDatabase(path, key);
        } else {
            // A plain start has no key, so "before" is a key only for the encrypted starts.
            const wxString before = c.start == Start::Plain ? "" : "before";
            if (c.start == Start::DefaultPages)
                MakeDefaultPageDatabase(dir, path, before);
            else
                MakeDatabase(path, before);
            CipherDatabase db;
            db.Open(path, before);
            db.ReKey(key);
            EXPECT_EQ(db.CipherPageSize(), CipherDatabase::kCipherPageSize);
            EXPECT_EQ(ReadX(db), "secret text");
        }
        EXPECT_EQ(SqlCipherTool(path, "new key", 16384), "secret text\n");
        // The same key read with 1024-byte pages must fail, which proves the pages really changed.
        EXPECT_NE(SqlCipherTool(path, "new key", 1024), "secret text\n");
        EXPECT_EQ(ReadBack(path, key), "secret text");
        EXPECT_EQ(PageSizeOf(path, key), 16384);
        // For the re-keyed starts the old key no longer opens the file; for the New and Plain
        // starts "before" was never a key.
        EXPECT_EQ(FirstReadError(path, "before"), SQLITE_NOTADB);
        EXPECT_EQ(FirstReadError(path, "wrong"), SQLITE_NOTADB);
        EXPECT_EQ(FirstReadError(path, wxString()), SQLITE_NOTADB);
    }
}

// A database kept elsewhere behind a link: a password change and a
// replacement (restore, pull) write the file the link leads to, on its own
// file system, and the link stays a link.
TEST(CipherDatabase, ADatabaseBehindALinkIsReplacedWhereTheLinkLeads)
{
    TempDir dir, elsewhere("elsewhere");
    const wxString kept = elsewhere / "notes.db";
    const wxString link = dir / "notes.db";
    MakeDatabase(kept, wxString());
    // symlink takes the target first and the link's own path second.
    ASSERT_EQ(symlink(kept.fn_str(), link.fn_str()), 0);
    {
        CipherDatabase db;
        db.Open(link, wxString());
        db.ReKey("new key");
        EXPECT_EQ(ReadX(db), "secret text");
    }
    // A re-key that replaced the path itself would leave a regular file here instead of the link.
    EXPECT_TRUE(IsLink(link)) << "after the password change";
    // Read through the target, not the link, to show the new key reached the file the link leads
    // to.
    EXPECT_EQ(ReadBack(kept, "new key"), "secret text");

    const wxString source = dir / "pulled.db";
    {
        CipherDatabase db;
        db.Open(source, wxString());
        db.ExecuteUpdate("CREATE TABLE notes3(x TEXT);");
    }
    // Stage copies the source, and Commit then puts it in place; the table found in `kept` shows
    // the commit wrote where the link leads.
    StagedDatabaseCopy copy(link);
    ASSERT_TRUE(copy.Stage(source)) << copy.Error();
    ASSERT_TRUE(copy.Commit()) << copy.Error();
    EXPECT_TRUE(IsLink(link)) << "after the replacement";
    CipherDatabase replaced;
    replaced.Open(kept, wxString());
    EXPECT_TRUE(replaced.TableExists("notes3"));
}

// A pipe where a database should be would hold the first read for good.
TEST(CipherDatabase, APipeInTheDatabasesPlaceIsRefusedAtOnce)
{
    TempDir dir;
    const wxString pipe = dir / "notes.db";
    // Opening a FIFO for reading blocks until a writer appears, so the Deadline limits the test to
    // 20 seconds if the refusal does not come.
    ASSERT_EQ(mkfifo(pipe.fn_str(), 0600), 0);
    const Deadline deadline("opening a pipe as a database", std::chrono::seconds(20));
    wxString error;
    try {
        CipherDatabase db;
        db.Open(pipe, wxString());
        db.ExecuteScalar("SELECT count(*) FROM sqlite_master;");
    } catch (const wxSQLite3Exception& e) {
        error = e.GetMessage();
    }
    EXPECT_TRUE(error.Contains("'" + pipe + "' is not a regular file.")) << error;
    // The refusal leaves the pipe where it was, neither removed nor replaced.
    EXPECT_TRUE(IsPipe(pipe));
}
