// A staged file that is never committed, or whose commit is refused, leaves
// nothing of its own behind (its SQLite journal included) and the target as
// it was.
#include "Platform/Descriptor.h"
#include "Platform/WholeFile.h"
#include "support/FileModes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>

#include <dirent.h>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>

namespace
{
// Every name in `folder`, hidden ones, folders and pipes included.
std::set<std::string> Entries(const wxString& folder)
{
    // Reads every entry with readdir and skips only "." and "..". A folder that cannot be opened
    // gives an empty set, and the comparison with {"notes.txt"} then fails.
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.fn_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        closedir(dir);
    }
    return names;
}

// Returns an empty string when the file cannot be opened or read, so a target that is missing or
// is not a file never equals "old".
std::string Contents(const wxString& path)
{
    wxFFile file(path, "rb");
    wxString text;
    return file.IsOpened() && file.ReadAll(&text) ? std::string(text.utf8_str()) : std::string();
}

// ASSERT_TRUE here leaves only this helper when the open fails, not the test; the test goes on and
// a later check reports the failure.
void WriteFile(const wxString& path, const char* text)
{
    wxFFile file(path, "wb");
    ASSERT_TRUE(file.IsOpened()) << path;
    file.Write(wxString(text));
}
} // namespace

TEST(StagedFile, WhatIsNotCommittedLeavesNothingAndTheTargetAsItWas)
{
    // Each case is one way a staged file can end without a successful commit.
    struct Case
    {
        const char* name;
        // Works on the staged file beside `target`; says what the target is
        // left to be ("old" for the old text, else a check of its own).
        std::function<void(Platform::StagedFile&, const wxString& target)> work;
        // Says whether the target is still what it was; cases where a folder or pipe replaced it
        // check for that instead of the old text.
        std::function<bool(const wxString& target)> targetAsItWas;
    };
    const auto oldText = [](const wxString& target) { return Contents(target) == "old"; };
    const Case cases[] = {
        {"dropped after writing",
         [](Platform::StagedFile& staged, const wxString&) {
             EXPECT_TRUE(staged.Write("new", 3));
         },
         oldText},
        {"dropped once finished",
         [](Platform::StagedFile& staged, const wxString&) {
             EXPECT_TRUE(staged.Write("new", 3));
             EXPECT_TRUE(staged.Finish(0644));
         },
         oldText},
        {"dropped after SQLite wrote it and its journal",
         [](Platform::StagedFile& staged, const wxString&) {
             // After CloseForDatabase the file is written through its path, as SQLite would write
             // it, and a "-journal" file is put beside it; both must go when the staged file is
             // destroyed.
             EXPECT_TRUE(staged.CloseForDatabase());
             WriteFile(staged.Path(), "new");
             WriteFile(staged.Path() + "-journal", "journal");
         },
         oldText},
        {"dropped with its log copied beside it, and the log's index SQLite made",
         [](Platform::StagedFile& staged, const wxString& target) {
             EXPECT_TRUE(staged.Write("new", 3));
             EXPECT_TRUE(staged.Finish(0600));
             // The target itself is the source of the "-wal" companion, so the copy must hold
             // "old". readFailed starts true, so the check shows that WriteCompanion cleared it.
             const Platform::Descriptor log(Platform::OpenRegularFile(target));
             bool readFailed = true;
             EXPECT_TRUE(staged.WriteCompanion("-wal", log.Get(), readFailed));
             EXPECT_FALSE(readFailed);
             EXPECT_EQ(Contents(staged.Path() + "-wal"), "old");
             // This "-shm" file is made outside the staged file's own calls, yet it must still be
             // removed with the rest.
             WriteFile(staged.Path() + "-shm", "index");
         },
         oldText},
        {"commit refused: a folder took the target's place",
         [](Platform::StagedFile& staged, const wxString& target) {
             EXPECT_TRUE(staged.Write("new", 3));
             // The target is swapped for a folder after the write, so Commit must refuse, and the
             // folder must stay.
             ASSERT_TRUE(wxRemoveFile(target));
             ASSERT_TRUE(wxMkdir(target));
             EXPECT_FALSE(staged.Commit(0600));
         },
         [](const wxString& target) { return wxDirExists(target); }},
        {"commit refused: a pipe took the target's place",
         [](Platform::StagedFile& staged, const wxString& target) {
             EXPECT_TRUE(staged.Write("new", 3));
             ASSERT_TRUE(wxRemoveFile(target));
             ASSERT_EQ(mkfifo(target.fn_str(), 0600), 0);
             EXPECT_FALSE(staged.Commit(0600));
         },
         [](const wxString& target) { return IsPipe(target); }},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh folder, so nothing one case leaves behind can be mistaken for
        // another's.
        TempDir dir("staged");
        const wxString target = dir / "notes.txt";
        WriteFile(target, "old");
        {
            Platform::StagedFile staged(target);
            ASSERT_TRUE(staged.Ok()) << c.name;
            // Two entries, the target and the staged file, show that the staged file lies in the
            // target's folder, which is the only folder the later check lists.
            EXPECT_EQ(Entries(dir.Path()).size(), 2u) << c.name << ": made beside the target";
            c.work(staged, target);
        }
        // The staged file was destroyed at the end of the scope above, so exactly the target's
        // name must remain.
        EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"notes.txt"}) << c.name;
        EXPECT_TRUE(c.targetAsItWas(target)) << c.name;
    }
}
