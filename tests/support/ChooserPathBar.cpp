/*
 * Inspects a GTK file chooser's path bar by walking the chooser's widget tree. It compares the
 * bar's toggle buttons with the number of folders from the shown folder up to the root. It also
 * checks whether any home or desktop button still has an empty icon. A bar counts as settled only
 * when both agree.
 */
#include "support/ChooserPathBar.h"

#include <gtk/gtk.h>
#include <wx/dialog.h>

#include <cstring>

namespace
{
// Depth-first search that stops descending once a bar has been found. gtk_container_forall also
// visits internal children, which a path bar inside the chooser needs.
void FindPathBar(GtkWidget* widget, gpointer found)
{
    auto& bar = *static_cast<GtkWidget**>(found);
    if (bar)
        return;
    // Matched by the type's name rather than by a type-check macro.
    if (strcmp(G_OBJECT_TYPE_NAME(widget), "GtkPathBar") == 0)
        bar = widget;
    else if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), FindPathBar, found);
}

GtkWidget* PathBar(wxDialog& chooser)
{
    GtkWidget* bar = nullptr;
    FindPathBar(chooser.GetHandle(), &bar);
    return bar;
}

// How many buttons a path bar showing `folder` has: one for it and one for
// each folder above it.
int FoldersOnPath(GFile* folder)
{
    int count = 0;
    // Each step takes the parent, which holds its own reference or is null past the root, and
    // drops the current one. For /home/a this counts /home/a, /home and /, giving 3.
    for (GFile* file = g_object_ref(folder); file; ++count) {
        GFile* parent = g_file_get_parent(file);
        g_object_unref(file);
        file = parent;
    }
    return count;
}

struct PathBarButtons
{
    int count = 0;
    int withIcon = 0; ///< home and desktop buttons
    bool iconsShown = true;
};

void CountButton(GtkWidget* widget, gpointer into)
{
    // Only the folder buttons are toggle buttons, so the scroll arrows do not change the count.
    if (!GTK_IS_TOGGLE_BUTTON(widget)) // the scroll arrows are plain buttons
        return;
    auto& buttons = *static_cast<PathBarButtons*>(into);
    ++buttons.count;
    // Home and desktop buttons hold an icon and a name side by side.
    GtkWidget* content = gtk_bin_get_child(GTK_BIN(widget));
    // A plain folder button's child is a label. Only a box, holding icon and name, marks a home or
    // desktop button.
    if (!content || !GTK_IS_BOX(content))
        return;
    ++buttons.withIcon;
    GList* parts = gtk_container_get_children(GTK_CONTAINER(content));
    // An image with empty storage means the icon lookup has not finished, so the bar is not
    // settled.
    for (GList* part = parts; part; part = part->next)
        if (GTK_IS_IMAGE(part->data) &&
            gtk_image_get_storage_type(GTK_IMAGE(part->data)) == GTK_IMAGE_EMPTY)
            buttons.iconsShown = false;
    g_list_free(parts);
}

PathBarButtons Buttons(GtkWidget* bar)
{
    PathBarButtons buttons;
    gtk_container_forall(GTK_CONTAINER(bar), CountButton, &buttons);
    return buttons;
}
} // namespace

bool PathBarSettled(wxDialog& chooser)
{
    GtkWidget* bar = PathBar(chooser);
    GFile* folder = gtk_file_chooser_get_current_folder_file(GTK_FILE_CHOOSER(chooser.GetHandle()));
    // Without a bar or a current folder there is nothing to wait for.
    if (!bar || !folder)
        return true;
    const int wanted = FoldersOnPath(folder);
    g_object_unref(folder);
    const PathBarButtons buttons = Buttons(bar);
    return buttons.count == wanted && buttons.iconsShown;
}

bool PathBarHasIconButton(wxDialog& chooser)
{
    GtkWidget* bar = PathBar(chooser);
    return bar && Buttons(bar).withIcon > 0;
}

wxString ShownFolder(wxDialog& chooser)
{
    gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser.GetHandle()));
    const wxString shown = folder ? wxString::FromUTF8(folder) : wxString();
    g_free(folder);
    return shown;
}
