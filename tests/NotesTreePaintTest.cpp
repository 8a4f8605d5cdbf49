// The notes tree paints only the top-level rows in the area to paint, and
// they look exactly as the toolkit paints them walking the whole tree.
#include "NotesTreeFixture.h"
#include "support/EventWait.h"
#include "support/XWindows.h"

#include <gtk/gtk.h>

namespace
{
// The tree's pixels as they are on the screen.
std::vector<unsigned char> Pixels(CMyTWTreeCtrl& tree)
{
    GtkWidget* widget = static_cast<GtkWidget*>(tree.GetHandle());
    GdkWindow* window = gtk_widget_get_window(widget);
    GtkAllocation area;
    gtk_widget_get_allocation(widget, &area);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window, area.x, area.y, area.width, area.height);
    if (!pixbuf)
        return {};
    const unsigned char* data = gdk_pixbuf_read_pixels(pixbuf);
    std::vector<unsigned char> pixels(data, data + gdk_pixbuf_get_byte_length(pixbuf));
    g_object_unref(pixbuf);
    return pixels;
}

// Paints `area` of the tree (the whole window when empty) and reads it back
// once the tree has really painted it: on a busy machine the toolkit may draw
// only in a later frame, and an unpainted window would match any other.
std::vector<unsigned char> Painted(CMyTWTreeCtrl& tree, const wxRect& area)
{
    int paints = 0;
    const auto count = [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    };
    tree.Bind(wxEVT_PAINT, count);
    if (area.IsEmpty())
        tree.Refresh();
    else
        tree.RefreshRect(area);
    tree.Update();
    EXPECT_TRUE(WaitFor([&paints] { return paints > 0; }))
        << "the tree was not painted at " << area.y << " of " << tree.GetClientSize().y;
    EXPECT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(tree.Unbind(wxEVT_PAINT, count));
    return Pixels(tree);
}
} // namespace

TEST_F(NotesTree, ALongLevelIsPaintedAsTheToolkitPaintsIt)
{
    store.db->Begin();
    for (int id = 1; id <= 2000; ++id)
        Insert(id, 0, id, wxString::Format(L"Notiz %d ü", id));
    for (int id = 2001; id <= 2004; ++id) // an open branch in view
        Insert(id, 1000, id - 2000, wxString::Format("child %d", id));
    store.db->Commit();
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(tree->GetHandle()), FALSE);
    frame->SetSize(300, 300);
    frame->Show();
    frame->Raise();
    ASSERT_TRUE(WaitFor([&] {
        return XWindows::ShownAsItSays(*frame) && gtk_widget_get_mapped(static_cast<GtkWidget*>(tree->GetHandle())) &&
               tree->GetClientSize().y > 150;
    }));
    ASSERT_TRUE(store.FillTree(tree, 0, wxTreeItemId()));
    tree->Expand(tree->FindItemById(1000));
    tree->SelectItem(tree->FindItemById(1002));
    tree->EnsureVisible(tree->FindItemById(995));
    tree->EnsureVisible(tree->FindItemById(1004));
    // What changes by itself over time is held still, so that both paints
    // see the same tree: the overlay scroll bar (turned off above) fades
    // after a scroll, and the selection's colour follows the activation.
    tree->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return frame->IsActive() && tree->HasFocus(); }))
        << "the tree did not get the focus";
    ASSERT_TRUE(WaitUntilIdle());

    // Labels are made when first shown, and their widths may bring the
    // horizontal scroll bar, which takes from the height: one whole paint
    // first, so that the areas below lie inside what stays.
    ASSERT_FALSE(Painted(*tree, wxRect()).empty());
    const int height = tree->GetClientSize().y;
    for (const wxRect& area : {wxRect(), wxRect(0, height / 3, 300, height / 4),
                               wxRect(0, height - 5, 300, 5)}) {
        tree->paintRowsInView = false;
        const std::vector<unsigned char> toolkit = Painted(*tree, area);
        ASSERT_FALSE(toolkit.empty());
        tree->paintRowsInView = true;
        EXPECT_TRUE(Painted(*tree, area) == toolkit) << "area at " << area.y << " of " << height;
    }
    // The rows are really there: the top of the view differs from its bottom.
    const std::vector<unsigned char> pixels = Pixels(*tree);
    const size_t half = pixels.size() / 2;
    EXPECT_FALSE(std::equal(pixels.begin(), pixels.begin() + half / 2, pixels.begin() + half));
}
