/*
 * Builds the General options page, loads it from the configuration, the main window and the
 * system's autostart entry, and on OK applies and stores what changed. Load keeps the loaded tray,
 * autorun and language values in fields so that Save acts on them only when they differ; the
 * minimize-on-run flag and the update check are written every time. The language list merges the
 * available translations with the language in effect, sorted by name. A new language is picked in
 * OnLanguageSelected only after a confirmation, and SaveLanguageChoice stores it for the next
 * start.
 */
#include "Options/OPGeneral.h"

#include "MainFrame.h"
#include "MyApp.h"
#include "Platform/Autostart.h"
#include "Platform/Paths.h"
#include "Utility/LocalizationHelper.h"
#include "Utility/begutils.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <vector>

wxIMPLEMENT_CLASS(COPGeneral, wxPanel);

wxBEGIN_EVENT_TABLE(COPGeneral, wxPanel)
    EVT_COMBOBOX(COPGeneral::ID_LANGUAGE, COPGeneral::OnLanguageSelected)
wxEND_EVENT_TABLE()

namespace
{
// The stored update-check flag; each write of it is flushed at once.
const char* const kUpdateCheckKey = "/updates/CCheckForUpdates";

bool IsUpdateCheckEnabled(bool byDefault)
{
    return wxConfigBase::Get()->ReadBool(kUpdateCheckKey, byDefault);
}

void SetUpdateCheckEnabled(bool enabled)
{
    wxConfigBase::Get()->Write(kUpdateCheckKey, enabled);
    wxConfigBase::Get()->Flush(true);
}

// The language part of the toolkit's canonical name: "en_GB" gives "en", a name without "_" comes
// back whole, and an id the toolkit does not know gives an empty string.
wxString LanguagePart(long language)
{
    const wxLanguageInfo* info = wxLocale::GetLanguageInfo(static_cast<int>(language));
    return info ? info->CanonicalName.BeforeFirst('_') : wxString();
}

// The entry of `ids` that stands for `language`: the same language, else one
// of its family (a stored "en_GB" is served by the folder "en"); -1 when none.
int EntryForLanguage(const wxArrayLong& ids, long language)
{
    const int same = ids.Index(language);
    if (same != wxNOT_FOUND)
        return same;
    const wxString family = LanguagePart(language);
    // The empty test keeps two unknown ids from matching through their common empty part; the
    // first entry of the family wins, so with "en_US" and "en_GB" listed a stored "en_AU" takes
    // whichever comes first.
    for (size_t i = 0; i < ids.size(); ++i)
        if (!family.empty() && LanguagePart(ids[i]) == family)
            return static_cast<int>(i);
    return -1;
}
} // namespace

COPGeneral::COPGeneral(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       long style)
{
    // Init runs before Create because Create reaches Load through CreateControls, which fills
    // these fields.
    Init();
    Create(parent, id, pos, size, style);
}

void COPGeneral::Init()
{
    showIconInSystray = isAutorunSet = minimizeOnRun = false;
    currentLanguage = 0;
    currentLanguageIndex = selectedLanguageIndex = 0;
}

bool COPGeneral::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                        long style)
{
    wxPanel::Create(parent, id, pos, size, style, "panel");
    CreateControls();
    Centre(wxBOTH);
    return true;
}

wxCheckBox* COPGeneral::AddCheckBox(wxSizer* sizer, int id, const wxString& label)
{
    auto* box = new wxCheckBox(this, id, label, wxDefaultPosition, wxDefaultSize, 0);
    box->SetValue(false);
    sizer->Add(box, 0, wxEXPAND | wxALL, 7);
    return box;
}

void COPGeneral::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    sizer->Add(5, 5, 0, wxALIGN_CENTRE_HORIZONTAL | wxALL, 5);
    showIconCheck = AddCheckBox(sizer, ID_SHOW_TRAY_ICON, _("&Display icon in the system tray"));
    minimizeOnRunCheck =
        AddCheckBox(sizer, ID_MINIMIZE_ON_RUN, _("&Minimize to the system tray on run"));
    minimizeOnCloseCheck = AddCheckBox(sizer, ID_MINIMIZE_ON_CLOSE,
                                       _("Minimize to the system tray instead of &closing"));
    autorunCheck = AddCheckBox(sizer, ID_AUTORUN, _("&Run on Windows startup"));
    checkUpdatesCheck = AddCheckBox(sizer, ID_CHECK_UPDATES, _("Check for &updates every 30 days"));

    auto* languageRow = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(languageRow, 0, wxEXPAND | wxALL, 10);
    languageRow->Add(new wxStaticText(this, wxID_STATIC, _("Interface language:")), 0,
                     wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 7);
    // Read-only, so only listed names can be chosen and a selection is always an index into
    // languageIds.
    languageCombo = new wxComboBox(this, ID_LANGUAGE, wxEmptyString, wxDefaultPosition,
                                   wxSize(160, -1), wxArrayString(),
                                   wxCB_DROPDOWN | wxCB_READONLY);
    languageRow->Add(languageCombo, 0, wxALL, 5);

    // Load needs the controls; the combo stays empty until LoadLanguages appends to it.
    Load();
}

void COPGeneral::Load()
{
    wxConfigBase* config = wxConfigBase::Get();
    // The loaded value is kept so that Save touches the tray icon only when the box changed.
    showIconInSystray = config->ReadBool("/Options/ShowIconInSystray", true);
    showIconCheck->SetValue(showIconInSystray);
    minimizeOnRun = config->ReadBool("/Options/MinimizeOnRun", true);
    minimizeOnRunCheck->SetValue(minimizeOnRun);
    // Closing to the tray is read from the main window's live flag, not the configuration; with no
    // main window the box starts ticked.
    minimizeOnCloseCheck->SetValue(theMainFrame ? theMainFrame->minimizeOnClose : true);
    // The autorun state is asked of the system with the app name and the command line built below,
    // not read from the configuration.
    isAutorunSet = BegUtils::IsAutorunSet(wxTheApp->GetAppName(), GetAutorunCommandLine());
    autorunCheck->SetValue(isAutorunSet);
    // Updates are checked when nothing is stored.
    checkUpdatesCheck->SetValue(IsUpdateCheckEnabled(true));
    LoadLanguages();
}

void COPGeneral::LoadLanguages()
{
    // The code below treats the two arrays as parallel, entry i of one naming entry i of the
    // other.
    CLocalizationHelper::GetAvailableLanguages(languageNames, languageIds);
    currentLanguage = CLocalizationHelper::GetLanguage(false);
    // With no translations the combo stays empty, both indices stay 0, and SaveLanguageChoice does
    // nothing.
    if (languageIds.empty())
        return;

    // The language in effect is always in the list, so that OK without a
    // choice keeps it; the list is sorted by name.
    std::vector<std::pair<wxString, long>> entries;
    for (size_t i = 0; i < languageIds.size(); ++i)
        entries.emplace_back(languageNames[i], languageIds[i]);
    // Example: with "en" available and "en_GB" in effect the family match finds "en" and nothing
    // is added; with only "de" available and "fr_FR" in effect, an entry with the toolkit's
    // description of French is added.
    if (EntryForLanguage(languageIds, currentLanguage) < 0) {
        if (const wxLanguageInfo* info = wxLocale::GetLanguageInfo(static_cast<int>(currentLanguage)))
            entries.emplace_back(info->Description, currentLanguage);
    }
    // Names compare without case, and stable_sort keeps entries with equal names in the order
    // gathered.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.first.CmpNoCase(b.first) < 0;
    });
    // The arrays are rebuilt from the sorted pairs, so combo index i still maps to languageIds[i].
    languageNames.clear();
    languageIds.clear();
    for (const auto& [name, id] : entries) {
        languageNames.push_back(name);
        languageIds.push_back(id);
    }
    languageCombo->Append(languageNames);

    // The max turns the -1 for a language the toolkit could not describe, and so never added, into
    // the first entry.
    currentLanguageIndex = std::max(0, EntryForLanguage(languageIds, currentLanguage));
    selectedLanguageIndex = currentLanguageIndex;
    languageCombo->SetSelection(currentLanguageIndex);
}

wxString COPGeneral::GetAutorunCommandLine()
{
    return Platform::AutostartCommand(Platform::ExecutablePath(), wxGetApp().isPortableMode);
}

// The scope operator picks the global SaveLanguage, which does the storing, over this member of
// the same name.
void COPGeneral::SaveLanguage(long language) { ::SaveLanguage(language); }

void COPGeneral::OnLanguageSelected(wxCommandEvent& /*event*/)
{
    const int answer = wxMessageBox(
        wxString::Format(_("Are you sure you want to select %s language? Please confirm"),
                         languageCombo->GetValue()),
        wxTheApp->GetAppDisplayName(), wxYES_NO);
    // A Yes only records the index and nothing is stored before Save; a No puts back the last
    // confirmed entry, so the combo never keeps an unconfirmed language.
    if (answer == wxYES)
        selectedLanguageIndex = languageCombo->GetSelection();
    else
        languageCombo->SetSelection(selectedLanguageIndex);
}

void COPGeneral::Save()
{
    // The tray icon changes on the main window at once, and the setting is written only when it
    // changed.
    if (showIconCheck->GetValue() != showIconInSystray) {
        if (theMainFrame)
            theMainFrame->ShowTrayIcon(showIconCheck->GetValue(), false);
        wxConfigBase::Get()->Write("/Options/ShowIconInSystray", showIconCheck->GetValue());
    }
    wxConfigBase::Get()->Write("/Options/MinimizeOnRun", minimizeOnRunCheck->GetValue());
    // The main window's flag is both the live value and what Load reads; without a main window the
    // box is neither applied nor stored.
    if (theMainFrame && minimizeOnCloseCheck->GetValue() != theMainFrame->minimizeOnClose) {
        theMainFrame->minimizeOnClose = minimizeOnCloseCheck->GetValue();
        wxConfigBase::Get()->Write("/Options/MinimizeOnClose", theMainFrame->minimizeOnClose);
    }
    // Autorun is touched only when the box differs from the system's state at load time.
    if (autorunCheck->GetValue() != isAutorunSet)
        BegUtils::SetAutorun(autorunCheck->GetValue(), wxTheApp->GetAppName(),
                             GetAutorunCommandLine());
    SetUpdateCheckEnabled(checkUpdatesCheck->GetValue());
    SaveLanguageChoice();
}

void COPGeneral::SaveLanguageChoice()
{
    const int index = languageCombo->GetSelection();
    // Example: with "en_GB" in effect shown by the "en" entry, leaving that entry selected stores
    // nothing, so the stored "en_GB" is not replaced by "en" and no restart message appears.
    if (languageIds.empty() || index < 0 || index == currentLanguageIndex ||
        languageIds[index] == currentLanguage)
        return;
    SaveLanguage(languageIds[index]);
    // The new language is only stored here; the message asks for a restart.
    wxMessageBox(wxString::Format(_("You must restart %s for interface language change to take effect"),
                                  wxTheApp->GetAppDisplayName()),
                 wxTheApp->GetAppDisplayName(), wxOK | wxCENTRE);
}
