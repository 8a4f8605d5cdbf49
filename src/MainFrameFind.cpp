// The main window: find and replace in the note on show, through the
// modeless find dialog and F3.
//
// Which search F3 repeats: the last one the user made. A step of the global
// search (Next, Previous, Enter in its box) hands F3 to the global search;
// opening the Find dialog or searching or replacing from the dialog hands it
// back to the search in the note.
#include "MainFrame.h"

#include "Core/MyTWTextCtrl.h"
#include "Utility/ModalGuard.h"
#include "Utility/begutils.h"

#include <wx/msgdlg.h>
#include <wx/srchctrl.h>

namespace
{
// The dialog's search settings as the event carries them. The dialog puts
// them into the shared data before it sends the event; taking them from the
// event as well keeps a search exactly what the event asked for.
void TakeSettings(wxFindReplaceData& data, const wxFindDialogEvent& event)
{
    data.SetFlags(event.GetFlags());
    data.SetFindString(event.GetFindString());
    if (event.GetEventType() == wxEVT_FIND_REPLACE ||
        event.GetEventType() == wxEVT_FIND_REPLACE_ALL)
        data.SetReplaceString(event.GetReplaceString());
}

bool SameText(wxString a, wxString b, bool matchCase)
{
    if (!matchCase) {
        a = BegUtils::ToLowerCase(a);
        b = BegUtils::ToLowerCase(b);
    }
    return a.length() == b.length() && a == b;
}
} // namespace

void MainFrame::ShowSearchMessage(const wxString& text, const wxString& caption, long style,
                                  wxWindow* parent)
{
    ModalGuard guard(isModalDialogShown);
    wxMessageBox(text, caption, style, parent);
}

void MainFrame::OnFindClick(wxCommandEvent& /*event*/)
{
    isSearchActive = false; // F3 now repeats the search in the note
    if (!findDialog) {
        findDialog = new wxFindReplaceDialog(this, &findReplaceData, _("Find"), wxFR_NOWHOLEWORD);
        findDialog->CentreOnScreen();
        isReplaceDialog = false;
    }
    if (textCtrl)
        textCtrl->SetFocus();
    findDialog->Show();
    findDialog->SetFocus();
}

void MainFrame::OnReplaceClick(wxCommandEvent& /*event*/)
{
    if (!findDialog) {
        findDialog = new wxFindReplaceDialog(this, &findReplaceData, _("Find & Replace"),
                                             wxFR_REPLACEDIALOG | wxFR_NOWHOLEWORD);
        findDialog->CentreOnScreen();
        isReplaceDialog = true;
    }
    if (textCtrl)
        textCtrl->SetFocus();
    findDialog->Show();
}

void MainFrame::OnFindNextClick(wxCommandEvent& /*event*/)
{
    if (isSearchActive && searchCtrl && !searchCtrl->GetValue().empty()) {
        wxCommandEvent next(wxEVT_BUTTON, ID_SEARCH_NEXT);
        next.SetEventObject(this);
        OnGlobalSearchNextClick(next);
    } else if (!findReplaceData.GetFindString().empty()) {
        FindNext(false);
    } else {
        wxCommandEvent find(wxEVT_MENU, wxID_FIND);
        find.SetEventObject(this);
        OnFindClick(find);
    }
}

void MainFrame::OnFindDialogFind(wxFindDialogEvent& event)
{
    TakeSettings(findReplaceData, event);
    isSearchActive = false;
    FindNext(false);
}

void MainFrame::OnFindDialogClose(wxFindDialogEvent& /*event*/)
{
    if (findDialog)
        findDialog->Destroy();
    findDialog = nullptr;
}

void MainFrame::OnFindDialogReplace(wxFindDialogEvent& event)
{
    TakeSettings(findReplaceData, event);
    isSearchActive = false;
    // A note shown read-only (a way to a search hit) is not changed.
    if (!textCtrl || !textCtrl->IsEnabled() || !textCtrl->IsEditable())
        return;
    ReplaceOne();
}

void MainFrame::OnFindDialogReplaceAll(wxFindDialogEvent& event)
{
    TakeSettings(findReplaceData, event);
    isSearchActive = false;
    if (!textCtrl || !textCtrl->IsEnabled() || !textCtrl->IsEditable())
        return;
    long from = 0, to = 0;
    textCtrl->GetSelection(&from, &to);
    const wxString selected = textCtrl->GetRange(from, to);
    // A match selected at the start is one found: when it is the only one,
    // the replacement is counted and no "Cannot find" follows it.
    const bool selectedMatch = !selected.empty() &&
                               SameText(selected, findReplaceData.GetFindString(),
                                        findReplaceData.GetFlags() & wxFR_MATCHCASE);
    replaceAllCount = selectedMatch ? 2 : 1;
    while (ReplaceOne())
        ++replaceAllCount;
    const int replaced = replaceAllCount - 1;
    if (replaced >= 1)
        ShowSearchMessage(wxString::Format(_("Total Replacement: %i"), replaced), "Tarnwick",
                          wxOK | wxICON_INFORMATION, findDialog);
    replaceAllCount = 0;
}

bool MainFrame::FindInText(const wxString& term, long upEnd, long downStart, bool down,
                           bool matchCase)
{
    if (!textCtrl)
        return false;
    // The GTK text view counts one position per character and one per line
    // break, as the text it returns does: an index in the text is a position.
    const wxString text = textCtrl->GetValue();
    const long last = static_cast<long>(text.length());
    downStart = wxMax(0L, wxMin(downStart, last));
    upEnd = wxMax(0L, wxMin(upEnd, last));
    wxString range = down ? text.Mid(downStart) : text.Left(upEnd);
    wxString what = term;
    if (!matchCase) {
        range = BegUtils::ToLowerCase(range);
        what = BegUtils::ToLowerCase(what);
    }
    const size_t at = down ? range.find(what) : range.rfind(what);
    if (at == wxString::npos)
        return false;
    const long start = static_cast<long>(at) + (down ? downStart : 0);
    const long end = start + static_cast<long>(what.length());
    textCtrl->SetSelection(start, end);
    textCtrl->ShowPosition(start);
    return true;
}

bool MainFrame::FindNext(bool wrapped)
{
    if (!isReplaceDialog && hideFindDialogAfterFirstFind && findDialog) {
        findDialog->Destroy();
        if (textCtrl)
            textCtrl->SetFocus();
        findDialog = nullptr;
    }
    if (!textCtrl)
        return false;
    const wxString term = findReplaceData.GetFindString();
    const bool down = findReplaceData.GetFlags() & wxFR_DOWN;
    const bool matchCase = findReplaceData.GetFlags() & wxFR_MATCHCASE;
    const long last = textCtrl->GetLastPosition();
    long upEnd = last, downStart = 0;
    if (!wrapped) {
        textCtrl->GetSelection(&upEnd, &downStart);
        // Outside a Replace All a search from either end of the text is a
        // search of the whole text: there is nothing to wrap around to.
        if (replaceAllCount == 0) {
            if (down && (downStart == last || downStart == 0)) {
                downStart = 0;
                wrapped = true;
            } else if (!down && (upEnd == 0 || upEnd == last)) {
                upEnd = last;
                wrapped = true;
            }
        }
    }
    if (FindInText(term, upEnd, downStart, down, matchCase))
        return true;
    if (!wrapped && replaceAllCount <= 0)
        return FindNext(true);
    if (replaceAllCount < 2)
        ShowSearchMessage(wxString::Format(_("Cannot find \"%s\""), term), "Tarnwick",
                          wxOK | wxICON_INFORMATION, findDialog);
    return false;
}

bool MainFrame::ReplaceOne()
{
    long from = 0, to = 0;
    textCtrl->GetSelection(&from, &to);
    const wxString selected = textCtrl->GetRange(from, to);
    if (!selected.empty() && SameText(selected, findReplaceData.GetFindString(),
                                      findReplaceData.GetFlags() & wxFR_MATCHCASE)) {
        // The toolkit writes nothing, and so removes nothing, for an empty
        // text: the match is removed first.
        textCtrl->Remove(from, to);
        textCtrl->SetInsertionPoint(from);
        textCtrl->WriteText(findReplaceData.GetReplaceString());
        // Text written by the program is no edit to the toolkit; this one
        // is the user's and must be stored like typing.
        textCtrl->MarkDirty();
        // Upwards the search goes on before the replacement: from its end it
        // could find its own text again ("cat" to "cats") and never stop.
        if (!(findReplaceData.GetFlags() & wxFR_DOWN))
            textCtrl->SetSelection(from, from);
    }
    return FindNext(false);
}
