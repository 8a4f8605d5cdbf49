// The program in Russian: every menu, toolbar tip, options page, dialog and
// wizard page it shows is read, and no English may be left in them. The
// catalogs' own check sees only the texts that go through them; this sees
// what the user sees, the toolkit's texts included.
#include "Gui/AddApplicationButton.h"
#include "Gui/ExportDatabaseWizard.h"
#include "Gui/PasswordDlg.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "Options/OPApplicationFilter.h"
#include "Options/OptionsDlg.h"
#include "Platform/ClipboardListener.h"
#include "Utility/LocalizationHelper.h"
#include "Utility/TrayIcon.h"
#include "Core/MyDataProvider.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/OptionsDialogFixture.h"
#include "support/PopupMenus.h"
#include "support/RestoreAnswer.h"
#include "support/ShownTexts.h"
#include "support/TempDir.h"
#include "support/UiScript.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/ffile.h>
#include <wx/fdrepdlg.h>
#include <wx/filename.h>
#include <wx/fontenum.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <regex>
#include <vector>

namespace
{
// Latin words that belong in a Russian text, each for its reason.
const struct
{
    const char* word;
    const char* reason;
} kAllowedWords[] = {
    {"Tarnwick", "the program's name"},
    {"Facebook", "the social network's name; its menu item reads the same in every language"},
    {"HollisVantree", "the maker's name, in the about box's copyright line"},
    {"Ledgerly", "the name of a program of the maker's that the about box recommends"},
    {"Quillfast", "the name of the other program the about box may recommend"},
};

// What is no word of a language, however Latin its letters: the date macros
// and the web search's {SelectedText}, printf placeholders, web addresses,
// paths and file names, and key names as the keys are labelled (also in a
// combination such as Ctrl+F or SHIFT+TAB; a tooltip's key hint such as
// "Ctrl+arrow" is appended untranslated, as the menus' accelerators are).
const std::wregex& NoWords()
{
    static const std::wregex pattern(
        L"%ExTime\\([^)]*\\)%|\\{[A-Za-z]+\\}|%[-+ #0]*[0-9]*(\\.[0-9]+)?[a-zA-Z]"
        L"|[a-z]+://\\S*|\\S*/\\S*|\\S*\\.[A-Za-z0-9]{1,5}\\b"
        L"|\\b(?:(?:ctrl|alt|shift|win)\\s*\\+\\s*)+\\w+"
        L"|\\b(?:ctrl|alt|shift|win|tab|esc|del|f[0-9]{1,2})\\b",
        std::regex::icase);
    return pattern;
}

bool IsLatinLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

/// Blanks each whole occurrence of `data` in `text` (not inside a longer word).
void BlankData(std::wstring& text, const std::wstring& data)
{
    for (size_t at = text.find(data); !data.empty() && at != std::wstring::npos;
         at = text.find(data, at + 1)) {
        const size_t end = at + data.size();
        if ((at == 0 || !IsLatinLetter(text[at - 1])) &&
            (end == text.size() || !IsLatinLetter(text[end])))
            text.replace(at, data.size(), data.size(), L' ');
    }
}

/// The English words of `text`: runs of two or more Latin letters that are
/// neither allowed names nor part of `data`, the user's own texts (snippet
/// names, font names, dates the C library wrote) shown whole.
std::vector<wxString> EnglishWords(const wxString& text, std::vector<wxString> data)
{
    // A text wrapped to its width has line breaks where it had spaces.
    std::wstring rest = text.ToStdWstring();
    std::replace(rest.begin(), rest.end(), L'\n', L' ');
    // The longest first: "Date" is a part of "Date and time".
    std::sort(data.begin(), data.end(),
              [](const wxString& a, const wxString& b) { return a.length() > b.length(); });
    for (const wxString& item : data)
        BlankData(rest, item.ToStdWstring());
    rest = std::regex_replace(rest, NoWords(), L" ");
    std::vector<wxString> words;
    static const std::wregex word(L"[A-Za-z]{2,}");
    for (std::wsregex_iterator it(rest.begin(), rest.end(), word), end; it != end; ++it) {
        const wxString found(it->str());
        bool allowed = false;
        for (const auto& entry : kAllowedWords)
            allowed = allowed || found == entry.word;
        if (!allowed)
            words.push_back(found);
    }
    return words;
}

class RussianTexts : public OptionsDialogFixture
{
protected:
    static constexpr const char* kBackup = "notes2 backup 2016-04-21 10-00.db";

    void SetUp() override
    {
        // As OptionsDialogFixture, with the language chosen before the
        // window builds its menus.
        MainFrameFixture::SetUp();
        MyApp& app = wxGetApp();
        savedAppDir = app.appDir;
        app.appDir = TARNWICK_BUILD_DIR "/";
        Settings().Write("/Options/Localization/LanguageStr", "ru");
        language = std::make_unique<CLocalizationHelper>();
        app.CopyDefaultInsertCfg(); // as a first start does
        AddNote(wxString::FromUTF8("Вторая"), wxString::FromUTF8("текст"));
        // A backup to list in the restore dialog, by its file's name.
        wxFileName::Mkdir(dataDir / "backup", wxS_DIR_DEFAULT);
        wxFFile(dataDir / (wxString("backup/") + kBackup), "w").Write("x");
        data.push_back(kBackup);
        dialogs.LetThrough<COptionsDlg>();
        OpenFrame();
        SelectNote(1);
        UserData();
    }
    void TearDown() override
    {
        OptionsDialogFixture::TearDown();
        language.reset();
        wxGetApp().appDir = savedAppDir;
    }

    /// Fails for every text that holds English; `least` texts at least must
    /// have been seen, so that a walk that found nothing cannot pass.
    void ExpectRussian(size_t least)
    {
        EXPECT_GE(texts.All().size(), least) << texts.Listing();
        for (const ShownTexts::Text& shown : texts.All()) {
            const std::vector<wxString> words = EnglishWords(shown.text, data);
            if (words.empty())
                continue;
            wxString list;
            for (const wxString& w : words)
                list << (list.empty() ? "" : ", ") << w;
            ADD_FAILURE() << shown.where << ": \"" << shown.text << "\" (" << list << ")";
        }
    }

    void Command(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(frame);
        frame->ProcessWindowEvent(command);
    }

    /// Runs `id`, whose modal dialog is read while it shows, then closed.
    void ReadDialogOf(int id, const wxString& where)
    {
        dialogs.Drive<wxDialog>([this, where](wxDialog& dialog) {
            EXPECT_TRUE(WaitUntilIdle());
            texts.Window(where, dialog);
            dialog.EndModal(wxID_CANCEL);
        });
        Command(id);
        EXPECT_EQ(dialogs.Pending(), 0u) << where << " was not shown";
        EXPECT_TRUE(WaitUntilIdle());
    }

    /// Runs `id`, which opens a window beside the main one; reads and closes it.
    template <class T> void ReadWindowOf(int id, const wxString& where)
    {
        Command(id);
        T* found = nullptr;
        EXPECT_TRUE(WaitFor([&] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* shown = dynamic_cast<T*>(window);
                    shown && shown->IsShown() && !shown->IsBeingDeleted())
                    found = shown;
            return found != nullptr;
        })) << where << " was not shown";
        if (!found)
            return;
        EXPECT_TRUE(WaitUntilIdle());
        texts.Window(where, *found);
        found->Close();
        EXPECT_TRUE(WaitUntilIdle());
    }

    std::unique_ptr<CLocalizationHelper> language;
    wxString savedAppDir;
    ShownTexts texts;
    /// The user's texts that the program shows as they are.
    std::vector<wxString> data;

private:
    void UserData()
    {
        // The snippet file is the user's: its entries' names are shown as written.
        wxString snippets;
        wxFFile(wxGetApp().dataDir + "insert.cfg").ReadAll(&snippets, wxConvUTF8);
        for (const wxString& line : wxStringTokenize(snippets, "\r\n"))
            if (line.StartsWith("Name="))
                data.push_back(line.Mid(5));
        // The fonts installed, by their names.
        for (const wxString& face : wxFontEnumerator::GetFacenames())
            data.push_back(face);
        // The about box's release date, whose month the C library names in
        // the system's locale: the test machine has only the C locale.
        data.push_back(wxDateTime(21, wxDateTime::Apr, 2016).Format("%B %d, %Y"));
    }
};
} // namespace

TEST(RussianTextsFinder, TellsEnglishFromNamesKeysFilesAndUserData)
{
    const std::vector<wxString> data = {"Date", "Date and time", "Nimbus Roman", "Sans"};
    const struct
    {
        const char* text;
        std::vector<wxString> english;
    } cases[] = {
        {"Find...", {"Find"}},
        {"Available backups", {"Available", "backups"}},
        {"10; Sans; Normal; Обычный; Not Подчёркнутый; Swiss", {"Normal", "Not", "Swiss"}},
        {"Nimbus Roman; Roman", {"Roman"}},
        {"Date", {}},
        {"Date and time", {}},
        {"Find... Open", {"Find", "Open"}},
        {"Переместить вниз (Ctrl+arrow)", {}},
        {"Открыть окно Tarnwick:", {}},
        {"клавиша TAB, SHIFT+TAB, CTRL+I, Win + ", {}},
        {"/tmp/a-b/notes2.db", {}},
        {"Новая заметка %ExTime(#c)%, %s из %d", {}},
        {"https://duckduckgo.com/?ia=web#q={SelectedText}", {}},
        {"Набор файлов .txt", {}},
        {"каждые X дней", {}},
        {"URL для поиска", {"URL"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnglishWords(wxString::FromUTF8(c.text), data), c.english) << c.text;
}

TEST_F(RussianTexts, MenusToolbarAndMainWindow)
{
    texts.MenuBar("menu bar", *frame->GetMenuBar());
    texts.Menu("tree menu", *frame->treePopupMenu);
    ASSERT_TRUE(frame->trayIcon) << "no tray icon";
    const std::unique_ptr<wxMenu> tray(frame->trayIcon->CreatePopupMenu());
    texts.Menu("tray menu", *tray);
    // The toolbar's tips, the search panel and the panes' captions.
    texts.Window("main window", *frame);
    wxAuiPaneInfoArray& panes = frame->auiManager.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
        texts.Add("pane", panes[i].caption);
    ExpectRussian(80);
}

TEST_F(RussianTexts, EveryOptionsPage)
{
    ASSERT_TRUE(RunOptions(
        wxID_PREFERENCES,
        [this](COptionsDlg& dialog) {
            texts.Add("options", dialog.GetTitle());
            wxTreeCtrl& tree = *dialog.pageTree;
            wxTreeItemIdValue cookie;
            for (wxTreeItemId item = tree.GetFirstChild(tree.GetRootItem(), cookie); item.IsOk();
                 item = tree.GetNextChild(tree.GetRootItem(), cookie)) {
                const wxString label = tree.GetItemText(item);
                ShowPage(dialog, label);
                texts.Add("options / page tree", label);
                texts.Add("options / header", dialog.headerText->GetLabel());
                auto* data = dynamic_cast<COptionsDlg::wxOPTreeItemData*>(tree.GetItemData(item));
                ASSERT_TRUE(data);
                texts.Window("options / " + label, *data->page);
            }
            for (int id : {wxID_OK, wxID_CANCEL})
                texts.Window("options", *dialog.FindWindow(id));
            // The menu of the applications filter's Add button; below its
            // separator it lists the programs running, by their names.
            auto* add = dynamic_cast<CAddApplicationButton*>(
                dialog.pApplicationFilter->FindWindow(COPApplicationFilter::ID_ADD));
            ASSERT_TRUE(add);
            EXPECT_TRUE(ClickAndChoose(*add, [this](wxMenu& menu) {
                for (const wxMenuItem* item : menu.GetMenuItems()) {
                    if (item->IsSeparator())
                        break;
                    texts.Add("add application menu", item->GetItemLabelText());
                }
            }));
        },
        wxID_CANCEL));
    ExpectRussian(150);
}

TEST_F(RussianTexts, EveryDialog)
{
    ReadDialogOf(ID_NEW_NOTE, "new note");
    ReadDialogOf(ID_SORT_NOTES, "sort");
    ReadDialogOf(ID_SET_PASSWORD, "set password");
    ReadDialogOf(ID_RESTORE, "restore");
    if (Platform::ClipboardListener::IsAvailable())
        ReadDialogOf(ID_CAPTURE_CLIPBOARD, "capture clipboard");
    ReadDialogOf(wxID_ABOUT, "about");
    ReadWindowOf<wxFindReplaceDialog>(wxID_FIND, "find");
    ReadWindowOf<wxFindReplaceDialog>(wxID_REPLACE, "replace");
    ReadWindowOf<wxPreviewFrame>(wxID_PREVIEW, "print preview");
    {
        PasswordDlg prompt(frame, wxID_ANY, wxTheApp->GetAppDisplayName(), wxDefaultPosition,
                           wxDefaultSize, wxCAPTION | wxTAB_TRAVERSAL);
        texts.Window("password prompt", prompt);
    }
    ExpectRussian(100);
}

// Both kinds of export, every page, the result page before and after the
// export ran.
TEST_F(RussianTexts, EveryPageOfTheExportWizard)
{
    TempDir out("export");
    dialogs.LetThrough<ExportDatabaseWizard>();
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single ? "single file" : "set of files");
        const wxString kind = single ? "export to a file" : "export to files";
        auto wizard = [] { return FindShownWindow<ExportDatabaseWizard>(); };
        auto on = [wizard](auto page) {
            ExportDatabaseWizard* shown = wizard();
            return shown && shown->GetCurrentPage() == page(*shown);
        };
        auto next = [wizard] { ClickButton(FindButton(wizard(), wxID_FORWARD)); };
        UiScript script;
        script
            .Then("the kind", [&] { return on([](auto& w) { return w.typePage; }); },
                  [&] {
                      texts.Window(kind + " / kind", *wizard());
                      WPType& page = *wizard()->typePage;
                      (single ? page.singleFileRadio : page.setOfFilesRadio)->SetValue(true);
                      next();
                  })
            .Then("the destination", [&] { return on([](auto& w) { return w.pathPage; }); },
                  [&] {
                      texts.Window(kind + " / destination", *wizard());
                      const wxString folder = out.Path() + (single ? "/file" : "/files");
                      wxFileName::Mkdir(folder, wxS_DIR_DEFAULT);
                      wizard()->pathPage->folderText->ChangeValue(folder);
                      next();
                  })
            .Then("the result",
                  [&] {
                      return on([](auto& w) { return w.finishPage; }) &&
                             FindButton(wizard(), wxID_FORWARD)->IsEnabled();
                  },
                  [&] {
                      // The path holds the name the user's template gave,
                      // with the date the C library wrote.
                      data.push_back(wizard()->finishPage->exportPath);
                      texts.Window(kind + " / result", *wizard());
                      next();
                  });
        script.Begin();
        Command(ID_EXPORT);
        script.Stop();
        EXPECT_TRUE(script.Done()) << script.Stuck();
    }
    ExpectRussian(40);
}

// The toolkit's message boxes are GTK's, with GTK's own buttons.
TEST_F(RussianTexts, MessageBoxButtons)
{
    dialogs.LetThrough<wxMessageDialog>();
    for (const long style : {wxOK, wxOK | wxCANCEL, wxYES_NO, wxYES_NO | wxCANCEL}) {
        SCOPED_TRACE(style);
        UiScript script;
        script.Then("the message box", [this] { return texts.MessageBox("message box"); },
                    [] {
                        GList* windows = gtk_window_list_toplevels();
                        for (GList* w = windows; w; w = w->next)
                            if (GTK_IS_MESSAGE_DIALOG(w->data))
                                gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_DELETE_EVENT);
                        g_list_free(windows);
                    });
        script.Begin();
        wxMessageBox(wxString::FromUTF8("Путь к файлу"), wxTheApp->GetAppDisplayName(), style,
                     frame);
        script.Stop();
        EXPECT_TRUE(script.Done()) << script.Stuck();
    }
    ExpectRussian(12);
}

// The boxes of failed commands: the program's own words, around paths and
// the system's reasons.
TEST_F(RussianTexts, FailureBoxes)
{
    TempDir place("failures");
    const wxString text = place / "notes2.db";
    wxFFile(text, "w").Write("A line of plain text, nothing more.\n");
    const wxString emptyFolder = place / "empty";
    wxFileName::Mkdir(emptyFolder, wxS_DIR_DEFAULT);
    // The C library's reasons, in the test machine's C locale, and the
    // backups' file names.
    for (const int error : {ENOENT, ENOTDIR, EISDIR, EEXIST})
        data.push_back(wxString::FromUTF8(std::strerror(error)));
    data.push_back("notes2 backup");
    const struct
    {
        const char* name;
        const char* syncPath;
        std::function<void(DialogScript&)> answer;
        std::function<void()> run;
    } cases[] = {
        {"push without a folder", "", nullptr, [this] { Command(ID_SYNC_PUSH); }},
        {"pull without a folder", "", nullptr, [this] { Command(ID_SYNC_PULL); }},
        {"pull from a folder without the file", "empty", nullptr,
         [this] { Command(ID_SYNC_PULL); }},
        {"push into a file", "notes2.db", nullptr, [this] { Command(ID_SYNC_PUSH); }},
        {"pull of a file that is no database", "", [](DialogScript& d) { d.Message(wxID_YES); },
         [this] { Command(ID_SYNC_PULL); }},
        {"restore of a file that is no database", "",
         [text](DialogScript& d) {
             d.Answer<RestoreBackupWizard>([text](RestoreBackupWizard& dialog) {
                 Restore(text, false, true)(dialog);
                 return wxID_CANCEL;
             });
         },
         [this] { Command(ID_RESTORE); }},
        {"backup into a file", "", nullptr,
         [this, text] {
             Settings().Write("/Options/Backup/Path", text);
             Command(ID_BACKUP_NOW);
         }},
        {"export into a missing folder", "", nullptr,
         [this, &place] {
             frame->dataProvider->ExportDBtoSingleTXTFile(place / "missing/notes.txt");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A pull from the folder that holds the text file.
        const wxString sync = std::strcmp(c.name, "pull of a file that is no database") == 0
                                  ? place.Path()
                                  : (*c.syncPath ? place / c.syncPath : wxString());
        Settings().Write("/Options/Sync/Path", sync);
        if (c.answer)
            c.answer(dialogs);
        LogCapture log;
        c.run();
        EXPECT_EQ(dialogs.Pending(), 0u);
        ASSERT_FALSE(log.Errors().empty()) << "nothing failed";
        for (const wxString& error : log.Errors())
            texts.Add(c.name, error);
    }
    ExpectRussian(8);
}

// The program's file choosers: their titles and the kinds of files offered.
TEST_F(RussianTexts, FileChoosers)
{
    DialogScript choosers;
    choosers.Choose("").Choose("");
    Command(wxID_OPEN);
    Command(wxID_SAVE);
    choosers
        .Answer<RestoreBackupWizard>([](RestoreBackupWizard& dialog) {
            wxCommandEvent browse(wxEVT_BUTTON, RestoreBackupWizard::ID_BROWSE);
            dialog.ProcessWindowEvent(browse);
            return wxID_CANCEL;
        })
        .Choose("");
    Command(ID_RESTORE);
    for (const DialogScript::Seen& seen : choosers.AllShown()) {
        if (seen.kind != "file")
            continue;
        texts.Add("file chooser", seen.title);
        // Each kind's name; its pattern follows it.
        const wxArrayString parts = wxStringTokenize(seen.wildcard, "|", wxTOKEN_RET_EMPTY_ALL);
        for (size_t i = 0; i < parts.size(); i += 2)
            texts.Add("file chooser " + seen.title, parts[i]);
    }
    ExpectRussian(9);
}
