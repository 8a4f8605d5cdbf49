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

bool MainFrame::ParseInsertEntry(const wxString& text, size_t& pos, wxString& title,
                                 wxString& body)
{
    // The text is only read from `pos` on, never cut: a large file is read in
    // one pass however many entries it holds.
    const size_t lineStart = pos;
    const size_t lineFeed = text.find('\n', pos);
    const size_t lineEnd = lineFeed == wxString::npos ? text.length() : lineFeed;
    pos = lineFeed == wxString::npos ? lineEnd : lineEnd + 1;
    if (text.compare(lineStart, kEntryStart.length(), kEntryStart) != 0)
        return false;
    const size_t titleStart = lineStart + kEntryStart.length();
    title = text.substr(titleStart, lineEnd - titleStart);
    // The next entry starts at a line that begins with "Name="; the text
    // may hold the word anywhere else.
    if (text.compare(pos, kEntryStart.length(), kEntryStart) == 0) {
        body.clear();
        return true;
    }
    const size_t next = text.find("\n" + kEntryStart, pos);
    const size_t bodyEnd = next == wxString::npos ? text.length() : next;
    body = text.substr(pos, bodyEnd - pos);
    pos = next == wxString::npos ? text.length() : next + 1;
    return true;
}

std::vector<InsertMenuEntry> MainFrame::ParseInsertEntries(const wxString& text)
{
    std::vector<InsertMenuEntry> entries;
    size_t pos = 0;
    InsertMenuEntry entry;
    while (pos < text.length()) {
        if (ParseInsertEntry(text, pos, entry.title, entry.body))
            entries.push_back(entry);
    }
    return entries;
}

void MainFrame::FillInsertMenu(wxMenu* menu)
{
    wxString text;
    BegUtils::ReadTextFile(InsertFilePath(), text, true);
    int number = 0;
    for (InsertMenuEntry& entry : ParseInsertEntries(text)) {
        wxString& title = entry.title;
        if (++number <= 9)
            title << wxString::Format("\tAlt+%i", number);
        wxMenuItem* item = menu->Append(wxID_ANY, title, entry.body);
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
    // The last bound is found first, and the first item is found and taken
    // off the menu at once: a menu of many thousand snippets is rebuilt in
    // a moment, not in minutes.
    for (auto id = insertMenuItemIds.rbegin(); id != insertMenuItemIds.rend(); ++id)
        Unbind(wxEVT_MENU, &MainFrame::OnInsertMenuItemClick, this, *id);
    insertMenuItemIds.clear();
    while (insertMenu->GetMenuItemCount() > 0)
        insertMenu->Destroy(insertMenu->FindItemByPosition(0));
    FillInsertMenu(insertMenu);
}
