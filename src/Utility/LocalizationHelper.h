// Chooses the interface language (asking once, on the very first start) and
// loads the program's catalogs "lib" and "messages" from the Languages folder
// beside the executable into the toolkit's translations.
#pragma once

#include <wx/dynarray.h>
#include <wx/event.h>
#include <wx/intl.h>
#include <wx/string.h>

#include <memory>

class wxConfigBase;

class CLocalizationHelper : public wxEvtHandler
{
public:
    /// Registers the Languages folder and loads the language, asking if none is stored.
    CLocalizationHelper();
    /// Loads `language` without asking or storing anything (a process that
    /// only prints its help or finishes a crash report).
    explicit CLocalizationHelper(wxLanguage language);
    ~CLocalizationHelper() override;

    /// Replaces the active language; true when a catalog set is active.
    bool Load(bool ask);

    /// The stored language; without one, English, or the first-run question when `ask`.
    static wxLanguage GetLanguage(bool ask);
    /// The language stored in `settings`; English without one.
    static wxLanguage StoredLanguage(const wxConfigBase& settings);
    /// The language folders the toolkit knows, sorted by folder name, named
    /// in the interface language (in English before one is loaded).
    static void GetAvailableLanguages(wxArrayString& names, wxArrayLong& ids);
    /// The Languages folder beside the executable, with trailing separator.
    static wxString GetLanguagesDir();

private:
    /// Loads `language`, English when its catalog is missing; true when a catalog set is active.
    bool LoadLanguage(wxLanguage language);

    std::unique_ptr<wxLocale> m_locale;
};

/// Index of the first entry of `ids` equal to `id`; 0 when there is none.
int FindLanguageIndex(const wxArrayLong& ids, long id);

/// Stores `language` as the interface language of the next starts (no flush).
void SaveLanguage(long language);
