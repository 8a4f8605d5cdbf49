// The main window: find and replace in the note.
#include "MainFrame.h"

// Not built yet: the issue of this concern fills these in.
void MainFrame::OnFindClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnFindNextClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnReplaceClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnFindDialogFind(wxFindDialogEvent& /*event*/) {}
void MainFrame::OnFindDialogClose(wxFindDialogEvent& /*event*/) {}
void MainFrame::OnFindDialogReplace(wxFindDialogEvent& /*event*/) {}
void MainFrame::OnFindDialogReplaceAll(wxFindDialogEvent& /*event*/) {}
