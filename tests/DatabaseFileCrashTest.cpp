// A process killed (SIGKILL) at any moment of a backup copy, a database
// replacement (restore, pull) or a password change leaves a database that
// opens, passes SQLite's integrity check and holds either the old or the new
// contents, and no unfinished copy is ever listed as a backup; a killed text
// file write leaves the old text or the new one. Nothing left behind is open
// to other users. The work runs in a forked child that is killed at moments
// spread over its duration.
#include "Core/CipherDatabase.h"
#include "Core/DatabaseFile.h"
#include "Core/StagedDatabaseCopy.h"
#include "Platform/WholeFile.h"
#include "Utility/begutils.h"
#include "support/FileModes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// A database of a few megabytes whose one marker row says which it is.
void MakeDatabase(const wxString& path, const wxString& marker, const wxString& key = wxString(),
                  int rows = 150)
{
    CipherDatabase db;
    db.Open(path, key);
    db.ExecuteUpdate("CREATE TABLE notes3(id INTEGER PRIMARY KEY, name TEXT, note TEXT);");
    wxSQLite3Statement insert = db.PrepareStatement("INSERT INTO notes3(name, note) VALUES (?, ?);");
    db.Begin();
    for (int i = 0; i < rows; ++i) {
        insert.Bind(1, marker);
        insert.Bind(2, wxString(static_cast<wxUniChar>('a' + i % 26), 20000));
        insert.ExecuteUpdate();
        insert.Reset();
    }
    db.Commit();
    db.Close();
}

// The marker of a database that opens with `key` and passes the integrity
// check; "" when it does not. Opened for writing, as the program opens it,
// so that SQLite rolls back an interrupted transaction from its journal.
wxString Contents(const wxString& path, const wxString& key)
{
    try {
        CipherDatabase db;
        db.Open(path, key, WXSQLITE_OPEN_READWRITE);
        wxSQLite3ResultSet check = db.ExecuteQuery("PRAGMA integrity_check;");
        if (!check.NextRow() || check.GetAsString(0) != "ok")
            return wxString();
        check.Finalize();
        wxSQLite3ResultSet names = db.ExecuteQuery("SELECT DISTINCT name FROM notes3;");
        wxString marker;
        int count = 0;
        while (names.NextRow()) {
            marker = names.GetAsString(0);
            ++count;
        }
        return count == 1 ? marker : wxString("mixed");
    } catch (const wxSQLite3Exception&) {
        return wxString();
    }
}

double RunChild(const std::function<void()>& work, double killAfterMs)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            work();
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    if (killAfterMs >= 0) {
        usleep(static_cast<useconds_t>(killAfterMs * 1000));
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs `work` once to measure it, then `kills` times killed at moments
// spread over its duration, calling `check` after each.
void KillAtManyMoments(const std::function<void()>& prepare, const std::function<void()>& work,
                       const std::function<void(double)>& check, int kills = 12)
{
    prepare();
    const double duration = RunChild(work, -1);
    for (int i = 0; i < kills; ++i) {
        prepare();
        // The last run ends by itself: a busy machine may stretch the work.
        const double moment = i + 1 == kills ? -1 : duration * i / (kills - 1);
        RunChild(work, moment);
        check(moment);
    }
}

// The notes, whole or in part, are never readable by anybody but the user.
void ExpectNoneWiderThanTheUser(const wxString& folder)
{
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    for (const wxString& file : files)
        EXPECT_EQ(PermissionsOf(file) & 077, 0) << file;
}

wxArrayString Listed(const wxString& folder)
{
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, "*.db", wxDIR_FILES | wxDIR_HIDDEN);
    return files;
}
} // namespace

TEST(KilledDuringFileWork, ABackupIsListedOnlyWhenWhole)
{
    TempDir dir("crash");
    const wxString db = dir / "notes2.db";
    MakeDatabase(db, "old");
    const wxString backups = dir / "backup";
    wxMkdir(backups);
    int made = 0;
    KillAtManyMoments(
        [] {},
        [&] {
            wxString error;
            bool locked = false;
            CipherDatabase open;
            open.Open(db, wxString());
            const std::unique_ptr<Platform::StagedFile> staged = DatabaseFile::StageOpenDatabase(
                open, backups + wxString::Format("/notes2 backup %d.db", made), 0600, error, locked);
            if (staged)
                staged->Commit();
        },
        [&](double moment) {
            ++made;
            for (const wxString& file : Listed(backups))
                EXPECT_EQ(Contents(file, ""), "old") << file << " after " << moment << " ms";
            EXPECT_EQ(Contents(db, ""), "old");
        });
    EXPECT_GT(Listed(backups).size(), 0u) << "late kills leave whole backups";
}

TEST(KilledDuringFileWork, AReplacedDatabaseIsOldOrNewNeverMixed)
{
    TempDir dir("crash");
    const wxString db = dir / "notes2.db";
    const wxString source = dir / "pulled.db";
    MakeDatabase(source, "new");
    int sawOld = 0, sawNew = 0;
    KillAtManyMoments(
        [&] {
            if (wxFileExists(db))
                wxRemoveFile(db);
            MakeDatabase(db, "old");
        },
        [&] {
            StagedDatabaseCopy copy(db);
            if (copy.Stage(source))
                copy.Commit();
        },
        [&](double moment) {
            const wxString contents = Contents(db, "");
            EXPECT_TRUE(contents == "old" || contents == "new") << contents << " after " << moment;
            sawOld += contents == "old";
            sawNew += contents == "new";
            EXPECT_TRUE(Listed(dir.Path()).size() == 2u) << "no half copy under a .db name";
        });
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

// Also of a database that another tool put in WAL mode, whose last write is
// in its log only: the old log is never played onto the new file.
TEST(KilledDuringFileWork, APasswordChangeLeavesTheOldOrTheNewKey)
{
    struct Case {
        const char* oldKey;
        const char* newKey;
        bool writeAheadLog;
    };
    for (const Case& c : {Case{"", "secret", false}, Case{"secret", "other", false},
                          Case{"secret", "", false}, Case{"", "secret", true},
                          Case{"secret", "other", true}}) {
        SCOPED_TRACE(c.writeAheadLog ? "in WAL mode" : "in rollback mode");
        TempDir dir("crash");
        const wxString db = dir / "notes2.db";
        int sawOld = 0, sawNew = 0;
        const ScopedUmask usual(022);
        KillAtManyMoments(
            [&] {
                for (const char* suffix : {"", "-wal", "-shm"})
                    wxRemoveFile(db + suffix);
                MakeDatabase(db, "notes", c.oldKey, 60);
                if (c.writeAheadLog) {
                    CipherDatabase wal;
                    wal.Open(db, c.oldKey);
                    wal.ExecuteQuery("PRAGMA journal_mode = WAL;").NextRow();
                }
            },
            [&] {
                CipherDatabase open;
                open.Open(db, c.oldKey);
                if (c.writeAheadLog) {
                    open.ExecuteUpdate("PRAGMA wal_autocheckpoint = 0;");
                    open.ExecuteUpdate("UPDATE notes3 SET note = 'last save' WHERE id = 1;");
                }
                open.ReKey(c.newKey);
            },
            [&](double moment) {
                const bool old = Contents(db, c.oldKey) == "notes";
                const bool now = Contents(db, c.newKey) == "notes";
                EXPECT_TRUE(old || now) << "'" << c.oldKey << "' -> '" << c.newKey << "' after "
                                        << moment << " ms";
                sawOld += old;
                sawNew += now;
                EXPECT_EQ(Listed(dir.Path()).size(), 1u);
                EXPECT_FALSE(wxFileExists(db + "-journal")) << "rolled back on opening";
                ExpectNoneWiderThanTheUser(dir.Path());
            },
            6);
        EXPECT_GT(sawOld, 0) << c.newKey;
        EXPECT_GT(sawNew, 0) << c.newKey;
        // What the killed changes left beside the database goes at the next one.
        // A kill right after the rename leaves the old database's emptied log
        // and its index, which are not the program's to remove: harmless.
        Platform::RemoveStaleTemporaries(dir.Path());
        wxArrayString left;
        wxDir::GetAllFiles(dir.Path(), &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        for (const wxString& file : left) {
            EXPECT_TRUE(file == db || file == db + "-shm" ||
                        (file == db + "-wal" && wxFileName::GetSize(file) == 0))
                << file;
        }
    }
}

TEST(KilledDuringFileWork, ATextFileIsTheOldOrTheNewTextAndLeavesNothingWide)
{
    TempDir dir("crash");
    const wxString path = dir / "notes2.db.txt";
    const wxString newText = wxString('n', 30 << 20);
    const ScopedUmask usual(022);
    int sawOld = 0, sawNew = 0;
    KillAtManyMoments(
        [&] {
            ASSERT_TRUE(BegUtils::WriteTextFile(path, "old", false));
            ASSERT_EQ(chmod(path.fn_str(), 0600), 0);
        },
        [&] { BegUtils::WriteTextFile(path, newText, false); },
        [&](double moment) {
            wxString text;
            ASSERT_TRUE(BegUtils::ReadTextFile(path, text, true)) << moment << " ms";
            EXPECT_TRUE(text == "old" || text == newText)
                << text.length() << " characters after " << moment << " ms";
            sawOld += text == "old";
            sawNew += text == newText;
            EXPECT_EQ(PermissionsOf(path), 0600);
            ExpectNoneWiderThanTheUser(dir.Path());
        },
        8);
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    Platform::RemoveStaleTemporaries(dir.Path());
    wxArrayString left;
    wxDir::GetAllFiles(dir.Path(), &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(left.size(), 1u);
}
