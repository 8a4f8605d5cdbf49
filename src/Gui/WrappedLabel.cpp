#include "Gui/WrappedLabel.h"

#include "Utility/begutils.h"

#include <wx/arrstr.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <vector>

namespace
{
// The pieces of a paragraph between the places a line may break: after a
// space (which stays with the piece before it) or after a "/".
std::vector<wxString> BreakablePieces(const wxString& paragraph)
{
    std::vector<wxString> pieces;
    wxString piece;
    for (wxString::const_iterator it = paragraph.begin(); it != paragraph.end(); ++it) {
        piece += *it;
        const bool breakAfter =
            *it == '/' || (*it == ' ' && (it + 1 == paragraph.end() || *(it + 1) != ' '));
        if (breakAfter) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

wxString WithoutTrailingSpaces(wxString line) { return line.Trim(true); }

// Lines of one paragraph.
void WrapParagraph(const wxString& paragraph, int width,
                   const std::function<int(const wxString&)>& measure, wxArrayString& lines)
{
    wxString line;
    for (wxString piece : BreakablePieces(paragraph)) {
        if (measure(WithoutTrailingSpaces(line + piece)) <= width) {
            line += piece;
            continue;
        }
        if (!line.empty())
            lines.Add(WithoutTrailingSpaces(line));
        line.clear();
        // A piece wider than a whole line is cut where it has to be.
        while (piece.length() > 1 && measure(WithoutTrailingSpaces(piece)) > width) {
            size_t fits = 1;
            while (fits + 1 < piece.length() && measure(piece.Left(fits + 1)) <= width)
                ++fits;
            lines.Add(piece.Left(fits));
            piece = piece.Mid(fits);
        }
        line = piece;
    }
    lines.Add(WithoutTrailingSpaces(line));
}
} // namespace

wxString WrapText(const wxString& text, int width,
                  const std::function<int(const wxString&)>& measure)
{
    if (width <= 0)
        return text;
    wxArrayString lines;
    for (const wxString& paragraph : wxSplit(text, '\n', '\0'))
        WrapParagraph(paragraph, width, measure, lines);
    return wxJoin(lines, '\n', '\0');
}

WrappedLabel::WrappedLabel(wxWindow* parent, wxWindowID id, const wxString& text, int firstWidth)
    : wxStaticText(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                   wxST_NO_AUTORESIZE),
      m_text(text), m_wrapWidth(firstWidth)
{
    WrapAt(firstWidth);
    Bind(wxEVT_SIZE, &WrappedLabel::OnSize, this);
}

void WrappedLabel::SetLabel(const wxString& label)
{
    m_text = wxControl::RemoveMnemonics(label);
    WrapAt(m_wrapWidth);
    LayOutGrowing(*GetParent());
}

void WrappedLabel::OnSize(wxSizeEvent& event)
{
    event.Skip();
    const int width = GetClientSize().GetWidth();
    if (width <= 0 || width == m_wrapWidth)
        return;
    // Not inside the size event: making room lays the window out again.
    CallAfter([this, width] {
        if (GetClientSize().GetWidth() != width || width == m_wrapWidth)
            return;
        WrapAt(width);
        LayOutGrowing(*GetParent());
    });
}

void WrappedLabel::WrapAt(int width)
{
    m_wrapWidth = width;
    const auto measure = [this](const wxString& line) { return GetTextExtent(line).GetWidth(); };
    wxString wrapped = WrapText(m_text, width, measure);
    wxStaticText::SetLabel(EscapeMnemonics(wrapped));
    InvalidateBestSize();
    // GTK's own measure of a line can exceed ours by a pixel or two, and a
    // line wider than the label is wrapped again by GTK, one line more than
    // the label is high.
    const int excess = GetBestSize().GetWidth() - width;
    if (excess > 0 && width > excess) {
        wrapped = WrapText(m_text, width - excess, measure);
        wxStaticText::SetLabel(EscapeMnemonics(wrapped));
        InvalidateBestSize();
    }
}

void LayOutGrowing(wxWindow& inner)
{
    // The windows from `inner` up to its top-level window.
    std::vector<wxWindow*> chain;
    for (wxWindow* w = &inner; w; w = w->IsTopLevel() ? nullptr : w->GetParent())
        chain.push_back(w);
    if (chain.empty() || !chain.back()->IsTopLevel())
        return;
    // What the most cramped of them lacks: a wizard's page may lack room
    // that the wizard itself does not know of.
    wxSize missing(0, 0);
    for (wxWindow* w : chain) {
        if (wxSizer* sizer = w->GetSizer())
            missing.IncTo(sizer->GetMinSize() - w->GetClientSize());
    }
    wxWindow* top = chain.back();
    if (missing.x > 0 || missing.y > 0) {
        const wxSize client = top->GetClientSize() + missing;
        top->SetClientSize(client);
        // Nor can the user make it too small for the lines.
        wxSize minimum = top->GetMinClientSize();
        minimum.IncTo(client);
        top->SetMinClientSize(minimum);
        // Grown past the screen's edge, it moves back onto the screen.
        const wxRect screen = BegUtils::WorkAreaOf(top);
        wxRect rect = top->GetRect();
        rect.x = std::max(screen.x, std::min(rect.x, screen.GetRight() - rect.width));
        rect.y = std::max(screen.y, std::min(rect.y, screen.GetBottom() - rect.height));
        top->Move(rect.GetPosition());
    }
    // From the top down: a window whose size did not change does not lay
    // itself out again by itself.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->Layout();
}
