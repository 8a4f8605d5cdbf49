/*
 * Builds the Options dialog: a grey header naming the current page, a tree of page labels, and one
 * page area that holds every option page but shows only the selected one. Each page is created,
 * added hidden, and given a tree item whose data points back at it, and the page area is sized to
 * the largest page. The tree's selection events hide the old page, show the new one and record its
 * label in lastPage; the destructor stores that label and SelectLastPage restores it the next
 * time. OK calls every page's Save, and the destructor flushes the store and refreshes the
 * settings file's safety copy.
 */
#include "Options/OptionsDlg.h"

#include "Gui/DialogSetup.h"
#include "MyApp.h"
#include "Options/OPAdvanced.h"
#include "Options/OPApplicationFilter.h"
#include "Options/OPBackup.h"
#include "Options/OPDatabase.h"
#include "Options/OPGeneral.h"
#include "Options/OPHotKeys.h"
#include "Options/OPInterface.h"
#include "Options/OPSync.h"
#include "Utility/begutils.h"

#include <wx/config.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

wxIMPLEMENT_CLASS(COptionsDlg, wxDialog);

wxBEGIN_EVENT_TABLE(COptionsDlg, wxDialog)
    EVT_TREE_SEL_CHANGED(COptionsDlg::ID_PAGE_TREE, COptionsDlg::OnPageTreeSelChanged)
    EVT_TREE_SEL_CHANGING(COptionsDlg::ID_PAGE_TREE, COptionsDlg::OnPageTreeSelChanging)
    EVT_BUTTON(wxID_OK, COptionsDlg::OnOkClick)
    EVT_BUTTON(wxID_CANCEL, COptionsDlg::OnCancelClick)
wxEND_EVENT_TABLE()

namespace
{
const wxColour kHeaderGrey(128, 128, 128);
// Sizes are in pixels: kPageSize is the size each page asks for, and kTreeWidth is the least width
// of the tree.
const wxSize kPageSize(450, 300);
const int kTreeWidth = 125;
// The stored value is the label of a page, not its index, so after a change of interface language
// no item matches and the first page opens.
const char* const kOptionsPageKey = "/Options/OptionsPage";
} // namespace

COptionsDlg::COptionsDlg(wxWindow* parent, wxWindowID id, const wxString& caption,
                         const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool COptionsDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                         const wxPoint& pos, const wxSize& size, long style)
{
    // The callback builds the controls and sets pageTree, so the focus can only be set after this
    // call returns.
    DialogSetup::Create(*this, parent, id, caption, pos, size, style,
                        [this] { CreateControls(); });
    pageTree->SetFocus();
    return true;
}

COptionsDlg::~COptionsDlg()
{
    // Get(false) does not create a store when there is none, and in that case nothing is written.
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    config->Write(kOptionsPageKey, lastPage);
    // The safety copy is refreshed only from a file that was written whole.
    if (config->Flush(true))
        BegUtils::BackupOrRestoreFile(wxGetApp().dataDir + "tarnwick3.cfg", true);
}

void COptionsDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    headerPanel = new wxPanel(this, ID_HEADER_PANEL, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxNO_BORDER);
    headerPanel->SetBackgroundColour(kHeaderGrey);
    top->Add(headerPanel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    auto* headerSizer = new wxBoxSizer(wxVERTICAL);
    headerPanel->SetSizer(headerSizer);
    headerText = new wxStaticText(headerPanel, wxID_STATIC, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, wxALIGN_CENTRE);
    headerText->SetForegroundColour(*wxBLACK);
    // The label and its panel share the same grey, so the label's own box does not show against
    // the header.
    headerText->SetBackgroundColour(kHeaderGrey);
    headerText->SetFont(wxFont(24, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                               false, "Times New Roman"));
    headerSizer->Add(headerText, 0, wxALIGN_CENTRE_HORIZONTAL | wxALL, 5);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    top->Add(middle, 1, wxEXPAND | wxALL, 5);
    pageTree = new wxTreeCtrl(this, ID_PAGE_TREE, wxDefaultPosition, wxSize(kTreeWidth, -1),
                              wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT);
    middle->Add(pageTree, 0, wxEXPAND | wxALL, 5);
    auto* pageBox = new wxStaticBox(this, wxID_ANY, wxEmptyString);
    pageSizer = new wxStaticBoxSizer(pageBox, wxHORIZONTAL);
    // wxFIXED_MINSIZE holds the page area to at least the minimum size set after all the pages are
    // added.
    middle->Add(pageSizer, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM | wxFIXED_MINSIZE, 5);

    top->Add(3, 3, 0, wxALIGN_CENTRE_HORIZONTAL | wxTOP, 2);
    // CreateButtonSizer can return null, and then no buttons are added.
    if (wxSizer* buttons = CreateButtonSizer(wxOK | wxCANCEL))
        top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    top->Add(3, 3, 0, wxALIGN_CENTRE_HORIZONTAL | wxTOP, 2);

    CreatePagesAndFillTree();
}

void COptionsDlg::CreatePagesAndFillTree()
{
    // The tree's style hides the root, so its text never shows and the pages appear as top-level
    // rows.
    pageTree->AddRoot("Root");
    wxSize largest(0, 0);
    // Each page goes into the sizer before its tree item is made; the item keeps only a pointer to
    // the page.
    const auto add = [&](wxWindow* page, const wxString& label) {
        AddPage(page, largest);
        AddTreeItem(page, label);
    };
    const long style = wxTAB_TRAVERSAL;
    add(pGeneral = new COPGeneral(this, 10002, wxDefaultPosition, kPageSize, style), _("General"));
    add(pHotKey = new COPHotKeys(this, 10005, wxDefaultPosition, kPageSize, style), _("Hot key"));
    add(pInterface = new COPInterface(this, 10002, wxDefaultPosition, kPageSize, style),
        _("Interface"));
    add(pDatabase = new COPDatabase(this, 10006, wxDefaultPosition, kPageSize, style),
        _("Database"));
    add(pBackup = new COPBackup(this, 10000, wxDefaultPosition, kPageSize, style), _("Backup"));
    add(pSync = new COPSync(this, 10000, wxDefaultPosition, kPageSize, style), _("Synchronize"));
    // This page asks for only 100 by 100, but the shared page area still takes the size of the
    // largest page.
    add(pApplicationFilter =
            new COPApplicationFilter(this, 10002, wxDefaultPosition, wxSize(100, 100), style),
        _("Applications filter"));
    add(pAdvanced = new COPAdvanced(this, 10002, wxDefaultPosition, kPageSize, style),
        _("Advanced"));
    // For example, a largest size of 450 by 300 gives a minimum of 470 by 330.
    pageSizer->SetMinSize(largest.GetWidth() + 20, largest.GetHeight() + 30);
    FitTreeToLabels();
    // This comes last, after every page is in the tree and the sizes are set, because selecting an
    // item fires the events that show a page.
    SelectLastPage();
}

void COptionsDlg::AddPage(wxWindow* page, wxSize& largest)
{
    pageSizer->Add(page, 1, wxEXPAND | wxALL, 5);
    page->Layout();
    // A page whose labels need more room than its set size (a long label, a
    // translation) gets it, so that no label is cut.
    largest.IncTo(page->GetSize());
    largest.IncTo(page->GetBestSize());
    // Hidden without a relayout; the selection handlers then show one page at a time.
    pageSizer->Show(page, false, false);
}

void COptionsDlg::AddTreeItem(wxWindow* page, const wxString& label)
{
    pageTree->AppendItem(pageTree->GetRootItem(), label, -1, -1, new wxOPTreeItemData(page));
}

void COptionsDlg::FitTreeToLabels()
{
    // Room for the lines and buttons before the labels.
    const int indent = 2 * static_cast<int>(pageTree->GetIndent()) + 16;
    int widest = 0;
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = pageTree->GetRootItem();
    for (wxTreeItemId item = pageTree->GetFirstChild(root, cookie); item.IsOk();
         item = pageTree->GetNextChild(root, cookie))
        widest = std::max(widest, pageTree->GetTextExtent(pageTree->GetItemText(item)).GetWidth());
    // The width never drops below kTreeWidth. For example, a widest label of 140 with an indent of
    // 15 gives 2*15+16+140 = 186.
    pageTree->SetMinSize(wxSize(std::max(kTreeWidth, widest + indent), -1));
}

void COptionsDlg::SelectLastPage()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    // Without a store, lastPage is empty and the first page is chosen.
    lastPage = config ? config->Read(kOptionsPageKey, wxString()) : wxString();
    wxTreeItemId item = BegUtils::FindTreeItemByText(pageTree, lastPage);
    // When no item has the stored label (on a first run, or for a renamed or translated page), the
    // first page is used instead.
    if (!item.IsOk()) {
        wxTreeItemIdValue cookie;
        item = pageTree->GetFirstChild(pageTree->GetRootItem(), cookie);
    }
    // This is false only when the tree has no pages at all.
    if (item.IsOk())
        pageTree->SelectItem(item);
}

wxWindow* COptionsDlg::SelectedPage() const
{
    const wxTreeItemId item = pageTree->GetSelection();
    if (!item.IsOk())
        return nullptr;
    // dynamic_cast turns an item with other data, or with none, into null rather than a wrong
    // cast.
    const auto* data = dynamic_cast<wxOPTreeItemData*>(pageTree->GetItemData(item));
    return data ? data->page : nullptr;
}

// This fires before the selection moves, so SelectedPage still returns the old page, which is
// hidden here.
void COptionsDlg::OnPageTreeSelChanging(wxTreeEvent& /*event*/)
{
    if (wxWindow* page = SelectedPage()) {
        pageSizer->Show(page, false, false);
        pageSizer->Layout();
    }
}

void COptionsDlg::OnPageTreeSelChanged(wxTreeEvent& /*event*/)
{
    wxWindow* page = SelectedPage();
    if (!page)
        return;
    const wxString label = pageTree->GetItemText(pageTree->GetSelection());
    // Shown without a relayout, since the dialog-wide Layout below does it.
    pageSizer->Show(page, true, false);
    page->Layout();
    // The whole dialog: while it is being built the page area has no size
    // of its own yet.
    Layout();
    headerText->SetLabel(label);
    headerPanel->Layout();
    // The destructor stores this label when the dialog closes.
    lastPage = label;
}

void COptionsDlg::OnOkClick(wxCommandEvent& event)
{
    // Every page saves, not only those that were shown, since all of them were built and loaded.
    pGeneral->Save();
    pHotKey->Save();
    pInterface->Save();
    pDatabase->Save();
    pBackup->Save();
    pSync->Save();
    pApplicationFilter->Save();
    pAdvanced->Save();
    // Skip lets the dialog's default OK handling close it once the saves are done.
    event.Skip();
}

// This only passes the event on, so the dialog closes with nothing saved, while the destructor
// still records the last page.
void COptionsDlg::OnCancelClick(wxCommandEvent& event) { event.Skip(); }
