#include "support/WindowFocus.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>
#include <wx/window.h>

bool IsFocusOfItsWindow(wxWindow& control)
{
    wxWindow* top = wxGetTopLevelParent(&control);
    if (!top || !top->GetHandle())
        return false;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top->GetHandle()));
    return focus && focus == control.GetConnectWidget();
}
