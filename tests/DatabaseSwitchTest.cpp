// Switching the main window to another database through the chooser and the
// recent-databases submenu, and locking it.
#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "DatabaseFixture.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>

// SwitchTo drives ID_SWITCH_DATABASE through a scripted chooser. It records whether
// isModalDialogShown was set while the chooser was open, and which folder it offered.
class DatabaseSwitch : public DatabaseFixture
{
protected:
    /// Answers the file dialog with `path`, noting whether the modal-dialog
    /// guard was set while it was open.
    /// Runs the switch command; the database chooser answers `path`.
    void SwitchTo(const wxString& path)
    {
        DialogScript dialogs;
        dialogs.Choose(path);
        Command(ID_SWITCH_DATABASE);
        EXPECT_EQ(dialogs.Last().kind, "file") << "the database chooser";
        // The chooser must run under the modal guard; this value is checked after the guard has
        // been cleared again.
        guardWhileChoosing = dialogs.Last().modalFlag;
        folderOffered = dialogs.Last().folder;
    }
    wxString Title() const { return frame->GetTitle(); }
    wxString StoredDbPath() { return Settings().Read("/Options/DBPath", wxString()); }

    bool guardWhileChoosing = false;
    wxString folderOffered;
    TempDir other{"other"};
};

TEST_F(DatabaseSwitch, ChooserSwitchesUnderTheModalGuardAndRecordsThePreviousDatabase)
{
    OpenFrame();
    SwitchMenu();
    // A name without an extension gets ".db": "work" becomes work.db, made new with its first
    // note. The database left behind becomes the only recent entry and the only path in the menu.
    SwitchTo(other / "work");

    EXPECT_TRUE(guardWhileChoosing);
    EXPECT_FALSE(frame->isModalDialogShown);
    EXPECT_EQ(folderOffered, dataDir.Path());
    const wxString work = other / "work.db";
    EXPECT_EQ(wxGetApp().dbPath, work);
    EXPECT_TRUE(wxFileExists(work)) << "a new database";
    EXPECT_TRUE(Title().EndsWith(" - work.db")) << Title();
    EXPECT_EQ(StoredDbPath(), work);
    EXPECT_FALSE(Settings().HasEntry("/Options/PortableDBPath"));
    EXPECT_EQ(Recent(), dbPath + "DBS-SEPARATOR;");
    EXPECT_EQ(MenuLabels(), (std::vector<wxString>{"S&witch Database...", "-", dbPath}));
    EXPECT_EQ(frame->treeCtrl->GetCount(), 1u) << "the new database's first note";
    EXPECT_TRUE(frame->textCtrl->IsEnabled());

    // The open database chosen again: nothing happens.
    SwitchTo(work);
    // Choosing the database already open changes nothing, so the recent list is not touched.
    EXPECT_EQ(Recent(), dbPath + "DBS-SEPARATOR;");
}

TEST_F(DatabaseSwitch, RecentMenuSwitchesAndKeepsFivePreviousDatabases)
{
    const wxString a = dbPath, b = other / "b.db", c = other / "c.db";
    OpenFrame();
    SwitchMenu();
    frame->SwitchDatabase(b);
    frame->SwitchDatabase(c);
    EXPECT_EQ(Recent(), b + "DBS-SEPARATOR;" + a + "DBS-SEPARATOR;");

    // From C back to A through the submenu's second path.
    EXPECT_EQ(MenuLabels()[3], a);
    // Recent paths follow the item and separator: after A, B, C the labels are [chooser, -, B, A],
    // so FIRST + 1 is A. A leaves the list once open, and C goes in front: C, B.
    Command(ID_RECENT_DATABASE_FIRST + 1);
    EXPECT_EQ(wxGetApp().dbPath, a);
    EXPECT_TRUE(Title().EndsWith(" - notes2.db")) << Title();
    EXPECT_EQ(Recent(), c + "DBS-SEPARATOR;" + b + "DBS-SEPARATOR;");

    // Switches to n1 … n6 push each previous database in front and drop the oldest beyond five.
    // After n4 B goes, after n5 C, after n6 A, leaving n5 … n1 and five separators.
    for (int i = 1; i <= 6; ++i)
        frame->SwitchDatabase(other / wxString::Format("n%d.db", i));
    const std::vector<wxString> labels = MenuLabels();
    EXPECT_EQ(labels, (std::vector<wxString>{"S&witch Database...", "-", other / "n5.db",
                                             other / "n4.db", other / "n3.db", other / "n2.db",
                                             other / "n1.db"}));
    EXPECT_EQ(Recent().Freq(';'), 5u);
}

TEST_F(DatabaseSwitch, PortableModeStoresThePortablePath)
{
    // In portable mode the switch writes /Options/PortableDBPath instead of /Options/DBPath.
    wxGetApp().isPortableMode = true;
    OpenFrame();
    frame->SwitchDatabase(other / "p.db");
    EXPECT_EQ(Settings().Read("/Options/PortableDBPath", wxString()), other / "p.db");
    EXPECT_FALSE(Settings().HasEntry("/Options/DBPath"));
}

TEST_F(DatabaseSwitch, MenuShowsPathsLiterally)
{
    const wxString odd = other / "Tom & Jerry";
    ASSERT_TRUE(wxMkdir(odd));
    OpenFrame();
    SwitchMenu();
    // Switching back to dbPath puts the odd path first in the menu.
    frame->SwitchDatabase(odd + "/x.db");
    frame->SwitchDatabase(dbPath);
    const wxMenuItem* item = switchMenu->FindItem(ID_RECENT_DATABASE_FIRST);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetItemLabelText(), odd + "/x.db");
    // The "&" is doubled so that the label shows it instead of taking it as a mnemonic; the label
    // text is still the literal path.
    EXPECT_EQ(item->GetItemLabel(), other / "Tom && Jerry/x.db");
}

TEST_F(DatabaseSwitch, LockReopensAPlainDatabaseAtOnce)
{
    OpenFrame();
    // The note is added after the frame loaded the tree. A plain lock reopens the file at once
    // with no prompt, so the note shows up.
    const int added = AddNote("added meanwhile", "text");
    Command(ID_LOCK_DATABASE);
    EXPECT_FALSE(frame->IsPasswordPromptPending());
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(frame->treeCtrl->FindItemById(added).IsOk()) << "read again from the file";
}

TEST_F(DatabaseSwitch, LockAsksForThePasswordOfAnEncryptedDatabaseAgain)
{
    const wxString secret = other / "secret.db";
    ASSERT_GT(MakeEncrypted(secret, "pass word"), 0);
    OpenFrame();
    // A menu bar of the test's own, so that the Lock item's enabled state can be read. It is off
    // for a plain database.
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    file->Append(ID_LOCK_DATABASE, "&Lock Database");
    bar->Append(file, "&File");
    frame->SetMenuBar(bar);
    Command(ID_LOCK_DATABASE);
    EXPECT_FALSE(bar->IsEnabled(ID_LOCK_DATABASE)) << "a plain database";

    frame->SwitchDatabase(secret);
    ASSERT_TRUE(PromptShown());
    TypePassword("pass word");
    ASSERT_TRUE(Click(Prompt(), wxID_OK));
    ASSERT_TRUE(WaitFor([&] { return frame->IsShown(); }));
    EXPECT_TRUE(bar->IsEnabled(ID_LOCK_DATABASE));
    // The tree holds the first note and the one MakeEncrypted added.
    EXPECT_EQ(frame->treeCtrl->GetCount(), 2u);
    Type("typed before the lock");

    // Locking an encrypted database saves and closes it, then hides the frame behind the prompt
    // with the tree and editor emptied. Opening the file directly shows the typed text stored in
    // note 1.
    Command(ID_LOCK_DATABASE);
    EXPECT_FALSE(frame->IsShown());
    EXPECT_EQ(frame->treeCtrl->GetCount(), 0u);
    EXPECT_EQ(frame->textCtrl->GetValue(), "");
    EXPECT_FALSE(frame->textCtrl->IsEnabled());
    EXPECT_TRUE(PromptShown());
    MyDataProvider store;
    ASSERT_TRUE(store.Open(secret, "pass word", false));
    wxString text;
    int pos = 0;
    store.LoadNote(1, text, pos);
    EXPECT_TRUE(text.Contains("typed before the lock")) << "saved before the close";
}
