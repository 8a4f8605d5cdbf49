#include "Platform/MenuImages.h"

#include <gtk/gtk.h>

namespace Platform
{
void ShowMenuImages()
{
    // The setting is the one GTK's own image menu items consult; wx makes
    // an item with a bitmap one of those.
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_set(settings, "gtk-menu-images", TRUE, nullptr);
}
} // namespace Platform
