#include "Platform/ModalLoops.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>

#include <gtk/gtk.h>

namespace Platform
{
namespace
{
// The drag under way, referenced while it lasts.
GdkDragContext* currentDrag = nullptr;

gboolean OnDragSignal(GSignalInvocationHint* hint, guint count, const GValue* values,
                      gpointer /*data*/)
{
    if (count < 2)
        return TRUE;
    GdkDragContext* context = GDK_DRAG_CONTEXT(g_value_get_object(&values[1]));
    const bool begins = hint->signal_id == g_signal_lookup("drag-begin", GTK_TYPE_WIDGET);
    if (begins) {
        if (currentDrag)
            g_object_unref(currentDrag);
        currentDrag = GDK_DRAG_CONTEXT(g_object_ref(context));
    } else if (context == currentDrag) {
        g_object_unref(currentDrag);
        currentDrag = nullptr;
    }
    return TRUE; // stay connected
}

// Calls `action` for every visible modal GTK dialog (message boxes run by
// gtk_dialog_run, the file chooser) and every open pop-up menu.
template <typename DialogAction, typename MenuAction>
void ForEachGtkLoopWindow(DialogAction dialogAction, MenuAction menuAction)
{
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* node = toplevels; node; node = node->next) {
        GtkWindow* window = GTK_WINDOW(node->data);
        if (!gtk_widget_get_visible(GTK_WIDGET(window)))
            continue;
        if (GTK_IS_DIALOG(window) && gtk_window_get_modal(window)) {
            dialogAction(GTK_DIALOG(window));
            continue;
        }
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
        if (child && GTK_IS_MENU(child))
            menuAction(GTK_MENU_SHELL(child));
    }
    g_list_free(toplevels);
}
} // namespace

void TrackDrags()
{
    static bool tracking = false;
    if (tracking)
        return;
    tracking = true;
    g_type_class_unref(g_type_class_ref(GTK_TYPE_WIDGET)); // its signals exist from here on
    for (const char* name : {"drag-begin", "drag-end"})
        g_signal_add_emission_hook(g_signal_lookup(name, GTK_TYPE_WIDGET), 0, OnDragSignal,
                                   nullptr, nullptr);
}

bool IsModalDialogOpen()
{
    for (wxWindow* window : wxTopLevelWindows) {
        const wxDialog* dialog = wxDynamicCast(window, wxDialog);
        if (dialog && dialog->IsModal())
            return true;
    }
    bool open = false;
    ForEachGtkLoopWindow([&](GtkDialog*) { open = true; }, [](GtkMenuShell*) {});
    return open;
}

bool IsInNestedLoop()
{
    // A handler called from the main loop runs one dispatch deep; a loop
    // started inside a handler dispatches one level deeper.
    if (g_main_depth() > 1 || currentDrag)
        return true;
    const wxEventLoopBase* main = wxTheApp ? wxTheApp->GetMainLoop() : nullptr;
    return main && wxEventLoopBase::GetActive() != main;
}

void EndModalLoops()
{
    for (wxWindow* window : wxTopLevelWindows) {
        wxDialog* dialog = wxDynamicCast(window, wxDialog);
        if (dialog && dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    }
    ForEachGtkLoopWindow(
        [](GtkDialog* dialog) { gtk_dialog_response(dialog, GTK_RESPONSE_DELETE_EVENT); },
        [](GtkMenuShell* menu) { gtk_menu_shell_cancel(menu); });
    if (currentDrag)
        gtk_drag_cancel(currentDrag);
}

void HandlePendingInput()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return;
    // Whatever the server sent before this round trip is now ours to read.
    gdk_display_sync(display);
    // Bounded, in case the input never stops.
    for (int handled = 0; handled < 100000; ++handled) {
        GdkEvent* event = gdk_event_get();
        if (!event)
            break;
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
}
} // namespace Platform
