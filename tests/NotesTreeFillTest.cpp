/*
 * Checks the one-pass fill of the notes tree and its search variant against the fixture's
 * level-by-level walk, which runs one query per visited note. A seeded suite builds random tables
 * full of awkward rows and compares the dumps of both fills. The single tests pin down one rule
 * each: the hidden root, order by position, filling below an existing item, reading stored times
 * in several time zones, fresh item data, labels for every storage class of a name, failure on a
 * closed database, and how search treats case.
 */
#include "NotesTreeFixture.h"

#include <wx/utils.h>

#include <cstdlib>
#include <random>

using Lines = std::vector<std::string>;

// Parameterized by a seed, so each instance builds a different table, and a failing seed rebuilds
// the same table.
class NotesTreeFillTable : public NotesTree, public testing::WithParamInterface<unsigned>
{
protected:
    // Random notes: small position ranges (many ties), parents that do not
    // exist, cycles, self-parents and a row with id 0 that has children.
    void InsertRandomTable(unsigned seed)
    {
        // One transaction holds the 302 inserts and both updates; nothing is visible to the fill
        // until the commit at the end.
        wxSQLite3Transaction transaction(store.db.get());
        std::mt19937 random(seed);
        const wxString words[] = {"Alpha", "бета", "GAMMA", "delta", "ÉPÉE", "straße"};
        for (int id = 1; id <= 300; ++id) {
            // The pid is drawn from 0..id+4. For id 3 that is 0..7, which may be a later row, the
            // row itself, or 0. For id 300 it may be 302..304, which are never inserted.
            int pid = static_cast<int>(random() % (id + 5)); // may be later, itself or missing
            // About one row in four is forced to the top level, so a good share of the table stays
            // reachable from the root.
            if (random() % 4 == 0)
                pid = 0;
            // The id suffix keeps names apart. The words mix Latin, Cyrillic, accented letters and
            // ß, so case folding in search is exercised.
            const wxString name = words[random() % 6] + wxString::Format(" %d", id);
            const wxString note = words[random() % 6] + " " + words[random() % 6];
            Insert(id, pid, static_cast<int>(random() % 4), name, note);
        }
        // Row 0 has pid 0, so it is its own parent and shares the root's id. The walk skips it,
        // but its children (pid 0) still appear at the top level, as 301 does.
        Insert(0, 0, 1, "row zero");
        Insert(301, 0, 2, "child of row zero");
        // Values a foreign program might leave: positions that are not whole
        // numbers or not numbers at all, a parent id that is text.
        store.db->ExecuteUpdate(
            "UPDATE notes3 SET folderpos=CASE id%7 WHEN 1 THEN 1.5 WHEN 2 THEN 'b' WHEN 3 THEN "
            "'a' WHEN 4 THEN x'01' WHEN 5 THEN -2 ELSE folderpos END WHERE id%5=0;");
        // A text pid on ids 37, 74, … matches no integer in the walk's pid=%i test, so such a row
        // and its subtree should be absent from both fills.
        store.db->ExecuteUpdate("UPDATE notes3 SET pid='top' WHERE id%37=0;");
        transaction.Commit();
    }
};

TEST_P(NotesTreeFillTable, MatchesTheLevelByLevelWalk)
{
    InsertRandomTable(GetParam());
    // Note id 0 with no parent item fills the whole table under a root the fill adds itself.
    ASSERT_TRUE(store.FillTree(tree, 0, wxTreeItemId()));
    const Lines expected = LevelByLevel();
    // Guards against a seed whose table leaves only a few reachable rows, which would make the
    // comparison say little.
    EXPECT_GT(expected.size(), 50u);
    EXPECT_EQ(Dump(), expected);

    // The empty term makes every note a hit. "GAMMA" with case ignored is passed as typed, so both
    // sides must treat the upper-case term the same way.
    for (const wxString& term : {wxString("gamma"), wxString("бета"), wxString("épée 1"),
                                 wxString("GAMMA"), wxString()}) {
        for (bool matchCase : {false, true}) {
            // Each search fill adds its own root, so the previous tree is cleared first.
            tree->DeleteAllItems();
            ASSERT_TRUE(store.FillTreeForSearch(tree, term, matchCase, 0, wxTreeItemId()));
            // LevelByLevel receives the term exactly as passed to the fill, and Dump(true) adds "
            // *" to each hit, so hit marks are compared as well as structure.
            EXPECT_EQ(Dump(true), LevelByLevel(0, 0, &term, matchCase))
                << term.utf8_string() << (matchCase ? " (case)" : "");
        }
    }
    EXPECT_TRUE(log.Errors().empty());
}

// Four fixed seeds. std::mt19937 gives the same sequence for a seed on every platform.
INSTANTIATE_TEST_SUITE_P(Seeds, NotesTreeFillTable, testing::Values(1u, 2u, 3u, 4u));

TEST_F(NotesTree, EmptyTableGivesOnlyTheHiddenRoot)
{
    ASSERT_TRUE(store.FillTree(tree, 0, wxTreeItemId()));
    const wxTreeItemId root = tree->GetRootItem();
    ASSERT_TRUE(root.IsOk());
    EXPECT_EQ(tree->GetItemText(root), "Notes");
    EXPECT_EQ(tree->GetItemDataID(root), 0);
    // The count is recursive, so this also proves that no grandchildren exist.
    EXPECT_EQ(tree->GetChildrenCount(root, true), 0u);
}

TEST_F(NotesTree, LevelsFollowPositionsAndEqualPositionsKeepTableOrder)
{
    Insert(1, 0, 2, "second");
    Insert(2, 0, 1, "first");
    Insert(3, 0, 1, "first too");
    Insert(4, 1, 5, "child");
    Insert(5, 77, 1, "orphan");
    Insert(6, 5, 1, "below the orphan");
    Insert(7, 8, 1, "cycle a");
    Insert(8, 7, 1, "cycle b");
    Insert(9, 9, 1, "its own parent");
    Insert(0, 0, 3, "row zero");
    Insert(10, 0, 4, "under row zero");
    // Traced: 2 and 3 tie at position 1 and keep insertion order, ahead of 1 at position 2, with 4
    // under 1. Orphan 5 has a missing parent 77, so it is dropped with 6. The 7/8 cycle and
    // self-parent 9 are unreachable. Row zero is skipped, but 10 has pid 0, so it lands at the top
    // level after 1.
    ASSERT_TRUE(store.FillTree(tree, 0, wxTreeItemId()));
    EXPECT_EQ(Dump(), (Lines{"2 first", "3 first too", "1 second", "  4 child",
                             "10 under row zero"}));
}

TEST_F(NotesTree, FillBelowAGivenNote)
{
    Insert(1, 0, 1, "top");
    Insert(2, 1, 2, "b");
    Insert(3, 1, 1, "a");
    Insert(4, 3, 1, "a1");
    // The root and the item for note 1 are made by hand. The fill then appends only note 1's
    // descendants under `top`, ordered by position: a (1) before b (2), and a1 under a.
    const wxTreeItemId root = tree->AddRootItem("Notes", 0);
    const wxTreeItemId top = tree->AppendNoteItem("top", 1, wxDateTime(), wxDateTime(), root);
    ASSERT_TRUE(store.FillTree(tree, 1, top));
    EXPECT_EQ(Dump(), (Lines{"1 top", "  3 a", "    4 a1", "  2 b"}));
}

// Whether the local clock runs evenly for an hour around `time`, so that its
// clock reading names exactly one moment.
bool HasOneReading(const wxDateTime& time)
{
    const wxDateTime::Tm tm = time.GetTm();
    // Checks one hour before and one hour after. For 23:30, one hour later the hour must be
    // (23+24+1)%24 = 0.
    for (int step : {-1, 1}) {
        const wxDateTime::Tm near = (time + wxTimeSpan::Hours(step)).GetTm();
        // At an hour-long forward jump at 02:00, 01:30 plus one hour reads 03:30, not 02:30, so
        // this is false. A half-hour shift changes the minute instead and is caught by the first
        // test.
        if (near.min != tm.min || near.hour != (tm.hour + 24 + step) % 24)
            return false;
    }
    return true;
}

// Stored times become the local times wxDateTime::ParseISOCombined reads,
// including hours of a clock change; anything it does not read is invalid.
TEST_F(NotesTree, TimesAreReadAsTheirLocalTime)
{
    // Zones with an hourly clock change, with a half-hour change, and with none.
    const char* const zones[] = {"Europe/Berlin", "Australia/Lord_Howe", "UTC"};
    const char* const oldZone = getenv("TZ");
    // The value is copied because setenv may overwrite the string that getenv returned.
    const std::string savedZone = oldZone ? oldZone : "";
    // Malformed, out-of-range, differently separated, short, trailing-space, full-width-digit and
    // bare-number texts, next to plain valid ones.
    std::vector<wxString> texts = {"", "garbage", "2024-01-01T10:00:00", "2024-01-01 10:00",
                                   "2024-02-29 12:00:00", "2023-02-29 12:00:00",
                                   "2024-13-01 00:00:00", "2024-01-01 24:00:00",
                                   "1899-12-31 23:59:59", "1969-07-20 20:17:40",
                                   "3000-01-01 00:00:00", "1700000000", "2024-01-01 10:00:00 ",
                                   "２０２４-01-01 10:00:00"};
    // Every seventh minute of four days, with seconds equal to the minute. Minute 130 gives
    // "02:10:10", so hours near clock changes are covered.
    for (int minute = 0; minute < 24 * 60; minute += 7) {
        for (const char* day : {"2024-03-31", "2024-10-27", "2024-04-07", "2024-10-06"})
            texts.push_back(wxString::Format("%s %02d:%02d:%02d", day, minute / 60, minute % 60,
                                             minute % 60));
    }
    for (const char* zone : zones) {
        setenv("TZ", zone, 1);
        // tzset makes the C library's local-time conversions use the new TZ before anything is
        // parsed.
        tzset();
        wxSQLite3Transaction transaction(store.db.get());
        // The table is emptied for each zone so ids and positions start at 1 and 0 again.
        store.db->ExecuteUpdate("DELETE FROM notes3;");
        for (size_t i = 0; i < texts.size(); ++i)
            Insert(static_cast<int>(i) + 1, 0, static_cast<int>(i), "n", "", texts[i], texts[i]);
        transaction.Commit();
        tree->DeleteAllItems();
        ASSERT_TRUE(store.FillTree(tree, 0, wxTreeItemId()));
        wxTreeItemIdValue cookie;
        size_t i = 0;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetRootItem(), cookie), ++i) {
            wxDateTime expected;
            expected.ParseISOCombined(texts[i], ' ');
            const CMyTWTreeCtrl::MyItemData* data = tree->GetNoteData(item);
            // Validity must agree first. An invalid stored time must still give an item, only with
            // an invalid date.
            ASSERT_EQ(data->modified.IsValid(), expected.IsValid()) << zone << " " << texts[i];
            if (!expected.IsValid())
                continue;
            if (HasOneReading(expected)) {
                EXPECT_EQ(data->modified.GetValue(), expected.GetValue())
                    << zone << " " << texts[i];
                EXPECT_EQ(data->created.GetValue(), expected.GetValue());
            } else {
                // A repeated or skipped local time: the C library may pick
                // either reading; both show the same clock time when repeated.
                EXPECT_NEAR(data->modified.GetValue().ToDouble(),
                            expected.GetValue().ToDouble(), 3600e3);
            }
        }
        // Every row, valid or not, gave exactly one top-level item.
        EXPECT_EQ(i, texts.size());
    }
    // TZ is restored, or removed if it was unset, so later tests run in the original zone.
    if (oldZone)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(NotesTree, NewItemsStartWithoutScrollLineOrHit)
{
    // Empty time texts yield invalid dates rather than a default moment.
    Insert(1, 0, 1, "", "", "", "");
    ASSERT_TRUE(store.FillTree(tree, 0, wxTreeItemId()));
    wxTreeItemIdValue cookie;
    const wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie);
    ASSERT_TRUE(item.IsOk());
    const CMyTWTreeCtrl::MyItemData* data = tree->GetNoteData(item);
    EXPECT_FALSE(data->created.IsValid());
    EXPECT_FALSE(data->modified.IsValid());
    // -1 marks an item with no remembered first visible line.
    EXPECT_EQ(data->firstVisibleLine, -1);
    EXPECT_FALSE(data->found);
}

// The fill keeps names as stored bytes until a label is shown: every kind of
// stored name gives the label the wrapper's GetString reads, before and after
// the item is shown.
TEST_F(NotesTree, LabelsAreTheStoredNamesAsTheWrapperReadsThem)
{
    const std::string longAscii(300, 'n');
    std::string longWide;
    for (int i = 0; i < 200; ++i)
        longWide += "\xC3\xA9"; // é
    struct Case { const char* what; std::string sqlValue; };
    // Values are spliced in as SQL literals so each reaches the column with its own storage class
    // (integer, real, blob, text with a NUL); Insert's bound wxString would store text.
    const Case cases[] = {
        {"ascii", "'Shopping list'"},
        {"empty", "''"},
        {"non-ASCII", "'Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x99\x82'"},
        {"longer than the quick way", "'" + longAscii + "'"},
        {"long non-ASCII", "'" + longWide + "'"},
        {"integer", "42"},
        {"real", "1.5"},
        {"blob with a NUL", "x'41004243'"},
        {"invalid UTF-8", "x'C328'"},
        {"text with a NUL", "CAST(x'41004243' AS TEXT)"},
    };
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        // The position equals the id, so items come out in the order of `cases`.
        Insert(id, 0, id, "");
        store.db->ExecuteUpdate(
            wxString::Format("UPDATE notes3 SET name=%s WHERE id=%d;", wxString::FromUTF8(c.sqlValue), id));
    }
    ASSERT_TRUE(store.FillTree(tree, 0, wxTreeItemId()));
    wxTreeItemIdValue cookie;
    wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(item.IsOk());
        // The expected label is whatever the wrapper's GetString reads back for the same row.
        wxSQLite3ResultSet stored = store.db->ExecuteQuery(wxString::Format(
            "SELECT name FROM notes3 WHERE id=%d;", tree->GetItemDataID(item)));
        ASSERT_TRUE(stored.NextRow());
        const wxString expected = stored.GetString(0);
        // Asked before the item is shown, the label must already be the stored name.
        EXPECT_EQ(tree->GetItemText(item), expected);
        wxRect shown;
        tree->GetBoundingRect(item, shown); // gives the item its label
        EXPECT_FALSE(tree->GetNoteData(item)->labelPending);
        EXPECT_EQ(tree->GetItemText(item), expected);
        item = tree->GetNextChild(tree->GetRootItem(), cookie);
    }
    // Spot checks of what the wrapper reads, so the table above means something.
    EXPECT_EQ(tree->GetItemText(tree->FindItemById(8)), "A");
    // Row 9 holds invalid UTF-8, which the wrapper reads as an empty string.
    EXPECT_EQ(tree->GetItemText(tree->FindItemById(9)), "");
    // Row 5's 200 two-byte characters must come back whole.
    EXPECT_EQ(tree->GetItemText(tree->FindItemById(5)), wxString::FromUTF8(longWide));
}

TEST_F(NotesTree, ClosedDatabaseIsReportedAsAFailedFill)
{
    store.Close();
    EXPECT_FALSE(store.FillTree(tree, 0, wxTreeItemId()));
    // FillTree fails before it adds anything.
    EXPECT_FALSE(tree->GetRootItem().IsOk()) << "nothing was read, so nothing was added";
    EXPECT_FALSE(store.FillTreeForSearch(tree, "x", false, 0, wxTreeItemId()));
    EXPECT_TRUE(tree->GetRootItem().IsOk()) << "the search adds its root first";
    // One logged error for each of the two failed fills.
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_TRUE(log.Errors()[0].StartsWith("Can't fill Notes Tree .\n Error (")) << log.AllErrors();
}

// ---------------------------------------------------------------------------
// Search fill

TEST_F(NotesTree, SearchIgnoresCaseInNamesAndTexts)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* term; // as typed; lower-cased by the caller when case is ignored
        bool matchCase;
        bool hit;
    };
    // The Kelvin sign lower-cases to "k", so "300 k" matches only when case is ignored and the
    // text is lowered too.
    const Case cases[] = {
        {"Einkaufsliste", "", "LISTE", false, true},
        {"Einkaufsliste", "", "LISTE", true, false},
        {"ПЛАН на неделю", "", "план", false, true},
        {"ПЛАН на неделю", "", "план", true, false},
        {"x", "Встреча в ПЯТНИЦУ", "пятницу", false, true},
        {"x", "Встреча в ПЯТНИЦУ", "ПЯТНИЦУ", true, true},
        {"x", "Temperature 300 \u212A", "300 k", false, true}, // Kelvin sign
        {"x", "ÉTÉ à Paris", "été", false, true},
        {"x", "ÉTÉ à Paris", "été", true, false},
        {"x", "nothing here", "here!", false, false},
    };
    int id = 0;
    for (const Case& c : cases) {
        // The table is emptied per case while id keeps rising, so each dump line names a fresh id.
        store.db->ExecuteUpdate("DELETE FROM notes3;");
        Insert(++id, 0, 1, wxString::FromUTF8(c.name), wxString::FromUTF8(c.text));
        tree->DeleteAllItems();
        const wxString typed = wxString::FromUTF8(c.term);
        ASSERT_TRUE(store.FillTreeForSearch(
            tree, c.matchCase ? typed : BegUtils::ToLowerCase(typed), c.matchCase, 0,
            wxTreeItemId()));
        const Lines expected = c.hit ? Lines{Line(0, id, wxString::FromUTF8(c.name), true)}
                                     : Lines{};
        EXPECT_EQ(Dump(true), expected) << c.name << " / " << c.text << " / " << c.term;
    }
}

TEST_F(NotesTree, DeepHitKeepsItsAncestorsOnly)
{
    Insert(1, 0, 1, "Projects");
    Insert(2, 1, 1, "Garden");
    Insert(3, 2, 1, "Seeds", "buy TOMATO seeds");
    Insert(4, 2, 2, "Tools");
    Insert(5, 1, 2, "House");
    Insert(6, 0, 2, "Other");
    ASSERT_TRUE(store.FillTreeForSearch(tree, "tomato", false, 0, wxTreeItemId()));
    // "TOMATO" in the note text matches the lowered term, so Seeds and its chain up to the root
    // are kept. Tools, House and Other hold no hit and are dropped.
    EXPECT_EQ(Dump(true), (Lines{"1 Projects", "  2 Garden", "    3 Seeds *"}));
}

TEST_F(NotesTree, EmptyTermKeepsEveryNoteAsAHit)
{
    Insert(1, 0, 1, "a");
    Insert(2, 1, 1, "b");
    Insert(3, 0, 2, "c");
    ASSERT_TRUE(store.FillTreeForSearch(tree, "", false, 0, wxTreeItemId()));
    // An empty term is found in every name, so every note is kept and marked.
    EXPECT_EQ(Dump(true), (Lines{"1 a *", "  2 b *", "3 c *"}));
}
