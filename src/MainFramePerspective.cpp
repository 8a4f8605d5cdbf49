// Remembers how wide the notes tree is and whether the search panel is open,
// in a small file of its own beside the notes.
#include "MainFrame.h"

#include "Core/MyTWTreeCtrl.h"
#include "MyApp.h"
#include "Utility/SettingsFile.h"
#include "Utility/begutils.h"

#include <wx/fileconf.h>
#include <wx/log.h>

#include <algorithm>
#include <memory>

namespace
{
const int kTreeWidth = 150;

std::unique_ptr<wxFileConfig> OpenLayoutFile()
{
    return std::make_unique<SettingsFile>(wxGetApp().dataDir + "perspective.layout",
                                          wxCONFIG_USE_LOCAL_FILE);
}

// Without a width of its own the tree is as wide as the names it shows need
// (the first note's name is a long one), between 150 and 300 pixels.
int TreeWidthForNames(wxTreeCtrl& tree)
{
    // Every name shown counts, not a guess from the last one.
    tree.SetQuickBestSize(false);
    tree.InvalidateBestSize();
    const int width = tree.GetBestSize().GetWidth();
    tree.SetQuickBestSize(true);
    tree.InvalidateBestSize();
    return std::clamp(width, kTreeWidth, 2 * kTreeWidth);
}

// A docked pane keeps its dock's width; a fixed pane makes the dock take its
// best size.
void SetPaneWidth(wxAuiManager& manager, wxAuiPaneInfo& pane, int width)
{
    pane.BestSize(width, -1);
    pane.Resizable(false);
    manager.Update();
    pane.Resizable(true);
}
} // namespace

void MainFrame::RestorePerspective()
{
    wxLogNull quiet; // a missing or damaged file means the defaults
    const std::unique_ptr<wxFileConfig> layout = OpenLayoutFile();

    wxAuiPaneInfo& tree = auiManager.GetPane("NotesTree");
    const long width = layout->ReadLong("NotesTreeWidth", 0);
    SetPaneWidth(auiManager, tree,
                 width > 0 ? static_cast<int>(width) : TreeWidthForNames(*treeCtrl));

    wxAuiPaneInfo& toolbar = auiManager.GetPane("TpplBarPane");
    if (toolbar.IsOk())
        toolbar.Show(toolbarSettings != 0);
    wxAuiPaneInfo& search = auiManager.GetPane("SearchPanel");
    if (search.IsOk())
        search.Show(layout->ReadBool("SearchShow", true));
    auiManager.Update();
}

void MainFrame::SavePerspective()
{
    wxLogNull quiet; // a failed write is silent
    const std::unique_ptr<wxFileConfig> layout = OpenLayoutFile();
    // While minimized the window may never have been laid out at its real
    // size: keep the width from the last time it was on screen.
    if (!IsIconized() && GetClientSize().GetWidth() >= GetMinClientSize().GetWidth())
        layout->Write("NotesTreeWidth",
                      static_cast<long>(auiManager.GetPane("NotesTree").rect.width));
    const wxAuiPaneInfo& search = auiManager.GetPane("SearchPanel");
    layout->Write("SearchShow", search.IsOk() && search.IsShown());
    layout->Flush();
}

void MainFrame::GrowToShowControls()
{
    // What the tree and the search row lack in the window's default width.
    wxAuiPaneInfo& tree = auiManager.GetPane("NotesTree");
    int missing = std::max(0, tree.best_size.GetWidth() - tree.rect.GetWidth());
    const wxAuiPaneInfo& search = auiManager.GetPane("SearchPanel");
    if (search.IsOk() && search.IsShown())
        missing += std::max(0, SearchRowWidth() - search.window->GetClientSize().GetWidth());
    if (missing == 0)
        return;
    const wxRect screen = BegUtils::WorkAreaOf(this);
    SetSize(std::min(GetSize().GetWidth() + missing, screen.GetWidth()), GetSize().GetHeight());
    SetPaneWidth(auiManager, tree, tree.best_size.GetWidth());
}
