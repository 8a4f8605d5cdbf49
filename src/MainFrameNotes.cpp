// The main window: adding notes.
#include "MainFrame.h"

#include "Core/MyDataProvider.h"
#include "Core/MyTWTreeCtrl.h"

bool MainFrame::AddNote(const wxTreeItemId& parent, int position, const wxString& name,
                        const wxString& text)
{
    if (!treeCtrl || !dataProvider || !parent.IsOk())
        return false;
    SaveNote();
    // At the end: past every note below the parent, so it sorts last.
    const int folderPos =
        position == -1 ? static_cast<int>(treeCtrl->GetChildrenCount(parent, true)) + 1 : position;
    const int id = dataProvider->AddNote(treeCtrl->GetItemDataID(parent), folderPos, name, text, 1);
    if (id < 1)
        return false;
    const wxDateTime now = wxDateTime::Now();
    const wxTreeItemId item = treeCtrl->AppendNoteItem(name, id, now, now, parent, position);
    treeCtrl->SelectItem(item);
    if (textCtrl)
        textCtrl->SetFocus();
    if (position != -1)
        dataProvider->ResetFolderPosFromTreeToDataBase(treeCtrl, parent, false);
    return true;
}

// Not built yet: the issue of this concern fills these in.
void MainFrame::OnNewNoteClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnRenameNoteClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnMoveUPClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnMoveDownClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnDeleteNoteClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnSortNotesClick(wxCommandEvent& /*event*/) {}
void MainFrame::AppendNoteText(const wxString& /*text*/) {}
