// Measures and places a top-level window by the frame its window manager drew
// around it, as the window manager tells it in the window's _NET_FRAME_EXTENTS
// property, whether or not the toolkit has learnt that frame yet.
#pragma once

#include <wx/gdicmn.h>

class wxTopLevelWindow;

namespace Platform
{
/// Widths of a window frame, in pixels.
struct FrameExtents
{
    int left = 0, right = 0, top = 0, bottom = 0;

    /// The rectangle of the frame around `inside`.
    wxRect Around(const wxRect& inside) const
    {
        return wxRect(inside.x - left, inside.y - top, inside.width + left + right,
                      inside.height + top + bottom);
    }
};

class WindowFrame
{
public:
    /// Measures `window` (not owned; may be null, then nothing is known).
    explicit WindowFrame(const wxTopLevelWindow* window) : window(window) {}

    /// The window manager says it tells the frames of the windows it manages.
    bool IsToldByWindowManager() const;
    /// The window's own area on screen and the frame around it, while the
    /// window is on screen and its window manager has told the frame; false
    /// otherwise (not framed yet, hidden, minimized, or no window manager
    /// that tells frames).
    bool Measure(wxRect& inside, FrameExtents& extents) const;
    /// The window's place and size on screen, frame included; false where
    /// Measure is.
    bool GetOuterRect(wxRect& rect) const;
    /// Asks for the frame's top-left corner at `outer`'s position and for
    /// the window inside the frame to be `outer`'s size less the frame;
    /// false, and nothing asked, while the frame is unknown.
    bool Place(const wxRect& outer) const;

private:
    const wxTopLevelWindow* window;
};
} // namespace Platform
