// Runs ShowHtmlBox for real in tests: its modal loop runs, a script works it
// once the loop runs, and a box that is still open after a while fails the
// test and is ended, so that nothing waits for a click.
#pragma once

#include "Utility/HtmlBox.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>

namespace HtmlBoxRun
{
using Script = std::function<void(ShowHtmlBox&)>;

/// Ends `box` with a failure if it is still open after `seconds`.
class Deadline : public wxTimer
{
public:
    Deadline(ShowHtmlBox& box, int seconds) : m_box(box) { StartOnce(seconds * 1000); }
    void Notify() override
    {
        ADD_FAILURE() << "the box was still open";
        m_box.EndModal(wxID_ABORT);
    }

private:
    ShowHtmlBox& m_box;
};

/// Where the box centres itself: on its parent, or on the screen; moved
/// onto the screen where that would put its corner off it, as the toolkit
/// does.
inline wxRect CentredRect(const ShowHtmlBox& box, const wxSize& size)
{
    const wxRect screen = wxDisplay(box.GetParent() ? box.GetParent() : &box).GetClientArea();
    wxRect around = box.GetParent() ? box.GetParent()->GetScreenRect() : screen;
    if (!around.Intersects(screen))
        around = screen;
    wxRect rect = wxRect(size).CentreIn(around);
    if (!screen.Contains(rect.GetTopLeft()))
        rect.Offset(screen.GetRight() - rect.GetRight(), screen.GetBottom() - rect.GetBottom());
    if (!screen.Contains(rect.GetTopLeft()))
        rect.SetPosition(screen.GetTopLeft());
    return rect;
}

/// The box is sized to show its whole page and the screen shows it centred
/// at that size: a click sent to a link lands on it. The X server is asked,
/// not the toolkit: a box that fits itself before the window manager framed
/// it can get the report of the window manager's first placement late, and
/// the toolkit's idea of its place then stays behind the screen.
inline bool StandsFitted(const ShowHtmlBox& box)
{
    const wxRect onScreen = XWindows::RectOnScreen(box);
    return box.IsShownOnScreen() && !onScreen.IsEmpty() &&
           box.htmlWindow->GetClientSize() == box.htmlWindow->GetVirtualSize() &&
           onScreen.GetSize() == box.GetSize() && onScreen == CentredRect(box, box.GetSize());
}

/// What StandsFitted looks at, for a failure's message.
inline std::string Placement(const ShowHtmlBox& box)
{
    const wxRect onScreen = XWindows::RectOnScreen(box);
    const wxRect centred = CentredRect(box, box.GetSize());
    const wxSize client = box.htmlWindow->GetClientSize();
    const wxSize page = box.htmlWindow->GetVirtualSize();
    return wxString::Format("on the screen at %d,%d %dx%d, centred at %d,%d %dx%d, page %dx%d in "
                            "%dx%d",
                            onScreen.x, onScreen.y, onScreen.width, onScreen.height, centred.x,
                            centred.y, centred.width, centred.height, page.x, page.y, client.x,
                            client.y)
        .ToStdString();
}

/// Shows `box` modally; `script` runs once its loop runs. ShowModal's result.
inline int Show(ShowHtmlBox& box, const Script& script)
{
    box.CallAfter([&box, script] { script(box); });
    Deadline deadline(box, 20);
    return box.ShowModal();
}

/// The middle of the link to `href` on the screen; (-1, -1) when the page
/// has no such link.
inline wxPoint LinkOnScreen(wxHtmlWindow& html, const wxString& href)
{
    std::function<const wxHtmlCell*(const wxHtmlCell*)> find = [&](const wxHtmlCell* cell) {
        for (; cell; cell = cell->GetNext()) {
            if (const wxHtmlCell* inner = find(cell->GetFirstChild()))
                return inner;
            if (cell->GetLink() && cell->GetLink()->GetHref() == href && cell->GetWidth() > 0)
                return cell;
        }
        return static_cast<const wxHtmlCell*>(nullptr);
    };
    const wxHtmlCell* link = find(html.GetInternalRepresentation());
    if (!link)
        return wxPoint(-1, -1);
    const wxPoint middle =
        link->GetAbsPos() + wxPoint(link->GetWidth() / 2, link->GetHeight() / 2);
    return html.ClientToScreen(html.CalcScrolledPosition(middle));
}
} // namespace HtmlBoxRun
