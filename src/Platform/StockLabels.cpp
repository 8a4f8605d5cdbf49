#include "Platform/StockLabels.h"

#include <gtk/gtk.h>
#include <wx/intl.h>
#include <wx/string.h>
#include <wx/translation.h>

namespace
{
// The domain and context of GTK's own stock labels.
const char* const kGtkDomain = "gtk30";
const char* const kGtkContext = "Stock label";

/// `text` in the catalogs loaded, null when none has it.
const wxString* Translated(const wxString& text)
{
    const wxTranslations* translations = wxTranslations::Get();
    return translations ? translations->GetTranslatedString(text) : nullptr;
}

bool ProgramSpeaksEnglish()
{
    const wxLocale* locale = wxGetLocale();
    if (!locale)
        return true;
    const wxLanguageInfo* info = wxLocale::GetLanguageInfo(locale->GetLanguage());
    return info && info->CanonicalName.StartsWith("en");
}

/// The label of a stock item, "_Cancel" in GTK's notation (its access key
/// after '_'), as the program's catalogs have it ("&Cancel" or "Cancel").
const gchar* StockLabel(const gchar* label)
{
    wxString withKey = wxString::FromUTF8(label);
    withKey.Replace("_", "&");
    wxString plain = withKey;
    plain.Replace("&", "");
    wxString found;
    if (const wxString* own = Translated(withKey))
        found = *own;
    else if (const wxString* ownPlain = Translated(plain))
        found = *ownPlain;
    else if (ProgramSpeaksEnglish())
        return label; // the program's texts appear as written
    else
        return g_dpgettext2(kGtkDomain, kGtkContext, label);
    found.Replace("_", "__");
    found.Replace("&", "_");
    // GTK keeps the pointer without owning it; the labels are few.
    return g_intern_string(found.utf8_str());
}

// GTK's signature; the text returned is never freed.
gchar* TranslateStockLabel(const gchar* label, gpointer)
{
    return const_cast<gchar*>(StockLabel(label));
}
} // namespace

namespace Platform
{
void StockLabelsFromCatalogs()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    // The first lookup makes GTK register its items and its own translation
    // of them, which is then replaced.
    GtkStockItem item;
    gtk_stock_lookup("gtk-ok", &item);
    gtk_stock_set_translate_func(kGtkDomain, TranslateStockLabel, nullptr, nullptr);
    G_GNUC_END_IGNORE_DEPRECATIONS
}
} // namespace Platform
