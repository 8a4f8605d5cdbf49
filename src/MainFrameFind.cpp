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

#include <algorithm>
#include <vector>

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

wxString CannotFind(const wxString& term)
{
    return wxString::Format(_("Cannot find \"%s\""), term);
}

const long kMessageStyle = wxOK | wxICON_INFORMATION;

// A text with every match replaced.
struct Replaced
{
    wxString text;
    int count = 0;
    long caret = 0; // after the last replacement down, at its start up
};

// Replaces in one pass what replacing one match at a time from the selection
// `from`..`to` replaces: the selection when it is a match, then the matches
// after it (down) or before it (up), never wrapping, each searched for in the
// text not yet replaced. So a replacement is never found again, and matches
// that overlap are taken in the direction of the search ("aa" in "aaa" is
// the first two letters down, the last two up).
Replaced ReplaceEvery(const wxString& text, long from, long to, const wxString& term,
                      const wxString& replacement, bool down, bool matchCase)
{
    const wxString hay = matchCase ? text : BegUtils::ToLowerCase(text);
    const wxString needle = matchCase ? term : BegUtils::ToLowerCase(term);
    const size_t length = needle.length();
    const size_t start = std::min(static_cast<size_t>(std::max(0L, from)), hay.length());
    const size_t end = std::min(static_cast<size_t>(std::max(0L, to)), hay.length());
    std::vector<size_t> matches; // in the order found
    if (length > 0 && end - start == length && hay.compare(start, length, needle) == 0)
        matches.push_back(start);
    if (length > 0 && down) {
        for (size_t at = hay.find(needle, end); at != wxString::npos;
             at = hay.find(needle, at + length))
            matches.push_back(at);
    } else if (length > 0) {
        for (size_t limit = start; limit >= length;) {
            const size_t at = hay.rfind(needle, limit - length);
            if (at == wxString::npos)
                break;
            matches.push_back(at);
            limit = at;
        }
        std::reverse(matches.begin(), matches.end());
    }
    Replaced result;
    result.count = static_cast<int>(matches.size());
    if (matches.empty())
        return result;
    result.text.reserve(text.length() + matches.size() * replacement.length());
    size_t copied = 0;
    for (const size_t at : matches) {
        result.text.append(text, copied, at - copied);
        if (!down && at == matches.front())
            result.caret = static_cast<long>(result.text.length());
        result.text.append(replacement);
        copied = at + length;
    }
    if (down)
        result.caret = static_cast<long>(result.text.length());
    result.text.append(text, copied, wxString::npos);
    return result;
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
    const wxString term = findReplaceData.GetFindString();
    if (term.empty())
        return; // the dialog offers no search for nothing
    long from = 0, to = 0;
    textCtrl->GetSelection(&from, &to);
    const int flags = findReplaceData.GetFlags();
    const Replaced replaced =
        ReplaceEvery(textCtrl->GetValue(), from, to, term, findReplaceData.GetReplaceString(),
                     flags & wxFR_DOWN, flags & wxFR_MATCHCASE);
    if (replaced.count == 0) {
        ShowSearchMessage(CannotFind(term), "Tarnwick", kMessageStyle, findDialog);
        return;
    }
    // The text is set once, as loading a file into the note does: one change
    // to store, however many matches.
    if (!textCtrl->SetValueWhole(replaced.text))
        return; // a replacement the editor cannot show: nothing changed
    textCtrl->MarkDirty();
    textCtrl->SetSelection(replaced.caret, replaced.caret);
    textCtrl->ShowPosition(replaced.caret);
    ShowSearchMessage(wxString::Format(_("Total Replacement: %i"), replaced.count), "Tarnwick",
                      kMessageStyle, findDialog);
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
        // A search from either end of the text is a search of the whole
        // text: there is nothing to wrap around to.
        if (down && (downStart == last || downStart == 0)) {
            downStart = 0;
            wrapped = true;
        } else if (!down && (upEnd == 0 || upEnd == last)) {
            upEnd = last;
            wrapped = true;
        }
    }
    if (FindInText(term, upEnd, downStart, down, matchCase))
        return true;
    if (!wrapped)
        return FindNext(true);
    ShowSearchMessage(CannotFind(term), "Tarnwick", kMessageStyle, findDialog);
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
        // would find its own text again ("cat" to "cats").
        if (!(findReplaceData.GetFlags() & wxFR_DOWN))
            textCtrl->SetSelection(from, from);
    }
    return FindNext(false);
}
