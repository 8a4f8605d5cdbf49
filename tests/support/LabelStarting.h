// Reads a dialog's labels as the user sees them.
#pragma once

#include <wx/stattext.h>
#include <wx/string.h>
#include <wx/window.h>

/// The label among `dialog`'s children that starts with `start`, its
/// wrapped lines joined; empty when none does.
inline wxString LabelStarting(const wxWindow& dialog, const wxString& start)
{
    for (const wxWindow* child : dialog.GetChildren())
        if (auto* label = dynamic_cast<const wxStaticText*>(child)) {
            wxString text = label->GetLabel();
            text.Replace("\n", " "); // wrapped at blanks
            if (text.StartsWith(start))
                return text;
        }
    return wxString();
}
