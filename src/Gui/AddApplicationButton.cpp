/*
 * Builds, at each click, a popup menu under the button that lists the running programs with their
 * icons, plus an entry that opens a file chooser, and turns the chosen entry into a queued
 * wxEVT_ADD_APPLICATION event carrying the program's path. Each program item keeps its path in the
 * item's help string. OnMenu reads the path back by item id from the menu that BuildPopupMenu left
 * in popupMenu. The menu is rebuilt on every click and kept until the next one.
 */
#include "Gui/AddApplicationButton.h"

#include "Gui/Choosers.h"
#include "Platform/ProgramIcons.h"
#include "Platform/RunningPrograms.h"
#include "Utility/begutils.h"

#include <wx/control.h>
#include <wx/filedlg.h>

wxDEFINE_EVENT(wxEVT_ADD_APPLICATION, wxCommandEvent);

wxIMPLEMENT_CLASS(CAddApplicationButton, wxButton);

wxBEGIN_EVENT_TABLE(CAddApplicationButton, wxButton)
    EVT_BUTTON(wxID_ANY, CAddApplicationButton::OnClick)
    EVT_MENU(wxID_ANY, CAddApplicationButton::OnMenu)
wxEND_EVENT_TABLE()

namespace
{
const int kMenuIconSize = 16;
}

CAddApplicationButton::CAddApplicationButton(wxWindow* parent, wxWindowID id,
                                             const wxString& label, const wxPoint& pos,
                                             const wxSize& size, long style,
                                             const wxValidator& validator)
    : wxButton(parent, id, label, pos, size, style, validator, "button")
{
}

CAddApplicationButton::~CAddApplicationButton() = default;

void CAddApplicationButton::BuildPopupMenu()
{
    // Replacing the pointer deletes the previous click's menu, so every click lists the programs
    // running at that moment.
    popupMenu = std::make_unique<wxMenu>();
    BegUtils::AppendMenuItem(popupMenu.get(), kSpecifyPathId, _("&Specify path to file"),
                             wxEmptyString, wxNullBitmap, wxNullBitmap);
    popupMenu->AppendSeparator();

    const Platform::ProgramIcons icons;
    // An entry with an empty name or path is skipped, since the path is what gets reported and
    // OnMenu ignores an empty one.
    for (const auto& [name, path] : Platform::GetAllRunningApplication()) {
        if (name.empty() || path.empty())
            continue;
        // The label shows the path as it is: an "&" is no mnemonic here.
        const wxString label =
            wxControl::EscapeMnemonics(wxString::Format("%s - %s", name, path));
        // Each item gets an id of its own from wxID_ANY. Its path goes into the help string, where
        // OnMenu finds it by that id.
        BegUtils::AppendMenuItem(popupMenu.get(), wxID_ANY, label, path,
                                 icons.Icon(path, kMenuIconSize), wxNullBitmap);
    }
}

void CAddApplicationButton::OnClick(wxCommandEvent& /*event*/)
{
    BuildPopupMenu();
    // The menu's top-left corner is placed at the button's lower-left corner, so it drops down
    // below the button.
    PopupMenu(popupMenu.get(), 0, GetSize().GetHeight());
}

wxString CAddApplicationButton::AskForProgramFile()
{
    Choosers::FileRequest request{this, _("Select a file"), wxEmptyString,
                                  _("Text Documents (*.exe)|*.exe|All Files (*)|*"),
                                  wxFD_OPEN | wxFD_FILE_MUST_EXIST};
    // Programs here have no extension: the list starts with all files.
    request.filterIndex = 1;
    return Choosers::chooseFile(request);
}

void CAddApplicationButton::OnMenu(wxCommandEvent& event)
{
    // A menu event that arrives before any click has no menu to look its item up in.
    if (!popupMenu)
        return;
    wxString path;
    // The chooser entry asks for a file. Any other id is looked up in the current menu, and an id
    // that is not there leaves the path empty.
    if (event.GetId() == kSpecifyPathId) {
        path = AskForProgramFile();
    } else if (const wxMenuItem* item = popupMenu->FindItem(event.GetId())) {
        path = item->GetHelp();
    }
    // The path is empty on Cancel in the chooser or for an unknown id, and then nothing is
    // reported.
    if (path.empty())
        return;
    // Queued: the parent hears of it once the menu has closed.
    wxCommandEvent* added = new wxCommandEvent(wxEVT_ADD_APPLICATION, GetId());
    added->SetEventObject(this);
    added->SetString(path);
    // QueueEvent takes ownership of the heap-allocated event.
    QueueEvent(added);
}
