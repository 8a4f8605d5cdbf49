/*
 * Turns a configured locale name into a list of system locale names and switches the calling
 * thread to the first one the C library accepts. Windows-style names are translated through the
 * two tables, SystemLocaleNames orders the candidates, and ScopedThreadLocale tries them with
 * newlocale, installs the first that works with uselocale, and on destruction restores the earlier
 * thread locale before freeing its own.
 */
#include "Platform/ThreadLocale.h"

#include <clocale>
#include <cstring>
#include <locale.h>

namespace
{
struct LanguageName {
    const char* windowsName; // as the Windows C runtime spells it, lower case
    const char* code;        // ISO 639-1
    const char* country;     // the country assumed when none is named
};

// The languages whose Windows locale names are mapped; others pass unchanged.
const LanguageName kLanguages[] = {
    {"english", "en", "US"},    {"german", "de", "DE"},     {"french", "fr", "FR"},
    {"russian", "ru", "RU"},    {"ukrainian", "uk", "UA"},  {"belarusian", "be", "BY"},
    {"spanish", "es", "ES"},    {"italian", "it", "IT"},    {"polish", "pl", "PL"},
    {"portuguese", "pt", "PT"}, {"dutch", "nl", "NL"},      {"czech", "cs", "CZ"},
    {"slovak", "sk", "SK"},     {"swedish", "sv", "SE"},    {"finnish", "fi", "FI"},
    {"danish", "da", "DK"},     {"norwegian", "nb", "NO"},  {"turkish", "tr", "TR"},
    {"greek", "el", "GR"},      {"hungarian", "hu", "HU"},  {"romanian", "ro", "RO"},
    {"bulgarian", "bg", "BG"},  {"hebrew", "he", "IL"},     {"japanese", "ja", "JP"},
    {"korean", "ko", "KR"},     {"uzbek", "uz", "UZ"},      {"kazakh", "kk", "KZ"},
};

struct CountryName {
    const char* windowsName;
    const char* code; // ISO 3166-1 alpha-2
};

// Matched against the lowercased part after the first '_', so spaces inside a name stay ("united
// states"); two names may give one code, as "czech republic" and "czechia" both give CZ.
const CountryName kCountries[] = {
    {"united states", "US"}, {"united kingdom", "GB"}, {"australia", "AU"},
    {"canada", "CA"},        {"ireland", "IE"},        {"new zealand", "NZ"},
    {"india", "IN"},         {"south africa", "ZA"},   {"germany", "DE"},
    {"austria", "AT"},       {"switzerland", "CH"},    {"france", "FR"},
    {"belgium", "BE"},       {"luxembourg", "LU"},     {"russia", "RU"},
    {"ukraine", "UA"},       {"belarus", "BY"},        {"spain", "ES"},
    {"mexico", "MX"},        {"argentina", "AR"},      {"italy", "IT"},
    {"poland", "PL"},        {"portugal", "PT"},       {"brazil", "BR"},
    {"netherlands", "NL"},   {"czech republic", "CZ"}, {"czechia", "CZ"},
    {"slovakia", "SK"},      {"sweden", "SE"},         {"finland", "FI"},
    {"denmark", "DK"},       {"norway", "NO"},         {"turkey", "TR"},
    {"greece", "GR"},        {"hungary", "HU"},        {"romania", "RO"},
    {"bulgaria", "BG"},      {"israel", "IL"},         {"japan", "JP"},
    {"korea", "KR"},         {"uzbekistan", "UZ"},     {"kazakhstan", "KZ"},
};

// A linear search for an exact match, so "german" is found but "deutsch" is not.
const LanguageName* FindLanguage(const wxString& name)
{
    for (const LanguageName& language : kLanguages)
        if (name == language.windowsName)
            return &language;
    return nullptr;
}

const char* FindCountry(const wxString& name)
{
    for (const CountryName& country : kCountries)
        if (name == country.windowsName)
            return country.code;
    return nullptr;
}

// "language_country" for a Windows name such as "German_Germany.1252" or
// "russian"; empty when the language is not one we know.
wxString MapWindowsName(const wxString& name)
{
    // The codeset after the first '.' is dropped before anything else: "German_Germany.1252"
    // becomes "german_germany".
    const wxString lower = name.BeforeFirst('.').Lower().Trim().Trim(false);
    const LanguageName* language = FindLanguage(lower.BeforeFirst('_'));
    if (!language)
        return wxString();
    // A name without a known country, such as "russian", takes the language's assumed one and
    // gives "ru_RU"; "German_Germany.1252" gives "de_DE".
    const char* country = FindCountry(lower.AfterFirst('_'));
    return wxString(language->code) + "_" + (country ? country : language->country);
}

// "de_DE" for the tag form "de-DE"; empty for anything else.
wxString MapLanguageTag(const wxString& name)
{
    // Only the length and the dash are checked: "de-de" gives "de_DE", while "de" gives nothing.
    if (name.length() != 5 || name[2] != '-')
        return wxString();
    return name.Left(2).Lower() + "_" + name.Mid(3).Upper();
}

// The UTF-8 forms come before the bare name, so a system that has only "de_DE.UTF-8" installed
// still finds a match.
void AddWithCodeset(std::vector<wxString>& names, const wxString& base)
{
    names.push_back(base + ".UTF-8");
    names.push_back(base + ".utf8");
    names.push_back(base);
}
} // namespace

namespace Platform
{
std::vector<wxString> SystemLocaleNames(const wxString& name)
{
    // The name as given is always tried first, so a name the system already knows wins over any
    // mapping.
    std::vector<wxString> names{name};
    if (name.empty())
        return names;
    wxString mapped = MapWindowsName(name);
    if (mapped.empty())
        mapped = MapLanguageTag(name);
    // A mapped name adds its codeset forms. An unmapped name with neither a codeset nor a modifier
    // gets one ".UTF-8" try, as in "de_DE" followed by "de_DE.UTF-8".
    if (!mapped.empty())
        AddWithCodeset(names, mapped);
    else if (name.Find('.') == wxNOT_FOUND && name.Find('@') == wxNOT_FOUND)
        names.push_back(name + ".UTF-8"); // "de_DE" is mostly installed as UTF-8 only
    return names;
}

ScopedThreadLocale::ScopedThreadLocale(const wxString& name)
{
    for (const wxString& candidate : SystemLocaleNames(name)) {
        // A zero base makes a fresh locale object; null means the system does not know the name,
        // and the next candidate is tried.
        locale_t locale = newlocale(LC_ALL_MASK, candidate.utf8_str(), static_cast<locale_t>(0));
        if (locale) {
            m_locale = locale;
            // uselocale returns the thread locale in force until now, which is kept for the
            // destructor; if no candidate works, m_locale stays null and nothing is switched.
            m_previous = uselocale(locale);
            return;
        }
    }
}

ScopedThreadLocale::~ScopedThreadLocale()
{
    if (!m_locale)
        return;
    // The previous locale goes back before freeing, because a locale still in use by the thread
    // must not be freed.
    uselocale(static_cast<locale_t>(m_previous));
    freelocale(static_cast<locale_t>(m_locale));
}
} // namespace Platform
