// Pictures beside menu items. GTK 3 leaves them out of every menu unless the
// desktop asks for them, and most desktops do not.
#pragma once

namespace Platform
{
/// Every menu of the program shows the pictures its items carry.
void ShowMenuImages();
} // namespace Platform
