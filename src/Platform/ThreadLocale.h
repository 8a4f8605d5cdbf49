// Switches the C locale of the calling thread (all categories) for the
// lifetime of an object, so that names of days and months and the date and
// time representations follow a chosen locale without touching the process.
#pragma once

#include <wx/string.h>

#include <vector>

namespace Platform
{
class ScopedThreadLocale
{
public:
    /// "" selects the user's default locale (from the environment). A name
    /// the system does not know leaves the thread's locale as it is.
    explicit ScopedThreadLocale(const wxString& name);
    ~ScopedThreadLocale();
    ScopedThreadLocale(const ScopedThreadLocale&) = delete;
    ScopedThreadLocale& operator=(const ScopedThreadLocale&) = delete;

    /// True when the thread now runs under the requested locale.
    bool IsSwitched() const { return m_locale != nullptr; }

private:
    void* m_locale = nullptr;   // locale_t made for this scope
    void* m_previous = nullptr; // locale_t in force before
};

/// The system names to try for a configured locale name, best first. Names
/// written the Windows way ("German_Germany.1252", "russian", "de-DE") are
/// mapped to their Linux form ("de_DE.UTF-8"); other names come back as given.
std::vector<wxString> SystemLocaleNames(const wxString& name);
} // namespace Platform
