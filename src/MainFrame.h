// The main window. For now it opens the database of the session and closes it
// again; the tree, the editor and the commands are built on it.
#pragma once

#include <wx/frame.h>

#include <memory>

class CMyTWTreeCtrl;
class MyDataProvider;
class wxTextCtrl;
class wxTreeItemId;

class MainFrame : public wxFrame
{
public:
    MainFrame();
    ~MainFrame() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                const wxSize& size, long style);

    /// Writes geometry, pane layout and options to the settings store.
    void SaveAll();
    /// Ends the program; `force` skips every question.
    void Quit(bool force);
    /// Shows, restores and brings the window to the front (a second start).
    void ShowMainWindow();

    /// The open note store (null while no database is open).
    MyDataProvider* dataProvider = nullptr;
    /// True while a command shows a modal dialog or message box.
    bool isModalDialogShown = false;

    // Notes tree and editor (MainFrameNotes.cpp).
    /// Stores the editor's text into the selected note when it was modified.
    void SaveNote();
    /// Adds a note under `parent` (position -1: last, else the 0-based child
    /// index), store first, and selects it; false when the store failed.
    bool AddNote(const wxTreeItemId& parent, int position, const wxString& name,
                 const wxString& text);
    CMyTWTreeCtrl* treeCtrl = nullptr;
    wxTextCtrl* textCtrl = nullptr;
    /// The tree shows search results only.
    bool isSearchResultsMode = false;

private:
    void OpenDatabase();
    void OnClose(wxCloseEvent& event);

    wxDECLARE_EVENT_TABLE();
};

/// The one main window of the program.
extern MainFrame* theMainFrame;
