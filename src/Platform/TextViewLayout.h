// Lays out a short new text of a text view at once. The text
// view would lay out only the lines in view for the next frame and the rest
// in an idle moment after it, which changes its height and scroll range and
// costs a second frame (a screen refresh later) for every note shown.
#pragma once

typedef struct _GtkTextView GtkTextView;

namespace Platform
{
/// Texts up to this many characters are laid out at once (a millisecond or
/// two); longer ones are left to the view, which lays them out lazily.
constexpr int kMostCharsToLayOutAtOnce = 10000;

/// Lays out the whole text of `view` now when it is short and the view has
/// its size; true when the whole text is laid out afterwards.
bool LayOutShortText(GtkTextView* view);
} // namespace Platform
