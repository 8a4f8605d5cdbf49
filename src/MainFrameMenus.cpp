// The menu bar, the context menu of the notes tree and the toolbar.
#include "MainFrame.h"

// Hook: the menus, the tree's context menu (treePopupMenu) and the toolbar
// with its pane "TpplBarPane" are built here with their commands. Until then
// the frame has none of them.
void MainFrame::CreateMenuAndToolbar() {}

// Not built yet: the issue of this concern fills these in.
void MainFrame::OnCutClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnCopyClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnPasteClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnCutUpdateUI(wxUpdateUIEvent& /*event*/) {}
void MainFrame::OnCopyUpdateUI(wxUpdateUIEvent& /*event*/) {}
void MainFrame::OnPasteUpdateUI(wxUpdateUIEvent& /*event*/) {}
void MainFrame::OnAlwaysOnTopClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnWordWrapClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnStructureUpdateUI(wxUpdateUIEvent& /*event*/) {}
void MainFrame::OnNoteSelectedUpdateUI(wxUpdateUIEvent& /*event*/) {}
void MainFrame::OnMoveUpUpdateUI(wxUpdateUIEvent& /*event*/) {}
void MainFrame::OnMoveDownUpdateUI(wxUpdateUIEvent& /*event*/) {}
void MainFrame::OnTextSelectedUpdateUI(wxUpdateUIEvent& /*event*/) {}
