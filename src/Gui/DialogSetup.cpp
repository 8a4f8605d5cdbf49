/*
 * Creates a dialog in a fixed order: the extra style before Create, then the callback's controls,
 * then the sizer's size hints, which need those controls, and centring last.
 */
#include "Gui/DialogSetup.h"

#include <wx/sizer.h>

namespace DialogSetup
{
void Create(wxDialog& dialog, wxWindow* parent, wxWindowID id, const wxString& caption,
            const wxPoint& pos, const wxSize& size, long style,
            const std::function<void()>& createControls)
{
    dialog.SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    dialog.Create(parent, id, caption, pos, size, style);
    createControls();
    if (wxSizer* sizer = dialog.GetSizer())
        sizer->SetSizeHints(&dialog);
    dialog.Centre(wxBOTH);
}
} // namespace DialogSetup
