// The search panel below the editor.
#include "MainFrame.h"

#include <wx/panel.h>

void MainFrame::CreateSearchPanel()
{
    auto* panel = new wxPanel(this, kSearchPanelId, wxDefaultPosition, wxSize(10, 35),
                              wxBORDER_NONE | wxTAB_TRAVERSAL, "panel");
    // Hook: the search box, its buttons and the "Match case" and "Filter
    // tree" boxes (searchCtrl, matchCaseCheckBox, filterTreeCheckBox) are
    // placed on the panel here with the global search.
    auiManager.AddPane(panel, wxAuiPaneInfo()
                                  .Name("SearchPanel")
                                  .Bottom()
                                  .Layer(4)
                                  .BestSize(10, 35)
                                  .MinSize(10, 35)
                                  .Dockable(false)
                                  .Resizable(false)
                                  .CloseButton(true)
                                  .Floatable(false)
                                  .DestroyOnClose(false)
                                  .Hide());
}

// Not built yet: the issue of this concern fills these in.
void MainFrame::OnGlobalFindClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnGlobalSearchNextClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnGlobalSearchPrevClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnGlobalSearchCancel(wxCommandEvent& /*event*/) {}
void MainFrame::OnGlobalSearchChanged(wxCommandEvent& /*event*/) {}
void MainFrame::OnFilterTreeClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnPaneClose(wxAuiManagerEvent& /*event*/) {}
