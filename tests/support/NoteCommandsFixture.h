// A main window over its own database for the note commands: sends the
// commands as the menus do, and reads the notes as stored and as shown.
#pragma once

#include "Core/ExTimeMacros.h"
#include "Core/MyDataProvider.h"
#include "Core/MyTWTreeCtrl.h"
#include "MainFrame.h"
#include "support/EventWait.h"
#include "support/MainFrameFixture.h"
#include "support/DialogScript.h"

#include <wx/msgdlg.h>

#include <string>
#include <vector>

class NoteCommandsFixture : public MainFrameFixture
{
protected:
    using Lines = std::vector<std::string>;

    void SetUp() override
    {
        MainFrameFixture::SetUp();
        Settings().Write("/Macros/NewNoteName", "Fresh %ExTime(#Y-#m-#d)%");
        SetExTimeClock([] { return wxDateTime(15, wxDateTime::Mar, 2024, 10, 0, 0); });
    }
    void TearDown() override
    {
        MainFrameFixture::TearDown();
        SetExTimeClock({});
    }

    static constexpr const char* kTemplateName = "Fresh 2024-03-15";

    /// Sends the command `id` to the frame as its menu, toolbar or key would;
    /// `settle`: then waits until what it queued has been handled.
    void Command(int id, bool settle = true)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        if (settle) {
            EXPECT_TRUE(WaitUntilIdle()) << "the command " << id << " was not handled to its end";
        }
    }

    /// Works every dialog of the test; one that no test step expects is a
    /// failure and is cancelled, so that nothing ever waits for a click.
    DialogScript answers;

    /// Runs the command `id` and answers the message box it shows with
    /// `answer`; `look` sees the box first.
    void CommandAnsweringBox(int id, int answer,
                             const std::function<void(wxMessageDialog&)>& look = {})
    {
        answers.Answer<wxMessageDialog>([&](wxMessageDialog& box) {
            if (look)
                look(box);
            return answer;
        });
        Command(id);
        EXPECT_EQ(answers.Pending(), 0u) << "no message box";
        boxFoundTheGuardSet = answers.Count() > 0 && answers.Last().modalFlag;
    }
    bool boxFoundTheGuardSet = false;

    wxSQLite3Database& Db() { return *frame->dataProvider->db; }
    int Count() { return Db().ExecuteScalar("SELECT count(*) FROM notes3;"); }
    int Column(int id, const char* column)
    {
        return Db().ExecuteScalar(
            wxString::Format("SELECT %s FROM notes3 WHERE id=%d;", column, id));
    }
    wxString Name(int id)
    {
        return Db()
            .ExecuteQuery(wxString::Format("SELECT name FROM notes3 WHERE id=%d;", id))
            .GetAsString(0);
    }

    /// The first note renamed "One", then A with a1 and a2, then B.
    void AddSampleNotes()
    {
        {
            MyDataProvider store;
            ASSERT_TRUE(store.Open(dbPath, wxString()));
            store.SetNoteName(1, "One");
        }
        a = AddNote("A", "text of A");
        a1 = AddNote("a1", "text of a1", a);
        a2 = AddNote("a2", "text of a2", a);
        b = AddNote("B", "text of B");
    }
    int a = 0, a1 = 0, a2 = 0, b = 0;

    /// The notes as stored: "position name", indented two blanks a level,
    /// each level in stored order.
    Lines Stored(int pid = 0, int depth = 0)
    {
        Lines lines;
        wxSQLite3ResultSet rows = Db().ExecuteQuery(wxString::Format(
            "SELECT id, folderpos, name FROM notes3 WHERE pid=%d ORDER BY folderpos, id;", pid));
        std::vector<std::pair<int, std::string>> level;
        while (rows.NextRow())
            level.emplace_back(rows.GetInt(0), std::string(2 * depth, ' ') +
                                                   std::to_string(rows.GetInt(1)) + " " +
                                                   rows.GetString(2).utf8_string());
        rows.Finalize();
        for (const auto& [id, line] : level) {
            lines.push_back(line);
            const Lines below = Stored(id, depth + 1);
            lines.insert(lines.end(), below.begin(), below.end());
        }
        return lines;
    }

    /// The tree as shown, in the same form, positions counted in the tree.
    Lines Shown(wxTreeItemId parent = wxTreeItemId(), int depth = 0)
    {
        CMyTWTreeCtrl& tree = *frame->treeCtrl;
        if (!parent.IsOk())
            parent = tree.GetRootItem();
        Lines lines;
        wxTreeItemIdValue cookie;
        int position = 0;
        for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk();
             child = tree.GetNextChild(parent, cookie)) {
            lines.push_back(std::string(2 * depth, ' ') + std::to_string(++position) + " " +
                            tree.GetItemText(child).utf8_string());
            const Lines below = Shown(child, depth + 1);
            lines.insert(lines.end(), below.begin(), below.end());
        }
        return lines;
    }
};
