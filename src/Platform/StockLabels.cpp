#include "Platform/StockLabels.h"

#include <gtk/gtk.h>
#include <wx/intl.h>
#include <wx/string.h>
#include <wx/translation.h>

#include <cstring>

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

// A message box's buttons are GTK's own texts, not stock items: each that
// still has GTK's text for it is labelled anew as it shows.
gboolean RelabelMessageBox(GSignalInvocationHint*, guint, const GValue* values, gpointer)
{
    GObject* shown = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (!GTK_IS_MESSAGE_DIALOG(shown))
        return TRUE;
    static const struct
    {
        GtkResponseType response;
        const char* label;
    } kButtons[] = {{GTK_RESPONSE_OK, "_OK"},
                    {GTK_RESPONSE_CANCEL, "_Cancel"},
                    {GTK_RESPONSE_YES, "_Yes"},
                    {GTK_RESPONSE_NO, "_No"},
                    {GTK_RESPONSE_CLOSE, "_Close"}};
    for (const auto& b : kButtons) {
        GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(shown), b.response);
        if (!button || !GTK_IS_BUTTON(button))
            continue;
        const gchar* label = gtk_button_get_label(GTK_BUTTON(button));
        if (label && std::strcmp(label, g_dgettext(kGtkDomain, b.label)) == 0)
            gtk_button_set_label(GTK_BUTTON(button), StockLabel(b.label));
    }
    return TRUE; // stays for the next box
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
    g_signal_add_emission_hook(g_signal_lookup("show", GTK_TYPE_WIDGET), 0, RelabelMessageBox,
                               nullptr, nullptr);
    G_GNUC_END_IGNORE_DEPRECATIONS
}
} // namespace Platform
