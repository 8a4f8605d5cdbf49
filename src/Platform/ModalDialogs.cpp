#include "Platform/ModalDialogs.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <gtk/gtk.h>

namespace Platform
{
int EndModalDialogs()
{
    int ended = 0;
    // The toolkit's own dialogs run a modal loop of their own.
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = wxDynamicCast(window, wxDialog);
        if (dialog && dialog->IsModal()) {
            dialog->EndModal(wxID_CANCEL);
            ++ended;
        }
    }
    // Message boxes and file choosers are native GTK dialogs in gtk_dialog_run,
    // which the toolkit does not list (its own windows are plain GtkWindows);
    // a "delete" answer ends that run.
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        if (GTK_IS_DIALOG(window) && gtk_window_get_modal(window) &&
            gtk_widget_get_visible(GTK_WIDGET(window))) {
            gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_DELETE_EVENT);
            ++ended;
        }
    }
    g_list_free(toplevels);
    return ended;
}
} // namespace Platform
