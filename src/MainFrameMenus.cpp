// The menu bar, the context menu of the notes tree and the toolbar.
#include "MainFrame.h"

// Hook: the menus, the tree's context menu (treePopupMenu) and the toolbar
// with its pane "TpplBarPane" are built here with their commands. Until then
// the frame has none of them.
void MainFrame::CreateMenuAndToolbar() {}
