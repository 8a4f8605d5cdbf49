/*
 * Walks wx windows, menus and GTK message boxes depth-first and keeps each non-empty text with a
 * "where" path that grows by " / " plus a class name or label at each level. Window reads a
 * top-level title, then hands the window to Control and its shown children to Controls. Controls
 * recurses and passes each child to Control, which picks a helper for property grids, toolbars,
 * lists and trees by dynamic type. Texts pile up in `texts` in visiting order and are never
 * cleared, so one ShownTexts can gather several windows, menus and message boxes for a single
 * Listing.
 */
#include "support/ShownTexts.h"

#include "Core/MyTWTextCtrl.h"
#include "Core/MyTWTreeCtrl.h"

#include <gtk/gtk.h>
#include <wx/anybutton.h>
#include <wx/bookctrl.h>
#include <wx/control.h>
#include <wx/ctrlsub.h>
#include <wx/html/htmlwin.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textentry.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>

namespace
{
// The wx RTTI class name, such as "wxButton", which labels where a control's texts were seen.
wxString ClassOf(const wxWindow& window) { return window.GetClassInfo()->GetClassName(); }

/// Every shown label inside `widget`, as GTK draws them, in order.
void GtkLabelTexts(GtkWidget* widget, std::vector<wxString>& texts)
{
    // A hidden widget stops the descent, so a visible label inside a hidden box is skipped too.
    if (!gtk_widget_get_visible(widget))
        return;
    if (GTK_IS_LABEL(widget))
        texts.push_back(wxString::FromUTF8(gtk_label_get_text(GTK_LABEL(widget))));
    if (GTK_IS_CONTAINER(widget)) {
        // The list is new and must be freed, but the child widgets it points to are not owned
        // here.
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child; child = child->next)
            GtkLabelTexts(GTK_WIDGET(child->data), texts);
        g_list_free(children);
    }
}

/// The text of the first label inside `widget`, as GTK draws it.
wxString GtkLabelText(GtkWidget* widget)
{
    std::vector<wxString> texts;
    GtkLabelTexts(widget, texts);
    // An empty string when no visible label exists, for instance on a button with only an icon.
    return texts.empty() ? wxString() : texts.front();
}

/// What a button shows: GTK draws a button of a standard id (OK, Cancel,
/// Find, ...) with its own stock label, whatever label the toolkit keeps.
wxString ShownButtonLabel(const wxAnyButton& button)
{
    GtkWidget* widget = button.GetHandle();
    // Before the button has a GTK widget, the label kept by wx is the best guess.
    return widget ? GtkLabelText(widget) : button.GetLabelText();
}

void Property(ShownTexts& texts, const wxString& where, const wxPGProperty& property)
{
    // Children nest under this path, e.g. "Dialog / wxPropertyGridManager / Font" for a property
    // labelled Font.
    const wxString in = where + " / " + property.GetLabel();
    // The label is filed under the parent's path; help, value and choices go under the property's
    // own.
    texts.Add(where, property.GetLabel());
    texts.Add(in, property.GetHelpString());
    // A value drawn as a check box shows no text.
    if (!property.IsCategory() && !property.HasFlag(wxPG_PROP_USE_CHECKBOX)) {
        texts.Add(in, property.GetValueAsString());
        // Every choice label is listed, not just the current value, so options that are not
        // selected are read too.
        const wxPGChoices& choices = property.GetChoices();
        if (choices.IsOk())
            for (unsigned int i = 0; i < choices.GetCount(); ++i)
                texts.Add(in, choices.GetLabel(i));
    }
    for (unsigned int i = 0; i < property.GetChildCount(); ++i)
        Property(texts, in, *property.Item(i));
}

void Rows(ShownTexts& texts, const wxString& where, const wxListCtrl& list)
{
    for (int column = 0; column < list.GetColumnCount(); ++column) {
        wxListItem heading;
        // Without the text mask GetColumn leaves the heading's text unfilled; a column it cannot
        // read is skipped.
        heading.SetMask(wxLIST_MASK_TEXT);
        if (list.GetColumn(column, heading))
            texts.Add(where, heading.GetText());
    }
    // A list in icon or list view has no columns, so std::max still reads column 0 of each row.
    for (long row = 0; row < list.GetItemCount(); ++row)
        for (int column = 0; column < std::max(1, list.GetColumnCount()); ++column)
            texts.Add(where, list.GetItemText(row, column));
}

void Branch(ShownTexts& texts, const wxString& where, const wxTreeCtrl& tree,
            const wxTreeItemId& item)
{
    // A hidden root is not drawn, so its text is skipped while its children are still walked.
    if (!tree.HasFlag(wxTR_HIDE_ROOT) || item != tree.GetRootItem())
        texts.Add(where, tree.GetItemText(item));
    // The cookie carries the child iteration of this item only, so each level of the recursion
    // keeps its own.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk();
         child = tree.GetNextChild(item, cookie))
        Branch(texts, where, tree, child);
}
} // namespace

void ShownTexts::Add(const wxString& where, const wxString& text)
{
    // Every text enters through here, so empty labels, tooltips, hints and help strings never
    // reach All().
    if (!text.empty())
        texts.push_back({where, text});
}

void ShownTexts::Window(const wxString& where, const wxWindow& window)
{
    if (const auto* top = dynamic_cast<const wxTopLevelWindow*>(&window))
        Add(where, top->GetTitle());
    Control(where, window);
    Controls(where, window);
}

void ShownTexts::Controls(const wxString& where, const wxWindow& parent)
{
    for (const wxWindow* child : parent.GetChildren()) {
        // What is hidden now is read when it shows: a wizard's other pages,
        // a placeholder that only reserves room.
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        // The child is read before its descendants, so a parent's texts come before those of its
        // children.
        Control(where, *child);
        // A grid's properties are read from its manager; the grid's own
        // children are the editor of the selected property.
        if (!dynamic_cast<const wxPropertyGridManager*>(child))
            Controls(where, *child);
    }
}

void ShownTexts::Control(const wxString& where, const wxWindow& control)
{
    // The user's notes are no text of the program.
    if (dynamic_cast<const CMyTWTextCtrl*>(&control) || dynamic_cast<const CMyTWTreeCtrl*>(&control))
        return;
    const wxString in = where + " / " + ClassOf(control);
    // The tooltip is read before the type checks, so grids, toolbars, lists and trees report
    // theirs as well.
    Add(in + " tooltip", control.GetToolTipText());
    if (const auto* grid = dynamic_cast<const wxPropertyGridManager*>(&control)) {
        // Every page is read, not only the one on show; each page's top-level properties hang
        // under its root.
        for (size_t i = 0; i < grid->GetPageCount(); ++i) {
            const wxPGProperty* root = grid->GetPage(i)->GetRoot();
            for (unsigned int j = 0; j < root->GetChildCount(); ++j)
                Property(*this, in, *root->Item(j));
        }
        return;
    }
    if (const auto* bar = dynamic_cast<const wxToolBar*>(&control)) {
        Tools(in, *bar);
        return;
    }
    if (const auto* list = dynamic_cast<const wxListCtrl*>(&control)) {
        Rows(*this, in, *list);
        return;
    }
    if (const auto* tree = dynamic_cast<const wxTreeCtrl*>(&control)) {
        if (tree->GetRootItem().IsOk())
            Branch(*this, in, *tree, tree->GetRootItem());
        return;
    }
    if (const auto* html = dynamic_cast<const wxHtmlWindow*>(&control)) {
        // ToText is not const, hence the cast; the page's markup becomes plain text.
        Add(in, const_cast<wxHtmlWindow*>(html)->ToText());
        return;
    }
    // The book, entry and item checks do not return, so a control that is several of these, such
    // as a combo box, adds the texts of each.
    if (const auto* book = dynamic_cast<const wxBookCtrlBase*>(&control))
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            Add(in, book->GetPageText(i));
    if (const auto* entry = dynamic_cast<const wxTextEntry*>(&control)) {
        Add(in + " hint", entry->GetHint());
        Add(in, entry->GetValue());
    }
    if (const auto* items = dynamic_cast<const wxItemContainerImmutable*>(&control))
        for (unsigned int i = 0; i < items->GetCount(); ++i)
            Add(in, items->GetString(i));
    // A button returns here, before the generic label below, so its label is taken once, as GTK
    // draws it.
    if (const auto* button = wxDynamicCast(&control, wxAnyButton)) {
        Add(in, ShownButtonLabel(*button));
        return;
    }
    // A text entry's label is its value, a list's its selection.
    if (!dynamic_cast<const wxTextEntry*>(&control) &&
        !dynamic_cast<const wxItemContainerImmutable*>(&control) &&
        !dynamic_cast<const wxTopLevelWindow*>(&control))
        if (const auto* labelled = dynamic_cast<const wxControl*>(&control))
            Add(in, labelled->GetLabelText());
}

void ShownTexts::Tools(const wxString& where, const wxToolBar& bar)
{
    for (size_t i = 0; i < bar.GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = bar.GetToolByPos(static_cast<int>(i));
        Add(where, tool->GetLabel());
        Add(where + " tooltip", tool->GetShortHelp());
        Add(where + " status text", tool->GetLongHelp());
    }
}

void ShownTexts::Menu(const wxString& where, const wxMenu& menu)
{
    Add(where, menu.GetTitle());
    // Submenus recurse with their label appended to the path; separators carry no text.
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        const wxString label = item->GetItemLabelText();
        Add(where, label);
        // Help is filed under a path of its item's label, apart from the menu's labels.
        Add(where + " / " + label + " help", item->GetHelp());
        if (const wxMenu* submenu = item->GetSubMenu())
            Menu(where + " / " + label, *submenu);
    }
}

void ShownTexts::MenuBar(const wxString& where, const wxMenuBar& bar)
{
    for (size_t i = 0; i < bar.GetMenuCount(); ++i) {
        const wxString title = bar.GetMenuLabelText(i);
        Add(where, title);
        Menu(where + " / " + title, *bar.GetMenu(i));
    }
}

bool ShownTexts::MessageBox(const wxString& where)
{
    GtkWidget* box = nullptr;
    // The list must be freed but its windows are not referenced; when several message dialogs
    // show, the last visible one found is read.
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            box = GTK_WIDGET(w->data);
    g_list_free(windows);
    if (!box)
        return false;
    // The title comes first, then every visible label in the dialog, buttons' labels included.
    Add(where, wxString::FromUTF8(gtk_window_get_title(GTK_WINDOW(box))));
    std::vector<wxString> labels;
    GtkLabelTexts(box, labels);
    for (const wxString& label : labels)
        Add(where, label);
    return true;
}

wxString ShownTexts::Listing() const
{
    wxString listing;
    // One line a text, e.g. Dialog / wxButton: "OK".
    for (const Text& text : texts)
        listing << text.where << ": \"" << text.text << "\"\n";
    return listing;
}
