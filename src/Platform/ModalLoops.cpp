#include "Platform/ModalLoops.h"

#include "Platform/ModalDialogs.h"

#include <wx/app.h>
#include <wx/evtloop.h>

#include <gtk/gtk.h>

#include <vector>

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

// The menus on the screen: each sits alone in a pop-up window of its own.
std::vector<GtkMenuShell*> OpenMenus()
{
    std::vector<GtkMenuShell*> menus;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* node = toplevels; node; node = node->next) {
        GtkWidget* window = GTK_WIDGET(node->data);
        GtkWidget* child = gtk_widget_get_visible(window) && GTK_IS_BIN(window)
                               ? gtk_bin_get_child(GTK_BIN(window))
                               : nullptr;
        if (child && GTK_IS_MENU(child))
            menus.push_back(GTK_MENU_SHELL(child));
    }
    g_list_free(toplevels);
    return menus;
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

bool IsInNestedLoop()
{
    // A handler called from the main loop runs one dispatch deep; a loop
    // started inside a handler dispatches one level deeper.
    if (g_main_depth() > 1 || currentDrag)
        return true;
    const wxEventLoopBase* main = wxTheApp ? wxTheApp->GetMainLoop() : nullptr;
    return main && wxEventLoopBase::GetActive() != main;
}

bool IsMenuOpen() { return !OpenMenus().empty(); }

void EndModalLoops()
{
    EndModalDialogs();
    for (GtkMenuShell* menu : OpenMenus())
        gtk_menu_shell_cancel(menu);
    if (currentDrag)
        gtk_drag_cancel(currentDrag);
}
} // namespace Platform
