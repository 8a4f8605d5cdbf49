/*
 * Reads focus by asking GTK for the focus widget of the control's own top-level window. It gives
 * focus by activating that window, calling SetFocus and then waiting until GTK, the window and the
 * toolkit's FindFocus all agree.
 */
#include "support/WindowFocus.h"

#include "Platform/WindowActivation.h"
#include "support/EventWait.h"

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

bool FocusForTyping(wxWindow& control)
{
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&control));
    if (!top)
        return false;
    if (!top->IsActive())
        Platform::ActivateWindow(*top);
    control.SetFocus();
    return WaitFor([&] {
        return IsFocusOfItsWindow(control) && top->IsActive() &&
               wxWindow::FindFocus() == &control;
    });
}
