// The running programs from /proc, their icons from the desktop entries, and
// the button that offers them for the hot-key exclusion list.
#include "Gui/AddApplicationButton.h"
#include "Platform/ForegroundProgram.h"
#include "Platform/Paths.h"
#include "Platform/ProgramIcons.h"
#include "Platform/RunningPrograms.h"
#include "support/ClaimedWindow.h"
#include "support/DialogScript.h"
#include "support/EventWait.h"
#include "support/NamelessXProgram.h"
#include "support/PopupMenus.h"
#include "support/ProgramRun.h"
#include "support/Sleepers.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include <memory>
#include <unistd.h>

namespace
{
// The helper fills a 16x16 image with one colour. Its ASSERT only returns from this helper, so the
// calling test carries on even if saving fails.
void WritePng(const wxString& path, const wxColour& colour)
{
    wxImage image(16, 16);
    image.SetRGB(wxRect(0, 0, 16, 16), colour.Red(), colour.Green(), colour.Blue());
    ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
}

wxColour CentrePixel(const wxBitmap& bitmap)
{
    // Because WritePng fills every pixel, the pixel at (8,8) stands for the whole image's colour.
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(8, 8), image.GetGreen(8, 8), image.GetBlue(8, 8));
}
} // namespace

TEST(RunningPrograms, ListsEachProgramOnceByNameWithItsPathCapitalsFirst)
{
    // Two processes share a name, and one name starts with a capital letter, so both the merging
    // and the ordering get tested.
    Sleepers sleepers({"aa-sleeper", "aa-sleeper", "Zz-sleeper"});
    ASSERT_TRUE(sleepers.Started());
    ASSERT_TRUE(sleepers.GiveWindows());
    const auto programs = Platform::GetAllRunningApplication();
    // The result is keyed by program name, so two running copies must give exactly one entry.
    ASSERT_EQ(programs.count(Sleepers::Name("aa-sleeper")), 1u);
    EXPECT_EQ(programs.at(Sleepers::Name("aa-sleeper")), sleepers.Path("aa-sleeper"));
    EXPECT_EQ(programs.at(Sleepers::Name("Zz-sleeper")), sleepers.Path("Zz-sleeper"));
    auto zz = programs.find(Sleepers::Name("Zz-sleeper"));
    auto aa = programs.find(Sleepers::Name("aa-sleeper"));
    // Zz-sleeper must come before aa-sleeper. In a plain character comparison, upper-case Z (0x5A)
    // sorts before lower-case a (0x61).
    EXPECT_LT(std::distance(programs.begin(), zz), std::distance(programs.begin(), aa));
}

TEST(RunningPrograms, OnlyProgramsWithAWindowThatRunFromAFileAreListed)
{
    Sleepers sleepers({"windowed", "windowless", "deleted"});
    ASSERT_TRUE(sleepers.Started());
    ASSERT_TRUE(sleepers.GiveWindow(0));
    ASSERT_TRUE(sleepers.GiveWindow(2));
    // The file is removed while its process keeps running. The process still exists, but it no
    // longer runs from a file.
    ASSERT_TRUE(wxRemoveFile(sleepers.Path("deleted")));
    const auto programs = Platform::GetAllRunningApplication();
    EXPECT_EQ(programs.count(Sleepers::Name("windowed")), 1u);
    EXPECT_EQ(programs.count(Sleepers::Name("windowless")), 0u) << "no window: no choice";
    EXPECT_EQ(programs.count(Sleepers::Name("deleted")), 0u) << "its file is gone";
    // Whatever else is running, no listed name may start with memfd: or be exactly sleep.
    for (const auto& [name, path] : programs) {
        EXPECT_FALSE(name.StartsWith("memfd:")) << path;
        EXPECT_NE(name, "sleep") << path;
    }
}

// The window manager has taken `window` into its list of windows.
bool ListedByWindowManager(unsigned long window)
{
    // The helper asks the root window for the window manager's client list. Timeout bounds a hung
    // X call, and the id is matched in xprop's hex form, e.g. 62914567 as 0x3c00007.
    return RunCommand("timeout 10 xprop -root _NET_CLIENT_LIST 2>/dev/null")
        .Contains(wxString::Format("0x%lx", window));
}

TEST(RunningPrograms, AWindowThatNamesNoProcessIsOwnedByItsClientsProcess)
{
    NamelessXProgram program("nameless");
    const unsigned long window = program.WaitForWindow();
    ASSERT_NE(window, 0u) << "xmessage showed no window";
    // The window carries no process of its own, so the program path can only come from the X
    // client behind it.
    ASSERT_TRUE(program.NamesNoProcess(window));
    EXPECT_EQ(Platform::ProgramPathOfWindow(window), program.Path());
    std::set<long> pids;
    // Window ownership may settle only after the window appears, so the check is retried until the
    // pid shows up or the patience runs out.
    EXPECT_TRUE(WaitFor([&] { return Platform::ProcessesWithWindows(pids) && pids.count(program.Pid()); },
                        Sleepers::kPatienceMs))
        << "its process counts as one with a window";
    const auto programs = Platform::GetAllRunningApplication();
    ASSERT_EQ(programs.count(program.Name()), 1u) << "offered to the picker";
    EXPECT_EQ(programs.at(program.Name()), program.Path());

    // This test's own window, which names nothing either.
    ClaimedWindow own(0);
    // The test's own window, claimed with pid 0, must resolve to this test's own executable.
    EXPECT_EQ(Platform::ProgramPathOfWindow(own.Id()), Platform::ExecutablePath());
}

// A program run on another machine (over ssh, say) shows its window here: the
// process it names is the other machine's, and the X server's client for it
// is a local forwarder (here this test), neither of them the program.
TEST(RunningPrograms, AWindowFromAnotherMachineIsNoLocalProgram)
{
    Sleepers sleepers({"named-remotely", "local"});
    ASSERT_TRUE(sleepers.Started());
    // The first window names a real local sleeper's pid, but with another host name. The second
    // names no pid at all and the same foreign host.
    ClaimedWindow named(sleepers.runs[0]->Pid(), "elsewhere.invalid");
    ClaimedWindow unnamed(0, "elsewhere.invalid");
    ASSERT_TRUE(sleepers.GiveWindow(1));
    // The window manager must list both windows before they are queried; otherwise an empty answer
    // would prove nothing.
    ASSERT_TRUE(WaitFor([&] { return ListedByWindowManager(named.Id()) && ListedByWindowManager(unnamed.Id()); },
                        Sleepers::kPatienceMs));
    EXPECT_EQ(Platform::ProgramPathOfWindow(named.Id()), "");
    EXPECT_EQ(Platform::ProgramPathOfWindow(unnamed.Id()), "");
    const auto programs = Platform::GetAllRunningApplication();
    EXPECT_EQ(programs.count(Sleepers::Name("named-remotely")), 0u);
    EXPECT_EQ(programs.count(Sleepers::Name("local")), 1u);
    // This test is the X client for the foreign windows, and it still must not be listed as their
    // program.
    EXPECT_EQ(programs.count(wxFileName(Platform::ExecutablePath()).GetFullName()), 0u)
        << "the forwarder is no program of the window";
}

TEST(RunningPrograms, ExecutablePathOfAProcessOrNothing)
{
    EXPECT_EQ(Platform::GetProcessExePath(getpid()), Platform::ExecutablePath());
    // Asking for a process id that has no process gives an empty path.
    EXPECT_EQ(Platform::GetProcessExePath(999999999), "");
}

class ProgramIconsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The caller's XDG_DATA_HOME is saved so that TearDown can put it back for the following
        // tests.
        wxGetEnv("XDG_DATA_HOME", &savedDataHome);
        // Desktop entries written by WriteEntry are looked up under the temporary data folder, not
        // the real user's.
        wxSetEnv("XDG_DATA_HOME", dataHome.Path());
        wxFileName::Mkdir(dataHome / "applications", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    void TearDown() override { wxSetEnv("XDG_DATA_HOME", savedDataHome); }
    void WriteEntry(const wxString& file, const wxString& exec, const wxString& icon)
    {
        // The helper writes a minimal desktop entry. Exec and Icon are taken as given, so Icon may
        // be an absolute PNG path.
        wxFFile(dataHome / "applications/" + file, "w")
            .Write("[Desktop Entry]\nType=Application\nName=X\nExec=" + exec + "\nIcon=" + icon +
                   "\n");
    }

    TempDir dataHome{"datahome"};
    TempDir programs{"programs"};
    wxString savedDataHome;
};

TEST_F(ProgramIconsTest, IconOfTheEntryThatRunsTheProgramElseTheGenericOne)
{
    const wxString red = programs / "red.png";
    WritePng(red, *wxRED);
    const wxString exe = programs / "My Tool";
    wxCopyFile("/bin/true", exe);
    // The Exec line wraps the program in env, quotes a path with a space, and ends with the %F
    // field code. The program must still be found inside it.
    WriteEntry("tool.desktop", "env LANG=C \"" + exe + "\" %F", red);

    const Platform::ProgramIcons icons;
    EXPECT_EQ(icons.EntryIconName(exe), red);
    const wxBitmap icon = icons.Icon(exe, 16);
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetWidth(), 16);
    EXPECT_EQ(CentrePixel(icon), *wxRED);

    const wxString other = programs / "other";
    wxCopyFile("/bin/true", other);
    // No entry runs this copy, so it has no entry icon and the generic one, which is not red, is
    // used.
    EXPECT_EQ(icons.EntryIconName(other), "");
    const wxBitmap generic = icons.Icon(other, 16);
    ASSERT_TRUE(generic.IsOk()) << "the theme's executable icon";
    EXPECT_NE(CentrePixel(generic), *wxRED);
}

TEST_F(ProgramIconsTest, EntryFoundThroughPathAndSymbolicLinks)
{
    const wxString blue = programs / "blue.png";
    WritePng(blue, *wxBLUE);
    wxFileName::Mkdir(programs / "bin", wxS_DIR_DEFAULT, 0);
    const wxString real = programs / "real-tool";
    wxCopyFile("/bin/true", real);
    // The real program gets user read and execute permission only.
    wxFileName(real).SetPermissions(wxPOSIX_USER_READ | wxPOSIX_USER_EXECUTE);
    // bin/tool is a symbolic link to real-tool. The entry names only the bare command, tool, so
    // finding it needs both the PATH lookup and the link.
    ASSERT_EQ(symlink(real.fn_str(), (programs / "bin/tool").fn_str()), 0);
    WriteEntry("tool.desktop", "tool --new-window", blue);
    wxString savedPath;
    wxGetEnv("PATH", &savedPath);
    // PATH is restored right after the icons object is built. The assertion therefore expects the
    // PATH lookup to happen during construction.
    wxSetEnv("PATH", programs / "bin:" + savedPath);
    const Platform::ProgramIcons icons;
    wxSetEnv("PATH", savedPath);
    // The lookup uses the link's target, so the real path must map to the blue icon.
    EXPECT_EQ(icons.EntryIconName(real), blue) << "the running program is the link's target";
}

class AddApplication : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "picker", wxDefaultPosition, wxSize(300, 200));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // The id 10005 given here is the one the event handler checks.
        button = new CAddApplicationButton(frame, 10005, "Add new");
        sizer->Add(button, 0, wxALL, 10);
        frame->SetSizer(sizer);
        // The handler records each path sent. It also checks that the event comes from this button
        // and arrives only after the popup's GTK menu has been hidden.
        frame->Bind(wxEVT_ADD_APPLICATION, [this](wxCommandEvent& event) {
            EXPECT_EQ(event.GetId(), 10005);
            EXPECT_EQ(event.GetEventObject(), button);
            wxMenu* menu = button->GetPopupMenu();
            EXPECT_TRUE(menu && !gtk_widget_get_visible(menu->m_menu))
                << "heard only once the menu has closed";
            added.push_back(event.GetString());
        });
        frame->Show();
        // Clicking needs the button on screen, so SetUp waits until it is shown before any test
        // clicks it.
        ASSERT_TRUE(WaitFor([this] { return button->IsShownOnScreen(); }))
            << "the button was not shown";
    }
    void TearDown() override
    {
        frame->Destroy();
        // Destroyed in idle time: gone before the next test shows its own.
        EXPECT_TRUE(WaitFor([gone = frame] { return !wxTopLevelWindows.Find(gone); }));
    }

    // Clicks the button, runs `inMenu` on the open menu, lets the menu close.
    void ClickAndChoose(const std::function<void(wxMenu&)>& inMenu)
    {
        // The scope operator selects the free helper of the same name, which reports whether the
        // menu opened.
        EXPECT_TRUE(::ClickAndChoose(*button, inMenu)) << "the menu did not open";
    }

    wxFrame* frame = nullptr;
    CAddApplicationButton* button = nullptr;
    std::vector<wxString> added;
};

TEST_F(AddApplication, MenuOffersTheRunningProgramsAndSendsTheChosenPath)
{
    Sleepers sleepers({"aa-sleeper", "aa-sleeper", "Zz-sleeper"});
    ASSERT_TRUE(sleepers.Started());
    ASSERT_TRUE(sleepers.GiveWindows());
    ClickAndChoose([&](wxMenu& menu) {
        const wxMenuItemList& items = menu.GetMenuItems();
        // At least four items are expected: the path chooser, the separator, and the two sleeper
        // programs.
        ASSERT_GE(items.size(), 4u);
        EXPECT_EQ(items[0]->GetItemLabel(), "&Specify path to file");
        EXPECT_TRUE(items[1]->IsSeparator());
        int aa = -1, zz = -1, index = 0;
        for (wxMenuItem* item : items) {
            // Items are recognised by their help string, which holds the program's full path.
            if (item->GetHelp() == sleepers.Path("aa-sleeper")) {
                EXPECT_EQ(aa, -1) << "two instances, one item";
                aa = index;
                EXPECT_EQ(item->GetItemLabelText(), Sleepers::Name("aa-sleeper") + " - " + sleepers.Path("aa-sleeper"));
                EXPECT_TRUE(item->GetBitmap().IsOk()) << "with an icon";
            }
            if (item->GetHelp() == sleepers.Path("Zz-sleeper"))
                zz = index;
            ++index;
        }
        // Both programs must appear below the first two items, that is, after the separator.
        EXPECT_GT(aa, 1);
        EXPECT_GT(zz, 1);
        EXPECT_LT(zz, aa) << "capitals first";
        Activate(ItemWithHelp(menu, sleepers.Path("Zz-sleeper")));
        // Choosing an item sends nothing while the menu is still open; the event follows once it
        // closes.
        EXPECT_TRUE(added.empty()) << "not while the menu is open";
    });
    // Activating the item must produce exactly one event, carrying Zz-sleeper's path.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], sleepers.Path("Zz-sleeper"));
}

TEST_F(AddApplication, SpecifyPathToFileSendsTheChosenFileAndCancelNothing)
{
    TempDir place("picked");
    const wxString program = place / "Game Launcher";
    wxCopyFile("/bin/true", program);
    DialogScript dialogs;
    // The next file chooser that opens answers with this program's path.
    dialogs.ChooseShown(program);
    ClickAndChoose([](wxMenu& menu) { Activate(menu.FindItem(CAddApplicationButton::kSpecifyPathId)); });
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], program);

    // The chooser cancelled, and the menu closed without a choice.
    dialogs.Answer<wxFileDialog>([](wxFileDialog&) { return wxID_CANCEL; });
    // The chooser is cancelled this time, and a final click closes the menu without choosing
    // anything. Neither may send a path, so one path remains in total.
    ClickAndChoose([](wxMenu& menu) { Activate(menu.FindItem(CAddApplicationButton::kSpecifyPathId)); });
    ClickAndChoose([](wxMenu&) {});
    EXPECT_EQ(added.size(), 1u);
}
