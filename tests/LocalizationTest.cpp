// The interface language: which folders are offered, the first-run question,
// the stored choice and the catalogs that end up active.
#include "MyApp.h"
#include "Utility/LocalizationHelper.h"
#include "support/ProgramRun.h"
#include "support/SettingsFixture.h"

#include <gtest/gtest.h>
#include <wx/choicdlg.h>
#include <wx/debugrpt.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/translation.h>

#include <functional>

namespace
{
// The English title: the msgid the catalogs are asked for, and what wxGetTranslation gives back
// when no catalog translates it.
const char* const kTitle = "Tarnwick: place for your quick notes";
const char* const kRussianTitle = "Tarnwick: место для ваших быстрых заметок";
// The settings key under which the chosen language's canonical name is stored, for example "ru".
const char* const kLanguageKey = "/Options/Localization/LanguageStr";

// Depth first: each child is tested, then its own subtree, before the next sibling; the first
// match in that order is returned, or nullptr if there is none.
template <class T> T* FindChild(wxWindow* parent)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (T* found = dynamic_cast<T*>(child))
            return found;
        if (T* found = FindChild<T>(child))
            return found;
    }
    return nullptr;
}

/// What the first-run question showed, and the answer given to it.
struct Question
{
    bool asked = false;
    wxString caption, message;
    wxArrayString choices;
    // It stays -1 unless a dialog was seen; the list's selection is copied in at that point.
    int preselected = -1;
};

/// Answers the next single-choice dialog with `answer` (a choice index, or -1
/// for Cancel) from inside its modal loop, noting what it showed.
class QuestionAnswerer
{
public:
    // The timer fires every 20 ms, also inside the modal loop that GetLanguage runs for its
    // dialog, and this is how the answer reaches a dialog that blocks the caller. The timer dies
    // with the object, so scoping the answerer ends its ticks.
    QuestionAnswerer(Question& seen, int answer) : m_seen(seen), m_answer(answer)
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Answer(); });
        m_timer.Start(20);
    }

private:
    // A tick that finds no modal single-choice dialog does nothing and lets the timer keep
    // running, so an answerer that never meets a question leaves `asked` false; the tests use this
    // to prove that nothing was asked.
    void Answer()
    {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxSingleChoiceDialog*>(window);
            if (!dialog || !dialog->IsModal())
                continue;
            // The timer is stopped before answering, so that a later tick cannot answer this
            // dialog a second time or answer a later one.
            m_timer.Stop();
            m_seen.asked = true;
            m_seen.caption = dialog->GetTitle();
            if (wxStaticText* text = FindChild<wxStaticText>(dialog))
                m_seen.message = text->GetLabel();
            wxListBox* list = FindChild<wxListBox>(dialog);
            m_seen.choices = list->GetStrings();
            m_seen.preselected = list->GetSelection();
            // Cancel leaves the selection as the dialog showed it; only a real answer moves it.
            if (m_answer >= 0)
                list->SetSelection(m_answer);
            // As the buttons do, so that the dialog takes its selection.
            wxCommandEvent click(wxEVT_BUTTON, m_answer >= 0 ? wxID_OK : wxID_CANCEL);
            click.SetEventObject(dialog);
            // ProcessEvent handles the click at once, inside this tick, and the dialog's own
            // button handler ends its modal loop.
            dialog->GetEventHandler()->ProcessEvent(click);
            return;
        }
    }

    Question& m_seen;
    int m_answer;
    wxTimer m_timer;
};

// Points the application's appDir at a temporary directory, so that the test alone decides which
// Languages folder exists; TearDown restores the old value.
class Localization : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        m_savedAppDir = wxGetApp().appDir;
        // The trailing slash matters: GetLanguagesDir is expected to be appDir.Path() +
        // "/Languages/", with appDir simply joined to "Languages/".
        wxGetApp().appDir = appDir.Path() + "/";
    }
    void TearDown() override
    {
        wxGetApp().appDir = m_savedAppDir;
        SettingsFixture::TearDown();
    }

    void AddLanguageFolder(const wxString& name)
    {
        // wxPATH_MKDIR_FULL also creates the Languages folder the first time.
        wxFileName::Mkdir(appDir / "Languages/" + name, 0755, wxPATH_MKDIR_FULL);
    }
    /// A "messages" catalog for `lang` translating the main window's title to `title`.
    void AddTitleCatalog(const wxString& lang, const wxString& title)
    {
        AddLanguageFolder(lang);
        const wxString po = appDir / "Languages/" + lang + "/messages.po";
        // A header that declares UTF-8, so that msgfmt and the catalog loader read a non-ASCII
        // msgstr such as the German title correctly.
        wxFFile(po, "w").Write("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                               "msgid \"" + wxString(kTitle) + "\"\nmsgstr \"" + title + "\"\n",
                               wxConvUTF8);
        // msgfmt compiles the .po file into the messages.mo that the helper loads; the .po file
        // stays in the folder.
        RunCommand("msgfmt -o '" + appDir / "Languages/" + lang + "/messages.mo' '" + po + "'");
    }
    void StoreLanguage(const wxString& name)
    {
        Settings().Write(kLanguageKey, name);
    }
    // The "(none)" default tells a missing key apart from a stored empty string.
    wxString StoredLanguage() { return Settings().Read(kLanguageKey, "(none)"); }

    TempDir appDir{"appdir"};

private:
    wxString m_savedAppDir;
};
} // namespace

TEST_F(Localization, OffersKnownLanguageFoldersSortedByName)
{
    // "notalanguage" is no known language and "fr" is a file, not a folder, so both are left out:
    // four folders and one file give three entries. The order German, English, Russian holds
    // whether it is sorted by code or by name.
    for (const char* name : {"ru", "notalanguage", "de", "en"})
        AddLanguageFolder(name);
    wxFFile(appDir / "Languages/fr", "w").Write("a file, not a folder");

    wxArrayString names;
    // The stale entries prove that the call clears both arrays before it fills them.
    names.push_back("stale");
    wxArrayLong ids;
    ids.push_back(-1);
    CLocalizationHelper::GetAvailableLanguages(names, ids);

    EXPECT_EQ(CLocalizationHelper::GetLanguagesDir(), appDir.Path() + "/Languages/");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "German");
    EXPECT_EQ(names[1], "English");
    EXPECT_EQ(names[2], "Russian");
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], wxLANGUAGE_GERMAN);
    EXPECT_EQ(ids[1], wxLANGUAGE_ENGLISH);
    EXPECT_EQ(ids[2], wxLANGUAGE_RUSSIAN);
}

TEST_F(Localization, NoLanguagesFolderOffersNothing)
{
    wxArrayString names;
    names.push_back("stale");
    wxArrayLong ids;
    ids.push_back(-1);
    CLocalizationHelper::GetAvailableLanguages(names, ids);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(ids.empty());
}

TEST_F(Localization, StoredChoiceIsReadWithoutAskingOrWriting)
{
    struct Case { const char* stored; wxLanguage expected; };
    // An empty value and an unknown code both fall back to English, while the stored value stays
    // exactly as written.
    for (const Case& c : {Case{"ru", wxLANGUAGE_RUSSIAN}, Case{"en", wxLANGUAGE_ENGLISH},
                          Case{"", wxLANGUAGE_ENGLISH}, Case{"xx_QQ", wxLANGUAGE_ENGLISH}}) {
        SCOPED_TRACE(c.stored);
        StoreLanguage(c.stored);
        EXPECT_EQ(CLocalizationHelper::GetLanguage(false), c.expected);
        EXPECT_EQ(StoredLanguage(), c.stored);
    }
}

TEST_F(Localization, FindLanguageIndexGivesFirstMatchOrZero)
{
    wxArrayLong ids;
    for (long id : {wxLANGUAGE_GERMAN, wxLANGUAGE_RUSSIAN, wxLANGUAGE_RUSSIAN})
        ids.push_back(id);
    // With Russian at both 1 and 2, the first match wins; a missing id or an empty array gives 0,
    // the same as a match at the first entry.
    EXPECT_EQ(FindLanguageIndex(ids, wxLANGUAGE_RUSSIAN), 1);
    EXPECT_EQ(FindLanguageIndex(ids, wxLANGUAGE_GERMAN), 0);
    EXPECT_EQ(FindLanguageIndex(ids, wxLANGUAGE_FRENCH), 0);
    EXPECT_EQ(FindLanguageIndex(wxArrayLong(), wxLANGUAGE_FRENCH), 0);
}

TEST_F(Localization, SaveLanguageStoresTheCanonicalName)
{
    // The canonical name is the short code, for example "ru" and not a name with a region.
    SaveLanguage(wxLANGUAGE_RUSSIAN);
    EXPECT_EQ(StoredLanguage(), "ru");
    SaveLanguage(wxLANGUAGE_ENGLISH);
    EXPECT_EQ(StoredLanguage(), "en");
}

TEST_F(Localization, FirstRunQuestionOffersSortedLanguagesAndStoresTheAnswerAtOnce)
{
    struct Case { int answer; wxLanguage expected; const char* stored; };
    // The sorted list is English, Russian, so answer 1 picks Russian; -1 cancels, which still
    // gives English and stores "en".
    for (const Case& c : {Case{1, wxLANGUAGE_RUSSIAN, "ru"}, Case{-1, wxLANGUAGE_ENGLISH, "en"}}) {
        SCOPED_TRACE(c.stored);
        for (const char* name : {"ru", "en"})
            AddLanguageFolder(name);
        // DeleteAll makes each case a first run again; the folders from the case before are simply
        // created again.
        Settings().DeleteAll();

        Question seen;
        wxLanguage chosen;
        {
            // Scoped so that the answerer's timer stops before the next question could appear.
            QuestionAnswerer answerer(seen, c.answer);
            chosen = CLocalizationHelper::GetLanguage(true);
        }
        ASSERT_TRUE(seen.asked);
        EXPECT_EQ(seen.caption, "Tarnwick:  Language");
        EXPECT_EQ(seen.message, "Welcome, please choose your language:");
        ASSERT_EQ(seen.choices.size(), 2u);
        EXPECT_EQ(seen.choices[0], "English");
        EXPECT_EQ(seen.choices[1], "Russian");
        EXPECT_EQ(seen.preselected, 0);
        EXPECT_EQ(chosen, c.expected);

        // In the file already, so that another start does not ask again.
        wxFileConfig onDisk("", "", settingsDir / "tarnwick3.cfg", "", wxCONFIG_USE_LOCAL_FILE);
        // A separate wxFileConfig on the file shows the answer was written to disk at once, not
        // only held in memory.
        EXPECT_EQ(onDisk.Read(kLanguageKey, "(none)"), c.stored);

        // A second call with an answerer ready: `asked` staying false proves that the stored
        // answer was used without a question.
        seen = Question();
        {
            QuestionAnswerer answerer(seen, 0);
            EXPECT_EQ(CLocalizationHelper::GetLanguage(true), c.expected);
        }
        EXPECT_FALSE(seen.asked);
    }
}

TEST_F(Localization, FirstRunWithoutLanguagesStoresEnglishWithoutAsking)
{
    Question seen;
    // No Languages folder means no dialog, so this answerer keeps ticking for the whole test and
    // never answers.
    QuestionAnswerer answerer(seen, 0);
    EXPECT_EQ(CLocalizationHelper::GetLanguage(true), wxLANGUAGE_ENGLISH);
    EXPECT_FALSE(seen.asked);
    EXPECT_EQ(StoredLanguage(), "en");
}

TEST_F(Localization, FirstEntryIsPreselectedWhenEnglishIsNotOffered)
{
    for (const char* name : {"ru", "de"})
        AddLanguageFolder(name);
    Question seen;
    {
        QuestionAnswerer answerer(seen, 0);
        // With no English offered, the first sorted entry, German, is preselected, and answer 0
        // takes it.
        EXPECT_EQ(CLocalizationHelper::GetLanguage(true), wxLANGUAGE_GERMAN);
    }
    EXPECT_EQ(seen.preselected, 0);
    EXPECT_EQ(seen.choices[0], "German");
}

TEST_F(Localization, LanguageWithoutMessagesCatalogFallsBackToEnglishForThisRunOnly)
{
    struct Case { const char* lang; bool withMessages; const char* title; };
    // The first case builds a German catalog; the second removes only messages.mo, so "de" is
    // still offered and stored but has no catalog.
    for (const Case& c : {Case{"de", true, "Tarnwick: Platz für Ihre Notizen"},
                          Case{"de", false, kTitle}}) {
        SCOPED_TRACE(c.withMessages);
        if (c.withMessages)
            AddTitleCatalog(c.lang, wxString::FromUTF8(c.title));
        else
            wxRemoveFile(appDir / "Languages/de/messages.mo");
        StoreLanguage(c.lang);
        {
            // The language is active only while the helper lives; the check after the block shows
            // that the English text is back.
            CLocalizationHelper helper;
            EXPECT_EQ(wxGetTranslation(kTitle), wxString::FromUTF8(c.title));
        }
        // Falling back does not rewrite the stored choice; the next run tries German again.
        EXPECT_EQ(StoredLanguage(), c.lang);
        EXPECT_EQ(wxGetTranslation(kTitle), kTitle) << "the language ends with its helper";
    }
}

TEST_F(Localization, RussianCatalogsOfTheBuildTranslateProgramAndToolkitTexts)
{
    // The catalogs compiled with the build, not the temporary folder.
    wxGetApp().appDir = wxString(TARNWICK_BUILD_DIR) + "/";
    StoreLanguage("ru");
    CLocalizationHelper helper;
    EXPECT_EQ(wxGetTranslation(kTitle), wxString::FromUTF8(kRussianTitle));
    ASSERT_TRUE(wxTranslations::Get());
    // The "lib" domain holds the toolkit's own texts, which is why "Cancel" is also translated.
    EXPECT_TRUE(wxTranslations::Get()->IsLoaded("lib"));
    EXPECT_EQ(wxGetTranslation("Cancel"), wxString::FromUTF8("Отмена"));
}

TEST_F(Localization, CatalogsOfTheBuildSpeakOfThisDesktopAndSpellTheEnglishTexts)
{
    wxGetApp().appDir = wxString(TARNWICK_BUILD_DIR) + "/";
    struct Case
    {
        const char* lang;
        const char* id;
        const char* shown;
    };
    // The English catalog is not an identity: it replaces the msgids' wording. Each case's msgid
    // is looked up and its shown text compared.
    const Case cases[] = {
        {"en", "&Run on Windows startup", "Start Tarnwick when I &log in"},
        {"en", "Export is complited successfully", "Export completed successfully"},
        {"en", "This application already in the list.", "This application is already in the list."},
        {"ru", "&Run on Windows startup", "&Запускать при входе в систему"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        StoreLanguage(c.lang);
        // A new helper for each case; the one before is destroyed at the end of its iteration, so
        // only this case's language is active.
        CLocalizationHelper helper;
        EXPECT_EQ(wxGetTranslation(c.id), wxString::FromUTF8(c.shown));
    }
    StoreLanguage("en");
    CLocalizationHelper helper;
    // The msgid must match the source text exactly; only the corrected opening word is checked.
    const wxString welcome = wxGetTranslation(
        "Congratulation, this is your first run of Tarnwick!\n\nNow Tarnwick window is hidden "
        "to the system tray. After closing this message, you can use hot key Alt+S "
        "(customized in options) or click on the tray icon in order to open program "
        "window. Press Esc to hide Tarnwick back to the system tray.");
    EXPECT_TRUE(welcome.StartsWith("Congratulations, ")) << welcome;
}

// The crash report's preview lists the settings file with a description that
// goes through the catalogs like every other text.
TEST_F(Localization, TheCrashReportDescribesTheSettingsInTheLanguage)
{
    wxGetApp().appDir = wxString(TARNWICK_BUILD_DIR) + "/";
    // The settings path is passed to AddReportFiles directly, so it does not matter that appDir
    // now points at the build.
    const wxString settings = appDir / "tarnwick3.cfg";
    ASSERT_TRUE(wxFFile(settings, "w").Write("[Options]\n"));
    struct Case
    {
        const char* lang;
        const char* shown;
    };
    for (const Case& c : {Case{"en", "program settings"}, Case{"ru", "настройки программы"}}) {
        SCOPED_TRACE(c.lang);
        StoreLanguage(c.lang);
        CLocalizationHelper helper;
        wxDebugReport report;
        // With an empty first path, exactly one file is expected in the report: the settings file,
        // whose description is checked.
        MyApp::AddReportFiles(report, wxString(), settings);
        ASSERT_EQ(report.GetFilesCount(), 1u);
        wxString name, description;
        report.GetFile(0, &name, &description);
        EXPECT_EQ(description, wxString::FromUTF8(c.shown));
    }
}
