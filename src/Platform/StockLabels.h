// The labels GTK draws on its stock buttons. The toolkit makes every button
// of a standard id (OK, Cancel, Find, ...) such a button, and the message
// boxes and file choosers have them too; GTK translates them by the system's
// locale, which need not be the program's language nor even be installed.
#pragma once

namespace Platform
{
/// From now on the stock buttons take their labels from the program's
/// catalogs where these have them.
void StockLabelsFromCatalogs();
} // namespace Platform
