// How the program's dialogs are made: their events stay inside them, their
// controls are built, and they open at the size those controls need, centred.
#pragma once

#include <wx/dialog.h>

#include <functional>

namespace DialogSetup
{
/// Creates `dialog` (events blocked from reaching its parent), has
/// `createControls` build its contents, fits it to them and centres it.
void Create(wxDialog& dialog, wxWindow* parent, wxWindowID id, const wxString& caption,
            const wxPoint& pos, const wxSize& size, long style,
            const std::function<void()>& createControls);
} // namespace DialogSetup
