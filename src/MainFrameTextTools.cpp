// The main window: text tools on the editor's selection: its length, upper
// and lower case, and opening it in the browser (an address, a link to a
// note, or a web search for the selected words).
#include "MainFrame.h"

#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"
#include "Platform/Launcher.h"
#include "Utility/ModalGuard.h"
#include "Utility/begutils.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/tokenzr.h>
#include <wx/uri.h>

namespace
{
// The editor's selected text and its bounds.
struct Selection
{
    long from = 0;
    long to = 0;
    wxString text;
};

Selection SelectionOf(const wxTextCtrl& editor)
{
    Selection selection;
    editor.GetSelection(&selection.from, &selection.to);
    selection.text = editor.GetRange(selection.from, selection.to);
    return selection;
}

// The selection as one query component: its UTF-8 bytes, every byte but the
// unreserved characters percent-encoded, so that "&", "#", "+" and "=" are
// searched for instead of ending the search terms. Line breaks become blanks.
wxString EncodeSearchTerms(wxString terms)
{
    terms.Replace("\n", " ");
    wxString encoded;
    const wxScopedCharBuffer utf8 = terms.utf8_str();
    for (size_t i = 0; i < utf8.length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~')
            encoded << static_cast<char>(c);
        else
            encoded << wxString::Format("%%%02X", c);
    }
    return encoded;
}

// Links to notes: "tarnwick://" or "tw://" and the note's exact label.
bool IsNoteLinkScheme(const wxString& scheme)
{
    return scheme.IsSameAs("tarnwick", false) || scheme.IsSameAs("tw", false);
}
} // namespace

void MainFrame::OnSelectionLengthClick(wxCommandEvent& /*event*/)
{
    if (!textCtrl)
        return;
    const Selection selection = SelectionOf(*textCtrl);
    const wxString& text = selection.text;
    const size_t words = wxStringTokenizer(text, " \t\r\n", wxTOKEN_STRTOK).CountTokens();
    const size_t withBreaks = text.length();
    const size_t breaks = static_cast<size_t>(text.Freq('\n'));
    ModalGuard modal(isModalDialogShown);
    wxMessageBox(wxString::Format(_("\nLength of selection:\n\n%i word(s)\n\n%i character(s) "
                                    "(including line break symbol)\n%i character(s) (without "
                                    "line break symbol)\n\n%i line(s)"),
                                  static_cast<int>(words), static_cast<int>(withBreaks),
                                  static_cast<int>(withBreaks - breaks),
                                  static_cast<int>(breaks + 1)),
                 wxTheApp->GetAppDisplayName(), wxOK | wxCENTRE);
    // The box's text is selectable: taking the primary selection from the
    // editor, it has cleared the editor's selection, which the next text
    // tool needs.
    if (textCtrl)
        textCtrl->SetSelection(selection.from, selection.to);
}

namespace
{
void ReplaceSelection(wxTextCtrl& editor, wxString (*change)(const wxString&))
{
    const Selection selection = SelectionOf(editor);
    editor.Replace(selection.from, selection.to, change(selection.text));
    editor.MarkDirty();
}
} // namespace

void MainFrame::OnMakeLowerClick(wxCommandEvent& /*event*/)
{
    if (textCtrl)
        ReplaceSelection(*textCtrl, BegUtils::ToLowerCase);
}

void MainFrame::OnMakeUpperClick(wxCommandEvent& /*event*/)
{
    if (textCtrl)
        ReplaceSelection(*textCtrl, BegUtils::ToUpperCase);
}

void MainFrame::OnOpenInBrowserClick(wxCommandEvent& /*event*/)
{
    if (!textCtrl)
        return;
    const wxString text = SelectionOf(*textCtrl).text.Strip(wxString::both);
    const wxURI uri(text);
    // A one-letter scheme is a drive letter (C:\...), not an address.
    if (uri.HasScheme() && uri.GetScheme().length() > 1) {
        if (!IsNoteLinkScheme(uri.GetScheme())) {
            Platform::OpenWithDefaultProgram(text);
            return;
        }
        const wxTreeItemId item =
            BegUtils::FindTreeItemByText(treeCtrl, text.Mid(uri.GetScheme().length() + 3));
        if (item.IsOk())
            treeCtrl->SelectItem(item);
        return;
    }
    wxString address = searchString;
    address.Replace("{SelectedText}", EncodeSearchTerms(text), false);
    Platform::OpenWithDefaultProgram(address);
}
