// The main window: the Insert menu, filled with the snippets of the data
// folder's insert.cfg. Each entry there is a line "Name=" + title followed by
// its body; the item's help text holds the body.
#include "MainFrame.h"

#include "Core/ExTimeMacros.h"
#include "Core/MyTWTextCtrl.h"
#include "MyApp.h"
#include "Platform/Launcher.h"
#include "Utility/begutils.h"

#include <wx/menu.h>

namespace
{
const wxString kEntryStart = "Name=";

wxString InsertFilePath() { return wxGetApp().dataDir + "insert.cfg"; }
} // namespace

bool MainFrame::ParseInsertEntry(wxString& text, wxString& title, wxString& body)
{
    const size_t lineEnd = text.find('\n');
    const wxString line = text.substr(0, lineEnd);
    text.erase(0, lineEnd == wxString::npos ? wxString::npos : lineEnd + 1);
    if (!line.StartsWith(kEntryStart))
        return false;
    title = line.substr(kEntryStart.length());
    // The next entry starts at a line that begins with "Name="; the text
    // may hold the word anywhere else.
    if (text.StartsWith(kEntryStart)) {
        body.clear();
        return true;
    }
    const size_t next = text.find("\n" + kEntryStart);
    if (next == wxString::npos) {
        body = text;
        text.clear();
    } else {
        body = text.substr(0, next);
        text.erase(0, next + 1);
    }
    return true;
}

void MainFrame::FillInsertMenu(wxMenu* menu)
{
    wxString text;
    BegUtils::ReadTextFile(InsertFilePath(), text, true);
    int number = 0;
    while (!text.empty()) {
        wxString title, body;
        if (!ParseInsertEntry(text, title, body))
            continue;
        if (++number <= 9)
            title << wxString::Format("\tAlt+%i", number);
        wxMenuItem* item = menu->Append(wxID_ANY, title, body);
        Bind(wxEVT_MENU, &MainFrame::OnInsertMenuItemClick, this, item->GetId());
        insertMenuItemIds.push_back(item->GetId());
    }
    menu->AppendSeparator();
    menu->Append(ID_EDIT_INSERT_MENU, _("&Edit menu"));
    menu->Append(ID_RECREATE_INSERT_MENU, _("&Recreate menu"));
}

void MainFrame::OnInsertMenuItemClick(wxCommandEvent& event)
{
    wxMenuItem* item = insertMenu ? insertMenu->FindItem(event.GetId()) : nullptr;
    if (!item && GetMenuBar())
        item = GetMenuBar()->FindItem(event.GetId());
    // Only into a note that is shown and may be edited.
    if (!item || !textCtrl || !textCtrl->IsEnabled() || !textCtrl->IsEditable())
        return;
    wxString body = item->GetHelp();
    ExpandExTimeMacros(body, wxEmptyString);
    textCtrl->WriteText(body);
    textCtrl->MarkDirty();
}

void MainFrame::OnEditInsertMenuClick(wxCommandEvent& /*event*/)
{
    Platform::OpenWithDefaultProgram(InsertFilePath());
}

void MainFrame::OnRecreateInsertMenuClick(wxCommandEvent& /*event*/)
{
    if (!insertMenu)
        return;
    // The old items' handlers go with them: ids may be handed out again.
    for (int id : insertMenuItemIds)
        Unbind(wxEVT_MENU, &MainFrame::OnInsertMenuItemClick, this, id);
    insertMenuItemIds.clear();
    while (insertMenu->GetMenuItemCount() > 0)
        insertMenu->Destroy(insertMenu->FindItemByPosition(insertMenu->GetMenuItemCount() - 1));
    FillInsertMenu(insertMenu);
}
