#include "support/PrimarySelection.h"

#include <wx/textctrl.h>

#include <gtk/gtk.h>

void KeepOutOfPrimarySelection(wxTextCtrl& control)
{
    // A multi-line control is a scrolled window holding the text view.
    GtkWidget* widget = static_cast<GtkWidget*>(control.GetHandle());
    if (widget && GTK_IS_BIN(widget))
        widget = gtk_bin_get_child(GTK_BIN(widget));
    if (!widget || !GTK_IS_TEXT_VIEW(widget))
        return;
    gtk_text_buffer_remove_selection_clipboard(
        gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget)),
        gtk_widget_get_clipboard(widget, GDK_SELECTION_PRIMARY));
}
