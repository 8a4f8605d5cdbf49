#include "Utility/LocalizationHelper.h"

#include "MyApp.h"
#include "Platform/StockLabels.h"

#include <wx/choicdlg.h>
#include <wx/config.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/translation.h>

#include <vector>

namespace
{
const char* const kLanguageKey = "/Options/Localization/LanguageStr";

// Texts of the toolkit that the program shows and that the toolkit's own
// catalogs lack: the toolkit looks each up in every loaded catalog, so the
// program's catalog carries them. Listed only for the catalogs' extraction.
[[maybe_unused]] const char* const kToolkitTexts[] = {
    wxTRANSLATE("&Find..."),                     // the find window's button
    wxTRANSLATE("Find in document"),             // help texts of stock menu items
    wxTRANSLATE("Find and replace in document"),
    wxTRANSLATE("Open an existing document"),
    // The stock buttons of dialogs, message boxes and file choosers, whose
    // labels GTK would take from the system's locale (Platform/StockLabels.h).
    wxTRANSLATE("&OK"),
    wxTRANSLATE("&Cancel"),
    wxTRANSLATE("&Yes"),
    wxTRANSLATE("&No"),
    wxTRANSLATE("&Find"),
    wxTRANSLATE("&Open"),
    wxTRANSLATE("&Save"),
};

// The toolkit names languages in English only; the languages shipped are
// named in the catalogs (offered before any is loaded, they stay English).
[[maybe_unused]] const char* const kLanguageNames[] = {
    wxTRANSLATE("English"),
    wxTRANSLATE("Russian"),
};

wxString LocaleName(const wxLocale& locale)
{
    const wxString name = locale.GetCanonicalName();
    return name.empty() ? wxString("unknown") : name;
}

// The first-run question, its list 200 x 150 pixels. The toolkit's own
// sizing fits the list to its few entries, which leaves GTK too little room
// for the list's scroll bar (it complains on the terminal).
class LanguageQuestion : public wxSingleChoiceDialog
{
public:
    explicit LanguageQuestion(const wxArrayString& names)
        // Not translated: no language is chosen yet.
        : wxSingleChoiceDialog(nullptr, "Welcome, please choose your language:",
                               wxTheApp->GetAppDisplayName() + ":  Language", names)
    {
        m_listbox->SetMinSize(FromDIP(wxSize(200, 150)));
        GetSizer()->SetSizeHints(this);
        CentreOnScreen();
    }
};

// The language stored in `settings`; null when none is, or one unknown.
const wxLanguageInfo* StoredLanguageInfo(const wxConfigBase& settings)
{
    const wxString stored = settings.Read(kLanguageKey, wxString());
    return stored.empty() ? nullptr : wxLocale::FindLanguageInfo(stored);
}

int AskLanguage(const wxArrayString& names, int preselected)
{
    LanguageQuestion question(names);
    question.SetSelection(preselected);
    return question.ShowModal() == wxID_OK ? question.GetSelection() : -1;
}
} // namespace

CLocalizationHelper::CLocalizationHelper()
{
    wxLocale::AddCatalogLookupPathPrefix(GetLanguagesDir());
    Load(true);
}

CLocalizationHelper::~CLocalizationHelper() = default;

CLocalizationHelper::CLocalizationHelper(wxLanguage language)
{
    wxLocale::AddCatalogLookupPathPrefix(GetLanguagesDir());
    LoadLanguage(language);
}

bool CLocalizationHelper::Load(bool ask)
{
    return LoadLanguage(ask ? GetLanguage(true) : wxLANGUAGE_ENGLISH);
}

bool CLocalizationHelper::LoadLanguage(wxLanguage language)
{
    wxLogNull quiet; // no catalog trouble is ever shown to the user
    Platform::StockLabelsFromCatalogs();
    m_locale.reset();

    m_locale = std::make_unique<wxLocale>();
    m_locale->Init(language, wxLOCALE_LOAD_DEFAULT);

    if (language != wxLANGUAGE_ENGLISH && !m_locale->AddCatalog("lib"))
        wxLogVerbose("Couldn't find or load the 'lib' catalog for locale '%s'.",
                     LocaleName(*m_locale));
    if (m_locale->AddCatalog("messages"))
        return true;

    wxLogVerbose("Couldn't find or load the 'message' catalog for locale '%s'.",
                 LocaleName(*m_locale));
    if (language == wxLANGUAGE_ENGLISH) {
        m_locale.reset(); // the texts appear as written
        return false;
    }
    // English for this run only: the stored choice stays as it is.
    return LoadLanguage(wxLANGUAGE_ENGLISH);
}

wxLanguage CLocalizationHelper::StoredLanguage(const wxConfigBase& settings)
{
    const wxLanguageInfo* info = StoredLanguageInfo(settings);
    return info ? static_cast<wxLanguage>(info->Language) : wxLANGUAGE_ENGLISH;
}

wxLanguage CLocalizationHelper::GetLanguage(bool ask)
{
    if (!ask || StoredLanguageInfo(*wxConfigBase::Get()))
        return StoredLanguage(*wxConfigBase::Get());

    wxLanguage language = wxLANGUAGE_ENGLISH;
    wxArrayString names;
    wxArrayLong ids;
    GetAvailableLanguages(names, ids);
    if (!names.empty()) {
        const int english = ids.Index(wxLANGUAGE_ENGLISH);
        const int choice = AskLanguage(names, english == wxNOT_FOUND ? 0 : english);
        if (choice >= 0)
            language = static_cast<wxLanguage>(ids[choice]);
    }
    // Stored even after Cancel, so that the question is asked only once; and
    // at once, so that a second start during this first run does not ask again.
    SaveLanguage(language);
    wxConfigBase::Get()->Flush();
    return language;
}

void CLocalizationHelper::GetAvailableLanguages(wxArrayString& names, wxArrayLong& ids)
{
    names.clear();
    ids.clear();
    if (!wxDirExists(GetLanguagesDir()))
        return;
    wxDir dir(GetLanguagesDir());
    if (!dir.IsOpened())
        return;

    wxArrayString folders;
    wxString folder;
    for (bool found = dir.GetFirst(&folder, "*", wxDIR_DIRS); found; found = dir.GetNext(&folder))
        folders.push_back(folder);
    folders.Sort(); // the same order on every file system

    for (const wxString& name : folders) {
        if (const wxLanguageInfo* info = wxLocale::FindLanguageInfo(name)) {
            names.push_back(wxGetTranslation(info->Description));
            ids.push_back(info->Language);
        }
    }
}

wxString CLocalizationHelper::GetLanguagesDir()
{
    return wxGetApp().appDir + "Languages" + wxFileName::GetPathSeparator();
}

int FindLanguageIndex(const wxArrayLong& ids, long id)
{
    const int index = ids.Index(id);
    return index == wxNOT_FOUND ? 0 : index;
}

void SaveLanguage(long language)
{
    if (const wxLanguageInfo* info = wxLocale::GetLanguageInfo(static_cast<int>(language)))
        wxConfigBase::Get()->Write(kLanguageKey, info->CanonicalName);
}
