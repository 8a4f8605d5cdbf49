#include "Gui/MessageBoxLabels.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

namespace
{
// A label the program did not set is the toolkit's default, a GTK stock
// name ("gtk-ok") or a text GTK is left to choose.
bool ToolkitDefault(const wxString& label) { return label.empty() || label.StartsWith("gtk-"); }
} // namespace

int MessageBoxLabels::Enter(wxDialog* dialog)
{
    auto* box = dynamic_cast<wxMessageDialog*>(dialog);
    if (box && ToolkitDefault(box->GetOKLabel()) && ToolkitDefault(box->GetCancelLabel()) &&
        ToolkitDefault(box->GetYesLabel()) && ToolkitDefault(box->GetNoLabel())) {
        box->SetYesNoCancelLabels(_("&Yes"), _("&No"), _("&Cancel"));
        box->SetOKLabel(_("&OK"));
    }
    return wxID_NONE; // the box shows as usual
}
