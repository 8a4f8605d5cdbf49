// Window geometry memory: fitting to the screen, the settings keys, and real
// windows under the window manager across restarts and maximizing.
#include "Utility/WindowManagerHelper.h"
#include "support/EventWait.h"
#include "support/PausedWindowManager.h"
#include "support/ProgramRun.h"
#include "support/SettingsFixture.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
std::string Describe(const wxRect& r)
{
    return wxString::Format("%d,%d %dx%d", r.x, r.y, r.width, r.height).ToStdString();
}

// A frame that can hide for a while that it is maximized, as GTK may do
// while it reports the maximized size.
class TestFrame : public wxFrame
{
public:
    bool IsMaximized() const override { return !hideMaximized && wxFrame::IsMaximized(); }
    bool hideMaximized = false;
    /// Reported in place of the real geometry while set, as the toolkit
    /// reports its guess for a window it has not laid out yet.
    wxRect guessed;

protected:
    void DoGetPosition(int* x, int* y) const override
    {
        if (guessed.IsEmpty())
            return wxFrame::DoGetPosition(x, y);
        *x = guessed.x;
        *y = guessed.y;
    }
    void DoGetSize(int* width, int* height) const override
    {
        if (guessed.IsEmpty())
            return wxFrame::DoGetSize(width, height);
        *width = guessed.width;
        *height = guessed.height;
    }
};

// A window made the way the main window makes itself: helper first, loaded
// geometry, maximized style when remembered.
struct RememberedWindow
{
    explicit RememberedWindow(wxSize defaultSize = wxSize(700, 550), bool awaitPlacement = true)
    {
        frame = new TestFrame;
        helper = new WindowManagerHelper(frame, "TestDlg");
        position = wxDefaultPosition;
        size = defaultSize;
        helper->Load(position, size);
        frame->PushEventHandler(helper);
        frame->Create(nullptr, wxID_ANY, "geometry", position, size,
                      wxDEFAULT_FRAME_STYLE | (helper->IsMaximized() ? wxMAXIMIZE : 0));
        frame->SetMinSize(wxSize(300, 200));
        // The geometry the window reported last, as its helper saw it.
        frame->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) { reported = frame->GetRect(), e.Skip(); });
        frame->Bind(wxEVT_MOVE, [this](wxMoveEvent& e) { reported = frame->GetRect(), e.Skip(); });
        if (helper->IsMaximized())
            frame->Maximize(true);
        frame->Show();
        // On screen, and put back where it was if the window manager placed
        // it elsewhere.
        if (awaitPlacement) {
            EXPECT_TRUE(WaitFor([this] {
                return XWindows::PlacedByWindowManager(*frame) && !helper->IsAwaitingPlacement();
            })) << "the window was not placed";
        }
    }
    ~RememberedWindow()
    {
        helper->Save();
        // A window destroyed while maximized leaves the toolkit's cached size
        // of the window frame at the borderless maximized one, and the next
        // window of the process would come out a few pixels larger.
        if (frame->IsMaximized()) {
            frame->Maximize(false);
            EXPECT_TRUE(WaitFor(
                [this] { return !frame->IsMaximized() && RestsAt(helper->GetNormalRect()); }))
                << "the window did not come back to its normal size";
        }
        frame->PopEventHandler(true);
        frame->Destroy();
        // Deleted in idle time, before the next window of the test is made.
        EXPECT_TRUE(WaitFor([this] { return wxTopLevelWindows.Find(frame) == nullptr; }))
            << "the window was not deleted";
    }
    bool NormalRectIs(const wxRect& r) const { return helper->GetNormalRect() == r; }
    /// The window is at `r` as the window manager shows it, and said so last.
    bool RestsAt(const wxRect& r) const
    {
        return reported == r && frame->GetRect() == r && XWindows::ShownAsItSays(*frame);
    }

    TestFrame* frame;
    WindowManagerHelper* helper;
    wxPoint position;
    wxSize size;
    wxRect reported;
};

class WindowGeometry : public SettingsFixture
{
protected:
    void Store(long x, long y, long w, long h, bool maximized)
    {
        Settings().Write("/Layout/TestDlg/PosX", x);
        Settings().Write("/Layout/TestDlg/PosY", y);
        Settings().Write("/Layout/TestDlg/SizeW", w);
        Settings().Write("/Layout/TestDlg/SizeH", h);
        Settings().Write("/Layout/TestDlg/IsMaximized", maximized);
    }
    long Stored(const char* key) { return Settings().ReadLong(wxString("/Layout/TestDlg/") + key, -9999); }
    bool StoredMaximized() { return Settings().ReadBool("/Layout/TestDlg/IsMaximized", false); }
};
} // namespace

TEST(WindowGeometryFit, KeepsTheWindowReachable)
{
    struct Case
    {
        wxPoint pos;
        wxSize size;
        wxPoint fittedPos;
        wxSize fittedSize;
    };
    const wxSize screen(1920, 1080);
    const Case cases[] = {
        {{-1, -1}, {700, 550}, {-1, 0}, {700, 550}}, // first start
        {{100, 100}, {3000, 550}, {100, 100}, {1920, 550}},
        {{-5000, 100}, {700, 550}, {-500, 100}, {700, 550}},
        {{5000, 100}, {700, 550}, {1820, 100}, {700, 550}},
        {{100, 5000}, {700, 550}, {100, 980}, {700, 550}},
        {{100, -20}, {700, 550}, {100, 0}, {700, 550}},
        {{-5000, -5000}, {5000, 5000}, {-1720, 0}, {1920, 1080}},
        {{300, 200}, {800, 600}, {300, 200}, {800, 600}},
    };
    for (const Case& c : cases) {
        wxPoint pos = c.pos;
        wxSize size = c.size;
        WindowManagerHelper::FitToScreen(pos, size, screen);
        EXPECT_EQ(pos, c.fittedPos) << c.pos.x << "," << c.pos.y;
        EXPECT_EQ(size, c.fittedSize) << c.size.x << "x" << c.size.y;
    }
    wxPoint pos(-5000, 5000);
    wxSize size(3000, 3000);
    WindowManagerHelper::FitToScreen(pos, size, wxSize(0, 1080));
    EXPECT_EQ(pos, wxPoint(-5000, 5000)) << "no screen size: no fitting";
    EXPECT_EQ(size, wxSize(3000, 3000));
}

TEST_F(WindowGeometry, LoadReadsAndFitsTheStoredValues)
{
    WindowManagerHelper helper(nullptr, "TestDlg");
    wxPoint pos;
    wxSize size(700, 550);
    helper.Load(pos, size);
    EXPECT_EQ(pos, wxDefaultPosition) << "first start";
    EXPECT_EQ(size, wxSize(700, 550));
    EXPECT_FALSE(helper.IsMaximized());

    // Xvfb's screen is 1280 x 1024.
    Store(5000, -20, 3000, 600, true);
    size = wxSize(700, 550);
    helper.Load(pos, size);
    EXPECT_EQ(pos, wxPoint(1180, 0));
    EXPECT_EQ(size, wxSize(1280, 600));
    EXPECT_TRUE(helper.IsMaximized());
    EXPECT_EQ(helper.GetNormalRect(), wxRect(1180, 0, 1280, 600));
}

TEST_F(WindowGeometry, SaveWritesTheKeysToTheFile)
{
    Store(10, 20, 640, 480, false);
    WindowManagerHelper helper(nullptr, "TestDlg");
    wxPoint pos;
    wxSize size(700, 550);
    helper.Load(pos, size);
    Settings().DeleteAll();
    helper.Save();
    // A second store on the same file sees what the flush wrote.
    wxFileConfig onDisk("Tarnwick", "HollisVantree", settingsDir / "tarnwick3.cfg", wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(onDisk.ReadLong("/Layout/TestDlg/PosX", -1), 10);
    EXPECT_EQ(onDisk.ReadLong("/Layout/TestDlg/PosY", -1), 20);
    EXPECT_EQ(onDisk.ReadLong("/Layout/TestDlg/SizeW", -1), 640);
    EXPECT_EQ(onDisk.ReadLong("/Layout/TestDlg/SizeH", -1), 480);
    EXPECT_FALSE(onDisk.ReadBool("/Layout/TestDlg/IsMaximized", true));
}

TEST_F(WindowGeometry, SizeAndPositionComeBackAfterARestart)
{
    // The window manager places the first window of a process as it likes.
    Store(250, 180, 600, 450, false);
    const wxRect moved(320, 140, 560, 420);
    {
        RememberedWindow window;
        ASSERT_TRUE(WaitFor([&] { return window.RestsAt(wxRect(250, 180, 600, 450)); }))
            << "on screen: " << Describe(window.frame->GetRect());
        window.frame->SetSize(moved);
        ASSERT_TRUE(WaitFor([&] { return window.NormalRectIs(moved); }));
    }
    EXPECT_EQ(Stored("PosX"), 320);
    EXPECT_EQ(Stored("PosY"), 140);
    EXPECT_EQ(Stored("SizeW"), 560);
    EXPECT_EQ(Stored("SizeH"), 420);
    EXPECT_FALSE(StoredMaximized());

    RememberedWindow again;
    EXPECT_EQ(again.position, moved.GetPosition());
    EXPECT_EQ(again.size, moved.GetSize());
    EXPECT_TRUE(WaitFor([&] { return again.RestsAt(moved); }))
        << "on screen: " << Describe(again.frame->GetRect());
}

// A busy window manager may answer so late that the toolkit shows a new window
// before it knows the frame around it (the first window of a process, as under
// CTest, has no frame size of an earlier one to go by): the window must still
// get its stored size, frame included, and keep it.
TEST_F(WindowGeometry, AWindowFramedLateByTheWindowManagerGetsItsStoredGeometry)
{
    const wxRect stored(250, 180, 600, 450);
    Store(stored.x, stored.y, stored.width, stored.height, false);
    PausedWindowManager windowManager;
    ASSERT_TRUE(windowManager.IsPaused()) << "the window manager of the test's own display";
    RememberedWindow window(wxSize(700, 550), false);
    // The toolkit gives up waiting for the window manager and shows the window.
    const bool shown = WaitFor([&] { return gtk_widget_get_visible(window.frame->GetHandle()); }, 20000);
    windowManager.Resume();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(WaitFor([&] { return window.RestsAt(stored); }, 20000))
        << "on screen: " << Describe(window.frame->GetRect());
    window.helper->Save();
    EXPECT_EQ(Stored("PosX"), stored.x);
    EXPECT_EQ(Stored("PosY"), stored.y);
    EXPECT_EQ(Stored("SizeW"), stored.width);
    EXPECT_EQ(Stored("SizeH"), stored.height);
}

TEST_F(WindowGeometry, MaximizingKeepsTheNormalGeometry)
{
    Store(220, 160, 640, 480, false);
    RememberedWindow window;
    const wxRect normal(220, 160, 640, 480);
    // Taken as the normal geometry before the maximize: what a maximize
    // leaves pending is never taken.
    ASSERT_TRUE(WaitFor([&] { return window.RestsAt(normal) && window.NormalRectIs(normal); }))
        << "on screen: " << Describe(window.frame->GetRect())
        << " taken: " << Describe(window.helper->GetNormalRect());

    window.frame->Maximize(true);
    ASSERT_TRUE(WaitFor([&] { return window.frame->IsMaximized() && window.helper->IsMaximized(); }));
    // Saving takes any geometry reported but not yet taken: the maximized
    // size must not be.
    window.helper->Save();
    EXPECT_EQ(window.helper->GetNormalRect(), normal);
    EXPECT_TRUE(StoredMaximized());
    EXPECT_EQ(Stored("SizeW"), 640);
    EXPECT_EQ(Stored("PosY"), 160);

    window.frame->Maximize(false);
    EXPECT_TRUE(WaitFor([&] {
        return !window.frame->IsMaximized() && !window.helper->IsMaximized() &&
               window.RestsAt(normal);
    })) << Describe(window.frame->GetRect()) << " taken: " << Describe(window.helper->GetNormalRect());
    window.helper->Save();
    EXPECT_FALSE(StoredMaximized());
    EXPECT_EQ(Stored("SizeW"), 640);
}

TEST_F(WindowGeometry, MaximizedStateComesBackAndUnmaximizeGivesTheNormalSize)
{
    Store(230, 170, 620, 440, true);
    RememberedWindow window;
    EXPECT_TRUE(WaitFor([&] { return window.frame->IsMaximized() && window.frame->GetSize().x > 620; }))
        << Describe(window.frame->GetRect());

    window.frame->Maximize(false);
    const wxRect normal(230, 170, 620, 440);
    EXPECT_TRUE(WaitFor([&] { return !window.frame->IsMaximized() && window.RestsAt(normal); }))
        << Describe(window.frame->GetRect());
    // The sizes the window passes through on its way back are taken a
    // moment after each (saving takes the last at once): the last one is
    // the normal size.
    window.helper->Save();
    EXPECT_EQ(window.helper->GetNormalRect(), normal) << Describe(window.helper->GetNormalRect());
}

TEST_F(WindowGeometry, SizeReportedBeforeTheMaximizedStateIsNotTaken)
{
    Store(240, 150, 600, 400, false);
    RememberedWindow window;
    const wxRect normal(240, 150, 600, 400);
    ASSERT_TRUE(WaitFor([&] { return window.RestsAt(normal) && window.NormalRectIs(normal); }))
        << Describe(window.frame->GetRect()) << " taken: " << Describe(window.helper->GetNormalRect());

    // The window grows to the maximized size while still saying it is not maximized...
    window.frame->hideMaximized = true;
    window.frame->Maximize(true);
    ASSERT_TRUE(WaitFor([&] { return window.frame->GetSize().x > 600; }));
    // ...and says so right afterwards.
    window.frame->hideMaximized = false;
    wxSizeEvent late(window.frame->GetSize(), window.frame->GetId());
    window.frame->GetEventHandler()->ProcessEvent(late);
    window.helper->Save(); // takes what was reported and not yet taken
    EXPECT_TRUE(window.helper->IsMaximized());
    EXPECT_EQ(window.helper->GetNormalRect(), normal);
}

TEST_F(WindowGeometry, MovingAMinimizedWindowKeepsThePosition)
{
    Store(260, 190, 500, 400, false);
    RememberedWindow window;
    ASSERT_TRUE(WaitFor([&] { return window.RestsAt(wxRect(260, 190, 500, 400)); }))
        << Describe(window.frame->GetRect());
    window.frame->Iconize(true);
    ASSERT_TRUE(WaitFor([&] { return window.frame->IsIconized(); }));
    int moves = 0;
    window.frame->Bind(wxEVT_MOVE, [&](wxMoveEvent& event) {
        ++moves;
        event.Skip();
    });
    window.frame->Move(40, 30);
    ASSERT_TRUE(WaitFor([&] { return moves > 0; })) << "the move was reported";
    window.helper->Save();
    EXPECT_EQ(Stored("PosX"), 260);
    EXPECT_EQ(Stored("PosY"), 190);
}

// A window that goes in its first moment may have reported the toolkit's
// guess of a window not laid out yet (2x1 at 0,0 was seen): that is no
// geometry to keep, and the next start would open at the minimum size.
TEST_F(WindowGeometry, AGeometrySmallerThanTheMinimumIsNeverKept)
{
    const wxRect stored(250, 180, 600, 450);
    Store(stored.x, stored.y, stored.width, stored.height, false);
    {
        RememberedWindow window;
        ASSERT_TRUE(WaitFor([&] { return window.RestsAt(stored); }))
            << "on screen: " << Describe(window.frame->GetRect());
        window.frame->guessed = wxRect(0, 0, 2, 1);
        wxSizeEvent size(window.frame->GetSize(), window.frame->GetId());
        window.frame->ProcessWindowEvent(size);
        window.frame->guessed = wxRect();
        window.frame->Show(false); // gone at once: nothing more is measured
    }
    EXPECT_EQ(Stored("PosX"), stored.x);
    EXPECT_EQ(Stored("PosY"), stored.y);
    EXPECT_EQ(Stored("SizeW"), stored.width);
    EXPECT_EQ(Stored("SizeH"), stored.height);
}
