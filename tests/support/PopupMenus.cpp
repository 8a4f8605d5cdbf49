/*
 * Opens a button's popup menu by sending it a click and, while the menu's own loop keeps that
 * click from returning, a 20 ms timer finds the shown menu, hands it to the test and then closes
 * it. Activate and ItemWithHelp let the test's callback find and fire an item inside that window
 * of time.
 */
#include "support/PopupMenus.h"

#include "Gui/AddApplicationButton.h"
#include "support/EventWait.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/timer.h>

bool ClickAndChoose(CAddApplicationButton& button, const std::function<void(wxMenu&)>& inMenu)
{
    wxTimer poll;
    bool ran = false;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxMenu* menu = button.GetPopupMenu();
        // The timer can fire before the menu exists or is mapped; those ticks are skipped and the
        // timer keeps polling.
        if (!menu || !gtk_widget_get_visible(menu->m_menu))
            return;
        poll.Stop();
        ran = true;
        inMenu(*menu);
        // Closing the menu here ends its loop, so the click below returns even when inMenu
        // activated nothing.
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu->m_menu));
    });
    // Started before the click, because the click does not return while the menu is open and this
    // timer is the only code that runs then.
    poll.Start(20);
    wxCommandEvent click(wxEVT_BUTTON, button.GetId());
    click.SetEventObject(&button);
    button.ProcessWindowEvent(click); // returns once the menu has closed
    poll.Stop();
    // The button sends the choice as a queued event once the menu closed.
    const bool handled = WaitUntilIdle();
    EXPECT_TRUE(handled) << "the menu's choice was not handled";
    return ran && handled;
}

void Activate(wxMenuItem* item)
{
    ASSERT_TRUE(item);
    gtk_menu_item_activate(GTK_MENU_ITEM(item->GetMenuItem()));
}

wxMenuItem* ItemWithHelp(wxMenu& menu, const wxString& help)
{
    for (wxMenuItem* item : menu.GetMenuItems())
        if (item->GetHelp() == help)
            return item;
    return nullptr;
}
