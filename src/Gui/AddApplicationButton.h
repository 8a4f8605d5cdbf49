// A push button that drops down a menu of the running programs (and an entry
// to pick a program file) and tells its parent which program was chosen with
// a wxEVT_ADD_APPLICATION command event carrying the executable's full path.
#pragma once

#include <wx/button.h>
#include <wx/menu.h>

#include <memory>

/// Sent (queued) by CAddApplicationButton with its id, itself as the event
/// object and the chosen program's full path as the event's string.
wxDECLARE_EVENT(wxEVT_ADD_APPLICATION, wxCommandEvent);

class CAddApplicationButton : public wxButton
{
public:
    CAddApplicationButton(wxWindow* parent, wxWindowID id, const wxString& label,
                          const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize, long style = 0,
                          const wxValidator& validator = wxDefaultValidator);
    ~CAddApplicationButton() override;

    /// The menu of the latest click; null before the first. It outlives the
    /// popup so that the chosen item's path can still be read.
    wxMenu* GetPopupMenu() const { return popupMenu.get(); }

    /// The menu entry that opens the file chooser.
    static constexpr int kSpecifyPathId = 10001;

private:
    void OnClick(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);
    /// Replaces the menu with one listing the running programs.
    void BuildPopupMenu();
    /// The program file the user picks in a file chooser; empty on Cancel.
    wxString AskForProgramFile();

    std::unique_ptr<wxMenu> popupMenu;

    wxDECLARE_CLASS(CAddApplicationButton);
    wxDECLARE_EVENT_TABLE();
};
