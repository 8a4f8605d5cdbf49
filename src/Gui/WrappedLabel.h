// A label whose text is wrapped at the width its place in the layout gives
// it, so that every line is whole and the label is as high as its lines:
// lines break between words and, where a name such as a path has no spaces,
// after its separators or, failing that, inside it. When the lines need more
// room than the window holding the label has, the window grows.
#pragma once

#include <wx/stattext.h>

#include <functional>

class WrappedLabel : public wxStaticText
{
public:
    /// Shows `text` as it is ("&" marks no access key), wrapped at
    /// `firstWidth` until the layout gives the label a width; it is meant to
    /// be added with wxEXPAND, so that its width is the room there is.
    WrappedLabel(wxWindow* parent, wxWindowID id, const wxString& text, int firstWidth);

    /// Shows `label` wrapped at the label's width; as for every control,
    /// SetLabelText shows a text as it is.
    void SetLabel(const wxString& label) override;
    /// The text shown, without the breaks of its wrapping.
    const wxString& GetText() const { return m_text; }

private:
    void OnSize(wxSizeEvent& event);
    /// Wraps the text at `width`.
    void WrapAt(int width);

    wxString m_text;
    int m_wrapWidth;
};

/// Lays `inner` and the windows around it up to its top-level window out
/// again, the top-level window grown (and kept on the screen) when one of
/// them has less room than its controls need.
void LayOutGrowing(wxWindow& inner);

/// `text` broken into lines that `measure` finds no wider than `width`:
/// between words where they fit, else after a "/", else between characters.
/// Its own line breaks stay; the spaces at a break go.
wxString WrapText(const wxString& text, int width,
                  const std::function<int(const wxString&)>& measure);
