#include "Platform/ModalDialogs.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <gtk/gtk.h>

#include <functional>

namespace Platform
{
namespace
{
// Calls `wxAction` for every modal dialog of the toolkit and `gtkAction` for
// every native one; returns how many there were.
int ForEachModalDialog(const std::function<void(wxDialog*)>& wxAction,
                       const std::function<void(GtkDialog*)>& gtkAction)
{
    int count = 0;
    // The toolkit's own dialogs run a modal loop of their own.
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal()) {
            wxAction(dialog);
            ++count;
        }
    }
    // Message boxes and file choosers are native GTK dialogs in gtk_dialog_run,
    // which the toolkit does not list (its own windows are plain GtkWindows).
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        if (GTK_IS_DIALOG(window) && gtk_window_get_modal(window) &&
            gtk_widget_get_visible(GTK_WIDGET(window))) {
            gtkAction(GTK_DIALOG(window));
            ++count;
        }
    }
    g_list_free(toplevels);
    return count;
}
} // namespace

int EndModalDialogs()
{
    // A "delete" answer ends a native dialog's run.
    return ForEachModalDialog(
        [](wxDialog* dialog) { dialog->EndModal(wxID_CANCEL); },
        [](GtkDialog* dialog) { gtk_dialog_response(dialog, GTK_RESPONSE_DELETE_EVENT); });
}

bool IsModalDialogOpen()
{
    return ForEachModalDialog([](wxDialog*) {}, [](GtkDialog*) {}) > 0;
}
} // namespace Platform
