// The modal Options dialog: a tree of page names on the left picks which of
// the option pages shows on the right under a grey header with its name; OK
// has every page save what it edits, and closing (however it happens)
// remembers the page last shown and refreshes the settings' safety copy.
#pragma once

#include <wx/dialog.h>
#include <wx/treectrl.h>

class COPAdvanced;
class COPApplicationFilter;
class COPBackup;
class COPDatabase;
class COPGeneral;
class COPHotKeys;
class COPInterface;
class COPSync;
class wxStaticBoxSizer;
class wxStaticText;

class COptionsDlg : public wxDialog
{
public:
    COptionsDlg(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    ~COptionsDlg() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);

    /// The record of a page's item in the page tree.
    class wxOPTreeItemData : public wxTreeItemData
    {
    public:
        explicit wxOPTreeItemData(wxWindow* page) : page(page) {}
        wxWindow* page; // owned by the dialog
    };

    // The parts of the dialog, for the pages and for tests; the pages are
    // child windows, destroyed with the dialog after its closing steps.
    wxStaticBoxSizer* pageSizer = nullptr;
    wxStaticText* headerText = nullptr;
    wxTreeCtrl* pageTree = nullptr;
    COPGeneral* pGeneral = nullptr;
    COPHotKeys* pHotKey = nullptr;
    COPInterface* pInterface = nullptr;
    COPDatabase* pDatabase = nullptr;
    COPBackup* pBackup = nullptr;
    COPSync* pSync = nullptr;
    COPAdvanced* pAdvanced = nullptr;
    COPApplicationFilter* pApplicationFilter = nullptr;
    /// The label of the page last shown.
    wxString lastPage;

    enum
    {
        ID_HEADER_PANEL = 10003,
        ID_PAGE_TREE = 10001,
    };

private:
    void CreateControls();
    void CreatePagesAndFillTree();
    /// Adds `page` to the page area, hidden, and raises `largest` to its size.
    void AddPage(wxWindow* page, wxSize& largest);
    /// Adds `page` under the tree's root with `label`.
    void AddTreeItem(wxWindow* page, const wxString& label);
    /// Widens the page tree where a page's label would be cut.
    void FitTreeToLabels();
    void SelectLastPage();
    /// The page of the tree's selected item; null when none is selected.
    wxWindow* SelectedPage() const;

    void OnPageTreeSelChanging(wxTreeEvent& event);
    void OnPageTreeSelChanged(wxTreeEvent& event);
    void OnOkClick(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);

    wxWindow* headerPanel = nullptr;

    wxDECLARE_CLASS(COptionsDlg);
    wxDECLARE_EVENT_TABLE();
};
