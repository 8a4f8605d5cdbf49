/*
 * Opens the main frame and waits for it to settle, then prints the sizes of the search panel, the
 * search control and the two check boxes, and the panel sizer's minimum size. It then copies the
 * frame's area of the screen into a bitmap and saves it as a PNG.
 */
#include "MainFrame.h"
#include "support/EventWait.h"
#include "support/MainFrameFixture.h"
#include <wx/dcscreen.h>
#include <wx/dcmemory.h>
#include <wx/srchctrl.h>
#include <wx/checkbox.h>
class ZzShot : public MainFrameFixture {};
TEST_F(ZzShot, Shot)
{
    OpenFrame();
    Settle(500);
    wxWindow* panel = frame->FindWindow(MainFrame::kSearchPanelId);
    printf("panel %d x %d\n", panel->GetSize().x, panel->GetSize().y);
    printf("search %d x %d best %d\n", frame->searchCtrl->GetSize().x, frame->searchCtrl->GetSize().y, frame->searchCtrl->GetBestSize().y);
    printf("check %d best %d\n", frame->matchCaseCheckBox->GetSize().y, frame->matchCaseCheckBox->GetBestSize().y);
    printf("min sizer %d %d\n", panel->GetSizer()->GetMinSize().x, panel->GetSizer()->GetMinSize().y); printf("mc %d,%d %dx%d ft %d,%d %dx%d\n", frame->matchCaseCheckBox->GetPosition().x, frame->matchCaseCheckBox->GetPosition().y, frame->matchCaseCheckBox->GetSize().x, frame->matchCaseCheckBox->GetSize().y, frame->filterTreeCheckBox->GetPosition().x, frame->filterTreeCheckBox->GetPosition().y, frame->filterTreeCheckBox->GetSize().x, frame->filterTreeCheckBox->GetSize().y);
    // The frame's outer rectangle in screen coordinates, so the blit below reads exactly the
    // pixels the frame covers.
    wxRect r(frame->GetScreenPosition(), frame->GetSize());
    wxScreenDC screen;
    wxBitmap bmp(r.width, r.height);
    wxMemoryDC mem(bmp);
    // Copies from the screen, not from the frame, so anything on top of the frame at that moment
    // is captured too.
    mem.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
    // The bitmap is released from the memory DC before it is saved, as the toolkit requires for a
    // bitmap still selected into a DC.
    mem.SelectObject(wxNullBitmap);
    bmp.SaveFile("/tmp/s14/shot.png", wxBITMAP_TYPE_PNG);
}
