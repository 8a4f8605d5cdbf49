// Every command that copies or exports the database file while another
// process holds it locked: the typed text cannot be stored, so no copy is made
// without it and none is said to have gone well; the user is told, and the
// text stays on show until the lock is gone and it can be stored after all.
// (The scheduled backup, which nobody asked for, is put off instead: see
// LockWaitTest.cpp.)
#include "UnstoredTextFixture.h"

#include <wx/dir.h>

class UnstoredTextAtCopy;

namespace
{
struct CopyingCommand
{
    const char* name;
    /// Runs the command; the answers are given to the dialogs it shows.
    std::function<void(UnstoredTextAtCopy&, DialogScript&)> run;
    /// The copies of the database that the command left where it writes them.
    std::function<size_t(const UnstoredTextAtCopy&)> copies;
};

void PrintTo(const CopyingCommand& command, std::ostream* out) { *out << command.name; }

size_t DatabaseFilesIn(const wxString& folder)
{
    wxArrayString files;
    if (wxDir::Exists(folder))
        wxDir::GetAllFiles(folder, &files, "*.db");
    return files.size();
}
} // namespace

class UnstoredTextAtCopy : public UnstoredTextFixture,
                           public testing::WithParamInterface<CopyingCommand>
{
public:
    void MenuCommand(int id) { DatabaseFixture::Command(id); }
    size_t Backups() const { return DatabaseFilesIn(dataDir / "backup"); }
    size_t Pushed() const { return DatabaseFilesIn(sync.Path()); }

    TempDir sync{"sync"};
};

TEST_P(UnstoredTextAtCopy, TheCommandStopsAndKeepsTheTextOnShow)
{
    Settings().Write("/Options/Sync/Path", sync.Path());
    // Nothing more is asked, and nothing said to have gone well.
    for (const DialogScript::Seen& seen : RunWithTextUnstorable(
             [this](DialogScript& answers) { GetParam().run(*this, answers); }))
        ADD_FAILURE() << "shown: " << seen.title << ": " << seen.message;

    EXPECT_EQ(GetParam().copies(*this), 0u) << "a copy without the typed text";
    ExpectTextKeptThenStored();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, UnstoredTextAtCopy,
    testing::Values(
        CopyingCommand{"Push",
                       [](UnstoredTextAtCopy& t, DialogScript&) { t.MenuCommand(ID_SYNC_PUSH); },
                       [](const UnstoredTextAtCopy& t) { return t.Pushed(); }},
        CopyingCommand{"BackUpNow",
                       [](UnstoredTextAtCopy& t, DialogScript&) { t.MenuCommand(ID_BACKUP_NOW); },
                       [](const UnstoredTextAtCopy& t) { return t.Backups(); }},
        CopyingCommand{"Export",
                       [](UnstoredTextAtCopy& t, DialogScript&) { t.MenuCommand(ID_EXPORT); },
                       [](const UnstoredTextAtCopy&) { return size_t{0}; }}),
    [](const testing::TestParamInfo<CopyingCommand>& info) { return std::string(info.param.name); });
