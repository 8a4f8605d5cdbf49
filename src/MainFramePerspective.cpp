// Remembers how wide the notes tree is and whether the search panel is open,
// in a small file of its own beside the notes.
#include "MainFrame.h"

#include "MyApp.h"
#include "Utility/SettingsFile.h"

#include <wx/fileconf.h>
#include <wx/log.h>

#include <memory>

namespace
{
std::unique_ptr<wxFileConfig> OpenLayoutFile()
{
    return std::make_unique<SettingsFile>(wxGetApp().dataDir + "perspective.layout",
                                          wxCONFIG_USE_LOCAL_FILE);
}
} // namespace

void MainFrame::RestorePerspective()
{
    wxLogNull quiet; // a missing or damaged file means the defaults
    const std::unique_ptr<wxFileConfig> layout = OpenLayoutFile();

    wxAuiPaneInfo& tree = auiManager.GetPane("NotesTree");
    tree.BestSize(static_cast<int>(layout->ReadLong("NotesTreeWidth", 150)), -1);
    // A docked pane keeps its dock's width; a fixed pane makes the dock take
    // its best size.
    tree.Resizable(false);
    auiManager.Update();
    tree.Resizable(true);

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
