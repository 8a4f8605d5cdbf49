#include "Gui/AutoSizeListColumn.h"

#include <wx/listctrl.h>
#include <wx/settings.h>

void AutoSizeListColumn(wxSizeEvent& event)
{
    // The list lays itself out at its new size as well.
    event.Skip();
    auto* list = dynamic_cast<wxListCtrl*>(event.GetEventObject());
    if (!list || list->GetColumnCount() == 0)
        return;
    const int width = list->GetClientSize().GetWidth() -
                      wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list) - 6;
    list->SetColumnWidth(0, width);
}

void AttachAutoSizeListColumn(wxListCtrl* list) { list->Bind(wxEVT_SIZE, &AutoSizeListColumn); }
