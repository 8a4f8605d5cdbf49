// Lays out a new text of a text view ahead of the view: a short one whole, a
// long one for its first screens. The view would lay out only the lines in
// view for the next frame and the rest in an idle moment after it, which
// changes its height and scroll range and costs a second frame (a screen
// refresh later) for every note shown.
#pragma once

typedef struct _GtkTextView GtkTextView;
typedef struct _GtkTextIter GtkTextIter;

namespace Platform
{
/// Texts up to this many characters are laid out at once (a millisecond or
/// two); longer ones are left to the view, which lays them out lazily.
constexpr int kMostCharsToLayOutAtOnce = 10000;

/// Lays out the whole text of `view` now when it is short and the view has
/// its size; true when the whole text is laid out afterwards.
bool LayOutShortText(GtkTextView* view);
/// A long new text is laid out this many screens down from its start at once.
constexpr int kScreensLaidOutFirst = 3;

/// Lays out the first screens of the text of `view` now (a few
/// milliseconds). The view's first frame after a long text that followed a
/// far-scrolled one could otherwise draw through lines it had not laid out
/// yet, which lays them all out for that one frame (seconds for a long
/// line's many pieces).
void LayOutFirstScreens(GtkTextView* view);

/// Lays out the lines from `above` pixels above the line of `at` to `below`
/// pixels below it now, as far as they are not laid out yet. A view whose
/// visible area reaches from such lines over lines it has not laid out
/// draws through all of those (they have no height yet, so thousands of them
/// fit into one screen): seconds for every frame of a long text.
void LayOutAround(GtkTextView* view, const GtkTextIter& at, int above, int below);
} // namespace Platform
