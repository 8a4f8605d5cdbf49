// Drag and drop in the notes tree, driven by real pointer and key events
// (xdotool) on the test's X server, and the branch copy behind it.
#include "Core/MyDataProvider.h"
#include "Core/MyTWTreeCtrl.h"
#include "Core/TarnwickTreeDropTarget.h"
#include "MainFrame.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <chrono>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
using Lines = std::vector<std::string>;

// Handles the program's events until `done` holds; false after `seconds`.
bool HandleEventsUntil(const std::function<bool()>& done, double seconds = 15)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

using Args = std::vector<std::string>;

pid_t SpawnXdotool(const Args& args)
{
    std::vector<char*> argv{const_cast<char*>("xdotool")};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// A pointer gesture sent one xdotool step at a time, each only after the
// program's own loop has come round again: a busy program would otherwise
// get a burst of motions merged into one, start a drag after the release
// was long delivered, or miss a hover. A timer paces the steps, so they go
// on inside a drag's own loop as well. A step may wait for a state of the
// program first (the drop shown where the test wants it).
class Gesture
{
public:
    Gesture& Step(Args args, int pauseMs, std::function<bool()> ready = nullptr,
                  std::string awaited = std::string())
    {
        steps.push_back({std::move(args), pauseMs, std::move(ready), std::move(awaited)});
        return *this;
    }
    Gesture& MoveTo(int x, int y, int pauseMs = 40)
    {
        return Step({"mousemove", std::to_string(x), std::to_string(y)}, pauseMs);
    }
    /// Waits for `ready` and sends nothing.
    Gesture& Await(std::function<bool()> ready, std::string awaited)
    {
        return Step({}, 0, std::move(ready), std::move(awaited));
    }
    /// Called at every tick, inside a drag's loop too.
    Gesture& Watch(std::function<void()> watcher)
    {
        watch = std::move(watcher);
        return *this;
    }

    testing::AssertionResult Run()
    {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
        timer.Start(10);
        const bool finished = HandleEventsUntil([this] { return done; }, 60);
        timer.Stop();
        if (finished && ok)
            return testing::AssertionSuccess();
        std::string step;
        for (const std::string& arg : steps[next > 0 ? next - 1 : 0].args)
            step += " " + arg;
        return testing::AssertionFailure()
               << (finished ? "a step failed" : "the gesture did not end") << " at step " << next
               << " of " << steps.size() << " (xdotool" << step << ")"
               << (running > 0 ? ", which still runs" : "") << (escaped ? "; Escape was sent" : "")
               << (failure.empty() ? "" : "; " + failure);
    }

private:
    void Tick()
    {
        if (watch)
            watch();
        const auto now = std::chrono::steady_clock::now();
        if (running > 0) {
            int status = 0;
            if (waitpid(running, &status, WNOHANG) != running)
                return;
            ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            running = 0;
            readyAt = now + std::chrono::milliseconds(steps[next - 1].pauseMs);
        }
        if (done && now > readyAt + std::chrono::seconds(10) && !escaped) {
            // Still ticking long after the last step: a drag's own loop never
            // saw its release. Escape ends that drag, and the test fails
            // instead of hanging.
            escaped = true;
            ok = false;
            SpawnXdotool({"key", "Escape"});
        }
        if (done || now < readyAt)
            return;
        if (next == steps.size()) {
            done = true;
            return;
        }
        const Pending& step = steps[next];
        if (step.ready && !step.ready()) {
            if (now < readyAt + std::chrono::seconds(20))
                return;
            failure = "the program never came to " + step.awaited;
            ok = false;
            step.ready = nullptr; // the rest of the gesture ends the drag
        }
        if (step.args.empty()) {
            readyAt = now + std::chrono::milliseconds(step.pauseMs);
            ++next;
            return;
        }
        running = SpawnXdotool(steps[next++].args);
        if (running < 0)
            ok = false, done = true;
    }

    struct Pending
    {
        Args args;
        int pauseMs;
        mutable std::function<bool()> ready;
        std::string awaited;
    };
    std::vector<Pending> steps;
    std::function<void()> watch;
    size_t next = 0;
    pid_t running = 0;
    std::chrono::steady_clock::time_point readyAt;
    std::string failure;
    bool ok = true;
    bool done = false;
    bool escaped = false;
    wxTimer timer;
};

struct Point
{
    int x, y;
};
} // namespace

class TreeDragDrop : public testing::Test
{
protected:
    void SetUp() override
    {
        auto* settings = new wxFileConfig("Tarnwick", "HollisVantree", dir / "tarnwick3.cfg",
                                          wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        settings->Write("/Macros/NewNoteName", "Dropped note");
        delete wxConfigBase::Set(settings);

        frame = new MainFrame;
        frame->wxFrame::Create(nullptr, wxID_ANY, "notes tree drag and drop", wxPoint(60, 60),
                               wxSize(360, 420));
        frame->dataProvider = std::make_unique<MyDataProvider>();
        store = frame->dataProvider.get();
        ASSERT_TRUE(store->Open(dir / "notes.db", wxString()));
        store->db->ExecuteUpdate("DELETE FROM notes3;");
        tree = frame->treeCtrl = new CMyTWTreeCtrl(frame, wxID_ANY);
        theMainFrame = frame;
    }

    void TearDown() override
    {
        delete frame; // also deletes the store
        theMainFrame = nullptr;
        delete wxConfigBase::Set(nullptr);
    }

    int Add(int pid, const wxString& name, const wxString& text = "")
    {
        const int position =
            store->db->ExecuteScalar(
                wxString::Format("SELECT count(*) FROM notes3 WHERE pid=%d;", pid)) + 1;
        return store->AddNote(pid, position, name, text.empty() ? "text of " + name : text, 1);
    }

    // Fills the tree, opens the given notes, and shows the window.
    void Show(std::initializer_list<int> expanded = {})
    {
        tree->DeleteAllItems();
        ASSERT_TRUE(store->FillTree(tree, 0, wxTreeItemId()));
        for (int id : expanded)
            tree->Expand(tree->FindItemById(id));
        frame->Show();
        frame->Raise();
        // The window manager places the window: until then its screen
        // position, and every point taken from it, is provisional.
        ASSERT_TRUE(HandleEventsUntil([&] {
            return XWindows::ShownAsItSays(*frame) && tree->IsShownOnScreen();
        }))
            << "window manager state " << XWindows::ManagedState(*frame) << ", at "
            << frame->GetPosition().x << "," << frame->GetPosition().y;
    }

    Point At(int id, double across = 0.5) const
    {
        wxRect rect;
        EXPECT_TRUE(tree->GetBoundingRect(tree->FindItemById(id), rect, true));
        const wxPoint p = tree->ClientToScreen(
            wxPoint(rect.x + std::min(rect.width / 2, 20), rect.y + int(rect.height * across)));
        return {p.x, p.y};
    }

    Point BelowAllItems() const
    {
        const wxPoint p = tree->ClientToScreen(wxPoint(30, tree->GetClientSize().y - 10));
        return {p.x, p.y};
    }

    // Where a drag comes from: the tree, the text entry of another window,
    // or nowhere (the tree refuses to start it).
    enum class Source { Tree, Entry, None };

    // Presses on `from`, drags to `to` and releases there. The way runs
    // along the tree's right edge, away from the expand buttons (hovering
    // on one opens its note); `key` ("ctrl", "shift") is held on the last
    // stretch and at the drop. The button goes up only once the tree shows
    // the drop at `to` with the key held.
    testing::AssertionResult Drag(Point from, Point to, const std::string& key = "",
                                  Source source = Source::Tree)
    {
        const int edge = tree->ClientToScreen(wxPoint(tree->GetClientSize().x - 20, 0)).x;
        Gesture gesture;
        gesture.MoveTo(from.x, from.y, 200).Step({"mousedown", "1"}, 100);
        auto moveTo = [&gesture](Point start, Point end, int steps) {
            for (int i = 1; i <= steps; ++i)
                gesture.MoveTo(start.x + (end.x - start.x) * i / steps,
                               start.y + (end.y - start.y) * i / steps);
        };
        const Point right{edge, from.y}, turn{edge, to.y};
        moveTo(from, right, 5);
        moveTo(right, turn, 5);
        if (!key.empty())
            gesture.Step({"keydown", key}, 0);
        moveTo(turn, to, 4);
        AnsweredEveryPosition(gesture);
        gesture.MoveTo(to.x, to.y);
        if (source == Source::None)
            gesture.Step({"mouseup", "1"}, 200);
        else
            gesture.Step({"mouseup", "1"}, 200, [=] { return ShowsDropAt(to, key); },
                         "show the drop at " + std::to_string(to.x) + "," + std::to_string(to.y) +
                             (key.empty() ? "" : " with " + key + " held"));
        if (!key.empty())
            gesture.Step({"keyup", key}, 0);

        // Left from an earlier drag, the target could look like this one's.
        Target().parent = Target().insertAfter = wxTreeItemId();
        bool began = false;
        gesture.Watch([&] { began = began || Target().draggedItem.IsOk(); });
        testing::AssertionResult result = gesture.Run();
        if (result && began != (source == Source::Tree))
            return testing::AssertionFailure() << (began ? "a drag of the tree began"
                                                         : "no drag of the tree began");
        return result;
    }

    // A drag sends the pointer's next position only once its last was
    // answered, and a move made meanwhile is never sent: the drop would then
    // go where the pointer was before. So the last move waits until the
    // program has read the moves before (one round trip through it), the
    // drop target's answer has been sent (two) and read (three).
    void AnsweredEveryPosition(Gesture& gesture) const
    {
        auto trips = std::make_shared<XWindows::RoundTrips>(*frame);
        gesture.Await([trips] { return trips->Done(3); },
                      "answer every position of the drag");
    }

    TarnwickTreeDropTarget& Target() const
    {
        return *static_cast<TarnwickTreeDropTarget*>(tree->GetDropTarget());
    }

    // The tree's drop target, at its last move, shows a drop where one at
    // the screen point `at` with `key` held would go.
    bool ShowsDropAt(Point at, const std::string& key) const
    {
        TarnwickTreeDropTarget expected(tree);
        const wxPoint p = tree->ScreenToClient(wxPoint(at.x, at.y));
        expected.UpdateTarget(p.x, p.y, false, key == "shift");
        const TarnwickTreeDropTarget& target = Target();
        return target.parent == expected.parent && target.insertAfter == expected.insertAfter &&
               (target.ProposedEffect(wxDragMove) == wxDragCopy) == (key == "ctrl");
    }

    // The middle of the expand button of note `id`.
    Point ButtonOf(int id) const
    {
        const wxTreeItemId item = tree->FindItemById(id);
        wxRect text;
        tree->GetBoundingRect(item, text, true);
        const int y = text.y + text.height / 2;
        std::vector<int> xs;
        for (int x = 0; x < text.x; ++x) {
            int flags = 0;
            if (tree->HitTest(wxPoint(x, y), flags) == item && (flags & wxTREE_HITTEST_ONITEMBUTTON))
                xs.push_back(x);
        }
        EXPECT_FALSE(xs.empty());
        const wxPoint p = tree->ClientToScreen(wxPoint(xs.empty() ? 0 : xs[xs.size() / 2], y));
        return {p.x, p.y};
    }

    // A drag from `from` that rests on `via` before it is dropped on `to`.
    testing::AssertionResult DragVia(Point from, Point via, Point to)
    {
        Gesture gesture;
        gesture.MoveTo(from.x, from.y, 200).Step({"mousedown", "1"}, 100);
        for (int dx : {4, 8, 12, 16})
            gesture.MoveTo(from.x + dx, from.y, 150);
        gesture.MoveTo(via.x, via.y, 150).MoveTo(via.x, via.y + 1, 150);
        AnsweredEveryPosition(gesture);
        gesture.MoveTo(to.x, to.y, 150);
        gesture.Step({"mouseup", "1"}, 200, [=] { return ShowsDropAt(to, ""); }, "show the drop");
        Target().parent = Target().insertAfter = wxTreeItemId();
        bool began = false;
        wxPoint lastOver(-1, -1);
        gesture.Watch([&] {
            began = began || Target().draggedItem.IsOk();
            if (Target().draggedItem.IsOk())
                lastOver = wxGetMousePosition();
        });
        testing::AssertionResult result = gesture.Run();
        if (!result)
            result << "; the drag " << (began ? "began" : "never began") << ", the target shows "
                   << Describe(Target().insertAfter) << " in " << Describe(Target().parent)
                   << ", the pointer was last seen in the drag at " << lastOver.x << ","
                   << lastOver.y;
        return result;
    }

    std::string Describe(const wxTreeItemId& item) const
    {
        if (!item.IsOk())
            return "nothing";
        return item == tree->GetRootItem() ? "the root" : tree->GetItemText(item).utf8_string();
    }

    // The notes as stored: "id pid position name", parents before children.
    Lines Stored(int pid = 0, int depth = 0)
    {
        Lines lines;
        wxSQLite3ResultSet rows = store->db->ExecuteQuery(wxString::Format(
            "SELECT id, folderpos, name FROM notes3 WHERE pid=%d ORDER BY folderpos, id;", pid));
        while (rows.NextRow()) {
            const int id = rows.GetInt(0);
            lines.push_back(std::string(2 * depth, ' ') + std::to_string(rows.GetInt(1)) + " " +
                            rows.GetString(2).utf8_string());
            const Lines below = Stored(id, depth + 1);
            lines.insert(lines.end(), below.begin(), below.end());
        }
        return lines;
    }

    // The tree as shown, in the same form (positions counted in the tree).
    Lines Shown(wxTreeItemId parent = wxTreeItemId(), int depth = 0)
    {
        if (!parent.IsOk())
            parent = tree->GetRootItem();
        Lines lines;
        int position = 0;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk();
             c = tree->GetNextChild(parent, cookie)) {
            lines.push_back(std::string(2 * depth, ' ') + std::to_string(++position) + " " +
                            tree->GetItemText(c).utf8_string());
            const Lines below = Shown(c, depth + 1);
            lines.insert(lines.end(), below.begin(), below.end());
        }
        return lines;
    }

    int Count() { return store->db->ExecuteScalar("SELECT count(*) FROM notes3;"); }
    wxString Text(int id)
    {
        wxString text;
        int pos = 0;
        store->LoadNote(id, text, pos);
        return text;
    }

    TempDir dir{"dnd"};
    LogCapture log;
    MainFrame* frame = nullptr;
    MyDataProvider* store = nullptr;
    CMyTWTreeCtrl* tree = nullptr;
};

// A: A1, A2; B; C
class TreeDragDropABC : public TreeDragDrop
{
protected:
    void SetUp() override
    {
        TreeDragDrop::SetUp();
        a = Add(0, "A");
        a1 = Add(a, "A1");
        a2 = Add(a, "A2");
        b = Add(0, "B");
        c = Add(0, "C");
    }
    int a = 0, a1 = 0, a2 = 0, b = 0, c = 0;
};

TEST_F(TreeDragDropABC, PlainDragMovesTheBranchAfterTheNote)
{
    Show();
    ASSERT_TRUE(Drag(At(a), At(c)));
    const Lines expected{"1 B", "2 C", "3 A", "  1 A1", "  2 A2"};
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(Count(), 5) << "a move keeps every row and id";
    EXPECT_EQ(tree->GetItemDataID(tree->GetSelection()), a);
}

TEST_F(TreeDragDropABC, ShiftDropsIntoTheNote)
{
    Show();
    ASSERT_TRUE(Drag(At(c), At(b), "shift"));
    EXPECT_EQ(Stored(), (Lines{"1 A", "  1 A1", "  2 A2", "2 B", "  1 C"}))
        << "a note without children gets the branch as its only child";
    ASSERT_TRUE(Drag(At(b), At(a), "shift"));
    const Lines expected{"1 A", "  1 A1", "  2 A2", "  3 B", "    1 C"};
    EXPECT_EQ(Stored(), expected) << "a collapsed note with children gets it last";
    EXPECT_EQ(Shown(), expected);
}

TEST_F(TreeDragDropABC, DropOnAnOpenNoteGoesAfterItsLastChild)
{
    Show({a});
    ASSERT_TRUE(Drag(At(c), At(a)));
    EXPECT_EQ(Stored(), (Lines{"1 A", "  1 A1", "  2 A2", "  3 C", "2 B"}));
    ASSERT_TRUE(Drag(At(a1), BelowAllItems()));
    const Lines expected{"1 A", "  1 A2", "  2 C", "2 B", "3 A1"};
    EXPECT_EQ(Stored(), expected) << "below every item: the end of the top level";
    EXPECT_EQ(Shown(), expected);
}

TEST_F(TreeDragDropABC, HoveringOnAButtonOpensTheNoteButNotTheDraggedOne)
{
    Show();
    ASSERT_TRUE(DragVia(At(a), ButtonOf(a), BelowAllItems()));
    EXPECT_FALSE(tree->IsExpanded(tree->FindItemById(a)));
    EXPECT_EQ(Stored(), (Lines{"1 B", "2 C", "3 A", "  1 A1", "  2 A2"}));

    ASSERT_TRUE(DragVia(At(b), ButtonOf(a), BelowAllItems()));
    EXPECT_TRUE(tree->IsExpanded(tree->FindItemById(a)));
    EXPECT_EQ(Stored(), (Lines{"1 C", "2 A", "  1 A1", "  2 A2", "3 B"}));
}

TEST_F(TreeDragDropABC, CtrlDragCopiesTheBranchWithNewIds)
{
    Show();
    const wxDateTime before = wxDateTime::Now();
    ASSERT_TRUE(Drag(At(a), At(c), "ctrl"));
    const Lines expected{"1 A", "  1 A1", "  2 A2", "2 B", "3 C", "4 A", "  1 A1", "  2 A2"};
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(Shown(), expected);
    ASSERT_EQ(Count(), 8);

    const wxTreeItemId copy = tree->GetLastChild(tree->GetRootItem());
    wxTreeItemIdValue cookie;
    const wxTreeItemId copy1 = tree->GetFirstChild(copy, cookie);
    const int copyId = tree->GetItemDataID(copy), copy1Id = tree->GetItemDataID(copy1);
    EXPECT_GT(copyId, c);
    EXPECT_GT(copy1Id, c);
    EXPECT_NE(copyId, copy1Id);
    EXPECT_EQ(Text(copy1Id), "text of A1");
    EXPECT_EQ(store->db->ExecuteScalar(
                  wxString::Format("SELECT pid FROM notes3 WHERE id=%d;", copy1Id)),
              copyId);
    const CMyTWTreeCtrl::MyItemData* data = tree->GetNoteData(copy1);
    EXPECT_EQ(data->created, data->modified);
    EXPECT_TRUE(data->created.IsLaterThan(before - wxTimeSpan::Seconds(2)));
}

TEST_F(TreeDragDropABC, RefusedDropsChangeNothing)
{
    Show({a});
    const Lines before = Stored();
    struct Case
    {
        const char* what;
        int dragged, target;
        const char* key;
    };
    for (const Case& refused : {Case{"onto itself", a, a, ""},
                                Case{"after its previous sibling", a2, a1, ""},
                                Case{"into its own branch", a, a1, ""},
                                Case{"into its own branch with Shift", a, a2, "shift"}}) {
        ASSERT_TRUE(Drag(At(refused.dragged), At(refused.target), refused.key));
        EXPECT_EQ(Stored(), before) << refused.what;
        EXPECT_EQ(Shown(), before) << refused.what;
    }
    EXPECT_EQ(Count(), 5);
}

// The data of a drop can arrive well after the button went up, and the
// keys may be up by then too: the drop goes where the last move showed it.
TEST_F(TreeDragDropABC, TheDropTakesTheKeysOfTheLastMoveNotOfTheDataArrival)
{
    Show();
    TarnwickTreeDropTarget& target = Target();
    target.SetDraggedItem(tree->FindItemById(a), 1);
    const wxPoint onB = tree->ScreenToClient(wxPoint(At(b).x, At(b).y));
    const auto holdKey = [](const char* action, const char* key, wxKeyCode code, bool down) {
        ASSERT_EQ(RunCommand(wxString::Format("xdotool %s %s && echo sent", action, key)).Trim(),
                  "sent");
        ASSERT_TRUE(HandleEventsUntil([&] { return wxGetKeyState(code) == down; }))
            << key << (down ? " is not held" : " is still held");
    };
    struct Case
    {
        const char* key;
        wxKeyCode code;
    };
    for (const Case& held : {Case{"shift", WXK_SHIFT}, Case{"ctrl", WXK_CONTROL}}) {
        SCOPED_TRACE(held.key);
        holdKey("keydown", held.key, held.code, true);
        const wxDragResult shown = target.OnDragOver(onB.x, onB.y, wxDragMove);
        holdKey("keyup", held.key, held.code, false);
        ASSERT_TRUE(target.OnDrop(onB.x, onB.y));
        if (held.code == WXK_SHIFT) {
            EXPECT_EQ(target.parent, tree->FindItemById(b)) << "into B, as shown";
            EXPECT_FALSE(target.insertAfter.IsOk());
            EXPECT_EQ(shown, wxDragMove);
        } else {
            EXPECT_EQ(target.insertAfter, tree->FindItemById(b)) << "after B, as shown";
            EXPECT_EQ(shown, wxDragCopy);
            EXPECT_EQ(target.ProposedEffect(wxDragMove), wxDragCopy);
        }
    }
    target.SetDraggedItem(wxTreeItemId(), 0);
}

TEST_F(TreeDragDropABC, NoDragWhileSearchResultsAreShown)
{
    Show();
    frame->isSearchResultsMode = true;
    ASSERT_TRUE(Drag(At(a), At(c), "", Source::None));
    EXPECT_EQ(Stored(), (Lines{"1 A", "  1 A1", "  2 A2", "2 B", "3 C"}));
}

// Text dragged out of another window becomes a new note.
class TreeTextDrop : public TreeDragDropABC
{
protected:
    void SetUp() override
    {
        TreeDragDropABC::SetUp();
        source = new wxFrame(nullptr, wxID_ANY, "text source", wxPoint(500, 60), wxSize(300, 80));
        entry = new wxTextCtrl(source, wxID_ANY, "dropped text");
        // The entry's own drag runs in the main loop and ends after its drop.
        g_signal_connect(entry->GetHandle(), "drag-end", G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer ended) {
                             *static_cast<bool*>(ended) = true;
                         }),
                         &dragEnded);
        source->Show();
    }
    void TearDown() override
    {
        delete source;
        TreeDragDropABC::TearDown();
    }
    // Drags the whole text of the entry to `to`; done once the drag has ended.
    testing::AssertionResult DragText(Point to)
    {
        // Pressed on its selected text at its real size, the entry starts a drag.
        entry->SelectAll();
        if (!HandleEventsUntil([this] {
                long from = 0, till = 0;
                entry->GetSelection(&from, &till);
                return XWindows::ShownAsItSays(*source) && entry->GetClientSize().x > 50 && from == 0 &&
                       till == entry->GetLastPosition();
            }))
            return testing::AssertionFailure() << "the entry is not shown with its text selected";
        const wxPoint p = entry->ClientToScreen(wxPoint(15, entry->GetClientSize().y / 2));
        dragEnded = false;
        testing::AssertionResult result = Drag({p.x, p.y}, to, "", Source::Entry);
        if (result && !HandleEventsUntil([this] { return dragEnded; }, 30))
            return testing::AssertionFailure() << "the drag of the entry's text did not end";
        return result;
    }
    bool dragEnded = false;
    wxFrame* source = nullptr;
    wxTextCtrl* entry = nullptr;
};

TEST_F(TreeTextDrop, DroppedTextBecomesANoteAfterTheTarget)
{
    Show();
    ASSERT_TRUE(DragText(At(b)));
    EXPECT_EQ(Stored(), (Lines{"1 A", "  1 A1", "  2 A2", "2 B", "3 Dropped note", "4 C"}));
    ASSERT_EQ(Count(), 6);
    const wxTreeItemId added = tree->GetSelection();
    EXPECT_EQ(tree->GetItemText(added), "Dropped note");
    EXPECT_EQ(Text(tree->GetItemDataID(added)), "dropped text");

    ASSERT_TRUE(DragText(BelowAllItems()));
    EXPECT_EQ(Shown(), (Lines{"1 A", "  1 A1", "  2 A2", "2 B", "3 Dropped note", "4 C",
                              "5 Dropped note"}));
    EXPECT_EQ(tree->GetItemText(tree->GetLastChild(tree->GetRootItem())), "Dropped note");
    EXPECT_EQ(store->db->ExecuteScalar("SELECT max(folderpos) FROM notes3 WHERE pid=0;"), 5)
        << "appended after every stored sibling, so it sorts last";
}

TEST_F(TreeTextDrop, NoTextDropWhileSearchResultsAreShown)
{
    Show();
    frame->isSearchResultsMode = true;
    ASSERT_TRUE(DragText(At(b)));
    EXPECT_EQ(Count(), 5);
}

// ---------------------------------------------------------------------------
// The branch copy itself (also used by the Move up and Move down commands)

TEST_F(TreeDragDropABC, BranchMoveToTheFirstPlaceKeepsIds)
{
    Show();
    const wxTreeItemId root = tree->GetRootItem();
    const wxTreeItemId moved = tree->CopyBranch(tree->FindItemById(c), root,
                                                tree->FindItemById(c), true);
    ASSERT_TRUE(moved.IsOk());
    EXPECT_EQ(tree->GetItemDataID(moved), c);
    EXPECT_EQ(Stored(), (Lines{"1 C", "2 A", "  1 A1", "  2 A2", "3 B"}));

    tree->CopyBranch(tree->FindItemById(a1), root, tree->FindItemById(b), true);
    tree->CopyBranch(tree->FindItemById(a2), root, tree->FindItemById(b), true);
    EXPECT_FALSE(tree->ItemHasChildren(tree->FindItemById(a))) << "A lost its last child";
    const Lines expected{"1 C", "2 A", "3 B", "4 A2", "5 A1"};
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(Shown(), expected);
    EXPECT_TRUE(store->db->GetAutoCommit());
}

TEST_F(TreeDragDropABC, BranchIsNeverCopiedIntoItself)
{
    Show();
    const Lines before = Stored();
    for (bool move : {false, true})
        EXPECT_FALSE(tree->CopyBranch(tree->FindItemById(a), tree->FindItemById(a1),
                                      wxTreeItemId(), move)
                         .IsOk());
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Shown(), before);
}

TEST_F(TreeDragDropABC, FailedCopyRollsBackAndShowsTheStoredTree)
{
    Show();
    // The tree still shows A2, whose row is gone: its copy must fail.
    store->db->ExecuteUpdate(wxString::Format("DELETE FROM notes3 WHERE id=%d;", a2));
    const wxTreeItemId copy =
        tree->CopyBranch(tree->FindItemById(a), tree->GetRootItem(), tree->FindItemById(c), false);
    EXPECT_FALSE(copy.IsOk());
    const Lines stored{"1 A", "  1 A1", "2 B", "3 C"};
    EXPECT_EQ(Stored(), stored) << "nothing of the copy is stored";
    EXPECT_EQ(Shown(), stored) << "the tree is filled again from the store";
    EXPECT_TRUE(store->db->GetAutoCommit());
    ASSERT_EQ(log.Errors().size(), 1u) << log.AllErrors();
    EXPECT_TRUE(log.Errors()[0].StartsWith("Can't copy item.")) << log.AllErrors();
}
