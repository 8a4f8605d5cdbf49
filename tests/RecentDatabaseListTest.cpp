// The list of databases that were open before the current one.
#include "Utility/RecentDatabaseList.h"
#include "support/SettingsFixture.h"

#include <gtest/gtest.h>

namespace
{
std::vector<wxString> Paths(const RecentDatabaseList& list) { return list.Paths(); }
} // namespace

TEST(RecentDatabaseList, StoredFormEndsEachPathWithTheSeparator)
{
    const RecentDatabaseList list =
        RecentDatabaseList::Parse("/a/one.dbDBS-SEPARATOR;/b/two.dbDBS-SEPARATOR;");
    EXPECT_EQ(Paths(list), (std::vector<wxString>{"/a/one.db", "/b/two.db"}));
    EXPECT_EQ(list.Format(), "/a/one.dbDBS-SEPARATOR;/b/two.dbDBS-SEPARATOR;");
    EXPECT_TRUE(RecentDatabaseList::Parse("").Paths().empty());
    EXPECT_EQ(RecentDatabaseList().Format(), "");
}

TEST(RecentDatabaseList, RememberPutsTheLeftDatabaseFirstAndDropsTheNewOne)
{
    struct Case
    {
        std::vector<const char*> before;
        const char* previous;
        const char* next;
        std::vector<wxString> after;
    };
    const Case cases[] = {
        {{}, "A", "B", {"A"}},
        {{"A"}, "B", "C", {"B", "A"}},
        // Back from C to A: A leaves the list, C comes first.
        {{"B", "A"}, "C", "A", {"C", "B"}},
        // The list compares without regard to letter case.
        {{"/x/Notes.db", "B"}, "C", "/X/notes.DB", {"C", "B"}},
        // Only the first equal entry goes.
        {{"D", "D"}, "C", "D", {"C", "D"}},
        // Five at most: the oldest falls off.
        {{"1", "2", "3", "4", "5"}, "6", "7", {"6", "1", "2", "3", "4"}},
    };
    for (const Case& c : cases) {
        wxString stored;
        for (const char* path : c.before)
            stored << path << "DBS-SEPARATOR;";
        RecentDatabaseList list = RecentDatabaseList::Parse(stored);
        list.Remember(c.previous, c.next);
        EXPECT_EQ(Paths(list), c.after) << "from " << stored << " leaving " << c.previous;
    }
}

class RecentDatabaseListSettings : public SettingsFixture
{
};

TEST_F(RecentDatabaseListSettings, SavedListIsLoadedBackFromTheSettings)
{
    RecentDatabaseList list;
    list.Remember("/a/one.db", "/b/two.db");
    list.Remember("/b/two.db", "/c/three.db");
    list.Save();
    EXPECT_EQ(Settings().Read("/Options/RecentDatabases", ""),
              "/b/two.dbDBS-SEPARATOR;/a/one.dbDBS-SEPARATOR;");
    EXPECT_EQ(Paths(RecentDatabaseList::Load()), (std::vector<wxString>{"/b/two.db", "/a/one.db"}));
}
