/*
 * Finds where GTK's Pango layout puts a label's last character, converting Pango units and
 * allocation coordinates into pixels in the label's own coordinates.
 */
#include "support/LabelText.h"

#include <gtk/gtk.h>
#include <wx/stattext.h>

#include <cstring>

wxRect LastCharacterRect(const wxStaticText& label)
{
    GtkLabel* gtkLabel = GTK_LABEL(label.GetHandle());
    PangoLayout* layout = gtk_label_get_layout(gtkLabel);
    const char* text = pango_layout_get_text(layout);
    const size_t length = std::strlen(text);
    if (length == 0)
        return wxRect();
    // The byte index of the last character, found by stepping back one UTF-8 character from the
    // end so that a multi-byte letter counts whole.
    const int last = static_cast<int>(g_utf8_prev_char(text + length) - text);
    PangoRectangle character;
    pango_layout_index_to_pos(layout, last, &character);
    // Where the label draws its layout, in the same coordinates as its
    // allocation.
    gint x = 0, y = 0;
    gtk_label_get_layout_offsets(gtkLabel, &x, &y);
    GtkAllocation allocation;
    gtk_widget_get_allocation(GTK_WIDGET(gtkLabel), &allocation);
    // Subtracting the allocation's origin makes the offset relative to the label itself.
    // PANGO_PIXELS turns Pango units into pixels.
    return wxRect(x - allocation.x + PANGO_PIXELS(character.x),
                  y - allocation.y + PANGO_PIXELS(character.y), PANGO_PIXELS(character.width),
                  PANGO_PIXELS(character.height));
}

bool LastCharacterShown(const wxStaticText& label)
{
    const wxRect character = LastCharacterRect(label);
    return !character.IsEmpty() && wxRect(label.GetClientSize()).Contains(character);
}
