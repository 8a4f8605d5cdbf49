// The labels GTK gives the buttons of its own making: its stock buttons,
// which the toolkit makes of every button of a standard id (OK, Cancel,
// Find, ...) and which the file choosers have, and the OK, Cancel, Yes and
// No of its message boxes. GTK translates them by the system's locale, which
// need not be the program's language nor even be installed.
#pragma once

namespace Platform
{
/// From now on these buttons take their labels from the program's catalogs
/// where these have them; a label the program set itself stays.
void StockLabelsFromCatalogs();
} // namespace Platform
