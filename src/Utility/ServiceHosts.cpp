#include "Utility/ServiceHosts.h"

#include <wx/config.h>

namespace ServiceHosts
{
namespace
{
// Reserved names: out of the box nothing is sent to a host that nobody set.
wxString Host(const char* key, const char* fallback)
{
    wxString host = fallback;
    if (wxConfigBase* config = wxConfigBase::Get(false))
        host = config->Read(key, fallback);
    host.Trim(true).Trim(false);
    return host.empty() ? wxString(fallback) : host;
}
} // namespace

wxString SiteHost() { return Host("/Service/SiteHost", "www.hollisvantree.example"); }

wxString LedgerlyHost() { return Host("/Service/LedgerlyHost", "www.ledgerly.example"); }

wxString QuillfastHost() { return Host("/Service/QuillfastHost", "www.quillfast.example"); }

wxString Address(const wxString& host, const wxString& path) { return "http://" + host + path; }
} // namespace ServiceHosts
