// The store's search of stored note texts for the global search: one pass
// over the table and the reading of one note give the same answer, names
// are not texts, and a closed store fails.
#include "NoteRecordsFixture.h"
#include "Utility/begutils.h"

#include <unordered_set>

TEST_F(NoteStore, TextSearchInOnePassAgreesWithReadingEachNote)
{
    Add(0, 2, "needle in the name", "hay");
    Add(0, 3, "plain", "a NEEDLE here");
    Add(0, 4, "plain", wxString::FromUTF8("игла и NeedleWork"));
    const int damaged = Add(0, 5, "plain", "placeholder");
    store.db->ExecuteUpdate(wxString::Format(
        "UPDATE notes3 SET note=CAST(X'6E6565646C65FF' AS TEXT) WHERE id=%d;", damaged));
    const int cut = Add(0, 6, "plain", "placeholder");
    store.db->ExecuteUpdate(wxString::Format(
        "UPDATE notes3 SET note=CAST(X'6E6F0065646C65' AS TEXT) WHERE id=%d;", cut)); // "no\0edle"

    struct Case
    {
        const char* term;
        bool matchCase;
        std::unordered_set<int> hits;
    };
    const Case cases[] = {
        {"needle", false, {3, 4}}, // not the name of 2; not the bytes the program cannot read
        {"Needle", true, {4}},
        {"ИГЛА", false, {4}},
        {"absent", false, {}},
        {"edle", false, {3, 4}}, // a text ends at its first NUL
    };
    for (const Case& c : cases) {
        const wxString term = wxString::FromUTF8(c.term);
        const wxString searched = c.matchCase ? term : BegUtils::ToLowerCase(term);
        std::unordered_set<int> ids;
        ASSERT_TRUE(store.FindNotesWithText(searched, c.matchCase, ids));
        EXPECT_EQ(ids, c.hits) << c.term;
        for (int id = 1; id <= cut; ++id) {
            bool contains = true;
            ASSERT_TRUE(store.NoteTextContains(id, searched, c.matchCase, contains));
            EXPECT_EQ(contains, c.hits.count(id) == 1) << c.term << " note " << id;
        }
    }
    bool contains = true;
    EXPECT_TRUE(store.NoteTextContains(999, "needle", false, contains));
    EXPECT_FALSE(contains) << "a missing note holds nothing";
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(NoteStore, TextSearchOfAClosedStoreFails)
{
    store.Close();
    std::unordered_set<int> ids{7};
    bool contains = true;
    EXPECT_FALSE(store.FindNotesWithText("x", false, ids));
    EXPECT_TRUE(ids.empty());
    EXPECT_FALSE(store.NoteTextContains(1, "x", false, contains));
    EXPECT_FALSE(contains);
}
