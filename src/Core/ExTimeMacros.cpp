#include "Core/ExTimeMacros.h"

#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/intl.h>

wxString GetNewNoteName()
{
    wxString name = _("New Note %ExTime(#c)%");
    wxString locale;
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        name = config->Read("/Macros/NewNoteName", name);
        locale = config->Read("/Macros/LocateForExTime", wxString());
    }
    ExpandExTimeMacros(name, locale);
    return name;
}

bool FindExTimeMacro(const wxString& text, const wxString& prefix, size_t& start, size_t& end,
                     wxString& param)
{
    start = text.find(prefix);
    if (start == wxString::npos)
        return false;
    const size_t from = start + prefix.length();
    size_t close = text.find(")%", from);
    while (close != wxString::npos && close > from && text[close - 1] == '\\')
        close = text.find(")%", close + 1);
    if (close == wxString::npos)
        return false;
    param = text.substr(from, close - from);
    end = close + 2;
    return true;
}

wxString FormatExTime(const wxString& param, const wxString& /*locale*/)
{
    wxString format = param;
    format.Replace("#", "%");
    return wxDateTime::Now().Format(format);
}

void ExpandExTimeMacros(wxString& text, const wxString& locale)
{
    size_t start = 0, end = 0;
    wxString param;
    for (int pass = 0; pass < 1000 && FindExTimeMacro(text, "%ExTime(", start, end, param); ++pass)
        text.replace(start, end - start, FormatExTime(param, locale));
}
