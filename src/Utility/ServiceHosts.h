// The host names of the maker's web site and of the sibling products' sites.
// They are settings (group /Service/), each a host name with an optional
// ":port" (HTTP's 80 when none), so that a test or an installation can point
// the program at another server.
#pragma once

#include <wx/string.h>

namespace ServiceHosts
{
/// The maker's site: the update check and the maker's pages.
wxString SiteHost();
/// The clipboard-history product's site.
wxString LedgerlyHost();
/// The text-insertion product's site.
wxString QuillfastHost();
/// "http://" + `host` + `path`; `path` starts with "/".
wxString Address(const wxString& host, const wxString& path);
} // namespace ServiceHosts
