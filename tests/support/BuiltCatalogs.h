// The program's own catalogs of one language, as the build compiles them,
// active for the lifetime of the object.
#pragma once

#include <wx/translation.h>

class BuiltCatalogs
{
public:
    /// Loads "lib" and "messages" of `language` ("ru", ...); `Loaded` says
    /// whether "messages" came. Nothing is loaded over translations that are
    /// active already: replacing them would delete them under their owner.
    explicit BuiltCatalogs(const wxString& language)
    {
        if (wxTranslations::Get())
            return;
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(TARNWICK_BUILD_DIR "/Languages");
        auto* translations = new wxTranslations;
        translations->SetLanguage(language);
        translations->AddCatalog("lib");
        m_loaded = translations->AddCatalog("messages");
        wxTranslations::Set(translations);
        m_owner = true;
    }
    ~BuiltCatalogs()
    {
        if (m_owner)
            wxTranslations::Set(nullptr);
    }
    BuiltCatalogs(const BuiltCatalogs&) = delete;
    BuiltCatalogs& operator=(const BuiltCatalogs&) = delete;

    bool Loaded() const { return m_loaded; }

private:
    bool m_owner = false;
    bool m_loaded = false;
};
