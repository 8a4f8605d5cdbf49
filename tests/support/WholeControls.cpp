/*
 * Walks the child tree depth first and describes each shown control that sticks out of its
 * parent's client area. Buttons, check boxes and static texts are also described when they are
 * smaller than their best size. Hidden and top-level children are skipped along with everything
 * below them.
 */
#include "support/WholeControls.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/window.h>

namespace
{
wxString Describe(const wxWindow& window, const wxString& why)
{
    const wxRect rect = window.GetRect();
    const wxSize room = window.GetParent()->GetClientSize();
    return wxString::Format("%s \"%s\" at %d,%d size %dx%d (best %dx%d) in %dx%d: %s",
                            window.GetClassInfo()->GetClassName(), window.GetLabel(), rect.x,
                            rect.y, rect.width, rect.height, window.GetBestSize().x,
                            window.GetBestSize().y, room.x, room.y, why);
}

// Controls whose best size is what they need to show their label.
bool HasLabelToShow(const wxWindow& window)
{
    return dynamic_cast<const wxButton*>(&window) || dynamic_cast<const wxCheckBox*>(&window) ||
           dynamic_cast<const wxStaticText*>(&window);
}

void Look(const wxWindow& parent, std::vector<wxString>& cut)
{
    const wxSize room = parent.GetClientSize();
    for (const wxWindow* child : parent.GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel())
            continue;
        const wxRect rect = child->GetRect();
        // GetRight is x + width - 1, so a control 100 wide at x 0 fits a client width of 100 but
        // not one of 99.
        if (rect.x < 0 || rect.y < 0 || rect.GetRight() >= room.x || rect.GetBottom() >= room.y)
            cut.push_back(Describe(*child, "past the edge"));
        else if (HasLabelToShow(*child) && (rect.width < child->GetBestSize().x ||
                                            rect.height < child->GetBestSize().y))
            cut.push_back(Describe(*child, "squeezed"));
        // Children of a flagged control are checked too, each against the client size of its own
        // parent.
        Look(*child, cut);
    }
}
} // namespace

std::vector<wxString> CutControls(const wxWindow& top)
{
    std::vector<wxString> cut;
    Look(top, cut);
    return cut;
}
